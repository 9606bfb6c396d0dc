#include "platform/ZQ_SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <cstring>

namespace ZQ_Platform
{
namespace
{
// fontconfig keeps process-wide state of its own that only FcFini frees, and FcFini would free the
// host's along with it: fontconfig stays loaded once used, so that unloading this library leaves
// nothing of it unreachable.
void keepFontconfigLoaded()
{
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &library) && library.dli_fname)
        dlopen(library.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// A configuration of our own, so that the host's fontconfig state is never touched (and ours freed).
class FontConfiguration
{
  public:
    FontConfiguration() : config(FcInitLoadConfigAndFonts()) { keepFontconfigLoaded(); }
    ~FontConfiguration()
    {
        if (config) FcConfigDestroy(config);
    }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;
    FcConfig* get() const { return config; }

  private:
    FcConfig* config;
};

FcConfig* fontConfiguration()
{
    static const FontConfiguration configuration;
    return configuration.get();
}

bool hasFamily(FcPattern* font, const char* family)
{
    FcChar8* name = nullptr;
    for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &name) == FcResultMatch; ++index)
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}
} // namespace

std::optional<std::string> findFontFile(const char* family)
{
    FcConfig* config = family && *family ? fontConfiguration() : nullptr;
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<std::string> file;
    FcChar8* path = nullptr;
    // The match is the closest font of any family; only the family asked for counts.
    if (match && hasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    return file;
}
} // namespace ZQ_Platform
