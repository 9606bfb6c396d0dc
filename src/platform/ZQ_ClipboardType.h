#pragma once
// What a file on the clipboard or in a drag is. The clipboard items carry it; the preset database's
// file classification produces it without linking the editor, so it lives below both.
#include <cstdint>

namespace ZQ_Clipboard
{
enum Type : int32_t
{
    kTypeUnusable = 0, // unknown extension, wrong product or unreadable
    kTypeFolder = 1,
    kTypeZipArchive = 2,
    kTypePluginPreset = 3,     // a qmp file whose first module is "main"
    kTypeHostFormatPreset = 4, // this product's plug-in preset in a host format
    kTypeModulePreset = 5,
    kTypeTuningFile = 6,
    kTypeMidiFile = 7,
    kTypeWaveFile = 8,
    kTypeFavouritesFile = 9, // of this product
    kTypeSoundSet = 10,
};
} // namespace ZQ_Clipboard
