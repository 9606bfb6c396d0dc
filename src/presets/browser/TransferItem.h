#pragma once
// One dropped path of a copy or move into a folder, and where it goes.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <variant>

struct TransferItem
{
    using Path = boost::filesystem::path;

    // What the database knew of a dropped file before the transfer.
    struct PresetOrigin
    {
        int64_t presetID = 0;
        bool found = false;
    };

    enum Conflict : int32_t
    {
        noConflict = 0,
        targetExists = 1,
        intoOwnFolder = 2, // the target is the source itself
    };

    // A free numbered name in the target's directory: "Drums 2" for a folder, "Bass 2.qmp" for a file,
    // whose name stays below maxLength bytes (0: no limit).
    void makeFreeTarget(int64_t maxLength);
    // The alternative the item does not hold throws std::bad_variant_access.
    bool inDirectoryCache() const { return std::get<bool>(origin); }
    const PresetOrigin& presetOrigin() const { return std::get<PresetOrigin>(origin); }

    Path source;
    Path target;
    Path finalTarget;
    int32_t conflict = noConflict;
    bool isFolder = false;
    bool needsNewName = false;
    bool insideFolder = false;
    // A folder: whether the database's directory cache knows the source; a file: its database entry.
    std::variant<bool, PresetOrigin> origin = PresetOrigin{};
    // The item stays where it is: "Skip" left it out, or "Replace" could not clear its target.
    bool leftOut = false;
    // The item reached finalTarget.
    bool transferred = false;
};
