#pragma once
// The value of a wavetable selector's "Wavetable File" parameter: a file relative to the Wavetables
// folder, a formula, or nothing loaded. It travels in states and presets as its 624 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct ZQ_WavetableFileRecord
{
    static constexpr uint32_t tagValue = 0x53464472; // the bytes "rDFS"
    static constexpr size_t textSize = 512;

    // Where the parameter's owner found the file.
    enum Source : int32_t
    {
        sourceNotFound = 0,
        sourceWavetables = 2, // chosen in the Wavetables folder
        sourcePresetFolder = 3,
        sourceEmbedded = 6,
    };
    enum Kind : int32_t
    {
        kindFile = 0,
        kindFormula = 3,
        kindNothing = 4,
    };

    char text[textSize] = {}; // zero-terminated: the relative path, or the formula
    uint32_t tag = tagValue;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t source = sourceNotFound;
    int32_t kind = kindFile;
    uint8_t reserved3[92] = {};

    // The text up to its zero; one without a zero in its field is read as its first textSize - 1 bytes.
    std::string getText() const { return std::string(text, strnlen(text, textSize - 1)); }
};

static_assert(sizeof(ZQ_WavetableFileRecord) == 624);
static_assert(offsetof(ZQ_WavetableFileRecord, tag) == 512);
static_assert(offsetof(ZQ_WavetableFileRecord, source) == 524);
static_assert(offsetof(ZQ_WavetableFileRecord, kind) == 528);
