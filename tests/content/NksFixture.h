/*
 * Produces the bytes of NKS files without going through the chunk classes under test, so that a
 * mistake in their writing can't hide one in their reading. Msgpack bodies come from msgpack-c,
 * versioned() puts the version word in front, and riff() joins the bodies into a form that
 * writeFile() stores. goodChunks() is the valid starting point that tests alter.
 */
#pragma once
// Builds small NKS files by hand: a RIFF form with chunks of given bodies, and msgpack maps for them.
#include <msgpack.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace nks_fixture
{
// The lowest byte goes first, as RIFF wants it: 37 becomes 25 00 00 00.
inline void putLE32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A chunk body: the version word, then the bytes.
inline std::string versioned(uint32_t version, const std::string& bytes)
{
    std::string body;
    putLE32(body, version);
    return body + bytes;
}

inline std::string riff(const std::string& form,
                        const std::vector<std::pair<std::string, std::string>>& chunks)
{
    std::string content = form;
    for (const auto& [id, body] : chunks)
    {
        content += id;
        putLE32(content, static_cast<uint32_t>(body.size()));
        content += body;
        // Chunks start at even offsets. The padding byte isn't in the size of the chunk but does
        // count towards the size of the form: a body of 3 is stored as 3 and takes up 4.
        if (body.size() % 2) content.push_back(0);
    }
    std::string file = "RIFF";
    putLE32(file, static_cast<uint32_t>(content.size()));
    return file + content;
}

// Keep strings below 32 bytes here: msgpack-c writes longer ones, up to 255, in the d9 form, which
// the chunks refuse to read.
template <typename T> std::string packed(const T& value)
{
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, value);
    return std::string(buffer.data(), buffer.size());
}

inline std::string soundInfo()
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    // The count must equal the pairs packed below, or the map would end too early or run past its
    // data.
    pk.pack_map(5);
    pk.pack(std::string("name")).pack(std::string("Echoes"));
    pk.pack(std::string("vendor")).pack(std::string("q-vo"));
    pk.pack(std::string("deviceType")).pack(std::string("FX"));
    pk.pack(std::string("bankchain")).pack(std::vector<std::string>{"ZOF2", "Factory"});
    pk.pack(std::string("types"))
        .pack(std::vector<std::vector<std::string>>{{"Delay", "Tape"}, {"Echo"}, {"A", "B", "C"}});
    return std::string(buffer.data(), buffer.size());
}

// One page of the given slot maps.
inline std::string controllerAssignments(int slots, const char* section = "Time")
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack_map(1);
    pk.pack(std::string("ni8"));
    pk.pack_array(1);
    pk.pack_array(slots);
    for (int i = 0; i < slots; ++i)
    {
        // Only the first slot names a section, so it has three pairs and the others two. Repeating
        // the section would make the page invalid.
        pk.pack_map(i == 0 ? 3 : 2);
        pk.pack(std::string("id")).pack(i);
        pk.pack(std::string("name")).pack("P" + std::to_string(i));
        if (i == 0) pk.pack(std::string("section")).pack(std::string(section));
    }
    return std::string(buffer.data(), buffer.size());
}

inline std::string pluginInfo(int32_t magic)
{
    return packed(std::map<std::string, int32_t>{{"VST.magic", magic}});
}

inline const std::string state = "#pgm=Echoes\n#ZQ=ZOF2\n#Vers=20005\n";

// The versions differ between the three metadata chunks so that a mix-up shows. Ten slots are two
// more than a page keeps.
inline std::vector<std::pair<std::string, std::string>> goodChunks()
{
    return {{"NISI", versioned(1, soundInfo())},
            {"NICA", versioned(2, controllerAssignments(10))},
            {"PLID", versioned(3, pluginInfo(0x5A4F4632))},
            {"PCHK", versioned(1, state)}};
}

inline std::filesystem::path writeFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("zq_nks_" + name);
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the path is returned. Binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
} // namespace nks_fixture
