#pragma once
// A preset as the lists show it: its record, the text to show and the folder that listed it.
#include "presets/database/PresetRecord.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PresetFolder;

class PresetListItem
{
  public:
    // A file listed from a directory, at that position of the listing.
    PresetListItem(int64_t position, const boost::filesystem::path& file,
                   const boost::filesystem::path& browserPath, PresetFolder* folder);
    PresetListItem(std::unique_ptr<PresetRecord> record, PresetFolder* folder);

    // The source keeps no record, an empty display name and no folder.
    PresetListItem(PresetListItem&& other) noexcept;
    PresetListItem& operator=(PresetListItem&& other) noexcept;
    PresetListItem(const PresetListItem&) = delete;
    PresetListItem& operator=(const PresetListItem&) = delete;
    virtual ~PresetListItem();

    // From the record's name and extension; a later change of the record does not update it.
    void makeDisplayName();

    // directory / (name + extension): the path to load, rename, copy and drag. Built on every call.
    boost::filesystem::path getFilePath() const;

    std::unique_ptr<PresetRecord> record; // null only in a moved-from item
    std::string displayName;              // when empty, the record's name is shown
    PresetFolder* folder = nullptr;       // not owned
};

// Below, equal to or above 0.
using PresetItemComparator = std::function<int(const PresetListItem&, const PresetListItem&)>;

// One item per record, in order, each with its display name; sorted by the comparator when given.
std::vector<PresetListItem> convertRecordsToItems(std::vector<std::unique_ptr<PresetRecord>> records,
                                                  PresetFolder* folder,
                                                  const PresetItemComparator& comparator = {});

// The shown names (the display name, else the record's name) in natural order.
int compareItemsNaturally(const PresetListItem& a, const PresetListItem& b);
