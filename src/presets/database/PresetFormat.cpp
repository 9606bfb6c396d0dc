#include "presets/database/PresetFormat.h"

#include <algorithm>
#include <array>

namespace
{
struct FormatEntry
{
    const char* extension;
    bool inDatabase; // NKS files are listed, but never scanned into the database
};

// Index: the format number.
constexpr std::array<FormatEntry, 8> formats{{
    {"", false},
    {".qmp", true},
    {".nksf", false},
    {".aupreset", true},
    {".fxp", true},
    {".vstpreset", true},
    {".nksfx", false},
    {".tfx", true},
}};
static_assert(formats.size() == kPresetFormatTfx + 1);

constexpr std::array<const char*, 8> fieldNames{"",     "Author", "Description", "Usage",
                                                "Name", "Path",   "Tag",         "Bank"};

bool inRange(int32_t index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}
} // namespace

const char* presetFormatExtension(int32_t format)
{
    return inRange(format, formats.size()) ? formats[format].extension : "";
}

int32_t presetFormatFromExtension(const std::string& pathOrExtension)
{
    std::string extension = boost::filesystem::path(pathOrExtension).extension().string();
    if (extension.empty()) extension = pathOrExtension;
    if (!extension.starts_with('.')) extension.insert(0, 1, '.');
    return presetFormatOfExtension(extension);
}

int32_t presetFormatOfExtension(std::string_view extension)
{
    for (int32_t format = 1; format < static_cast<int32_t>(formats.size()); ++format)
        if (formats[format].inDatabase && extension == formats[format].extension) return format;
    return kPresetFormatNone;
}

std::string presetFieldName(int32_t kind)
{
    return inRange(kind, fieldNames.size()) ? fieldNames[kind] : "";
}

const char* presetFieldColumn(int32_t fieldKind)
{
    switch (fieldKind)
    {
    case 1:
        return "author";
    case 2:
        return "desc";
    case 3:
        return "use";
    case 4:
        return "name";
    case 7:
        return "bank";
    default:
        return "";
    }
}

bool hasExtension(const boost::filesystem::path& path, const std::string& extension)
{
    return path.extension() == boost::filesystem::path(extension);
}

bool isPresetFileOfAnyFormat(const boost::filesystem::path& path)
{
    return std::any_of(formats.begin() + 1, formats.end(),
                       [&](const FormatEntry& entry) { return hasExtension(path, entry.extension); });
}

bool isQmpFile(const boost::filesystem::path& path)
{
    return hasExtension(path, ".qmp");
}

bool isTuningFile(const boost::filesystem::path& path)
{
    return hasExtension(path, ".tun");
}
