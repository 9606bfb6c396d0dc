#pragma once
// One MIDI program: a preset file of the "MIDI Programs" folder with a ready copy of the compact binary
// state it gives, so that a program change only has to apply the copy.
#include <boost/filesystem/path.hpp>

#include <cstdint>

struct ZQ_MidiProgram
{
    static constexpr int nameSize = 64;

    // Takes over `state`, a tracked buffer (null for none).
    ZQ_MidiProgram(boost::filesystem::path path, const char* name, int32_t bank, int32_t program,
                   char* state);
    ~ZQ_MidiProgram();
    ZQ_MidiProgram(ZQ_MidiProgram&& other) noexcept;
    ZQ_MidiProgram& operator=(ZQ_MidiProgram&& other) noexcept;
    ZQ_MidiProgram(const ZQ_MidiProgram&) = delete;
    ZQ_MidiProgram& operator=(const ZQ_MidiProgram&) = delete;

    boost::filesystem::path path;
    // "bank:program file name", at most 62 characters.
    char name[nameSize] = {};
    // 0 for the files directly in the folder, k for its k-th subfolder.
    int32_t bank = 0;
    // Running number within the bank, from 0.
    int32_t program = 0;
    // The compact binary state, owned.
    char* state = nullptr;
};
