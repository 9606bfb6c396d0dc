#include "presets/database/ZQ_PresetFileType.h"

#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ZQ_Parser
{
namespace
{
namespace fs = boost::filesystem;

struct ModuleCompatibility
{
    std::string fileProduct;
    std::string askingProduct;
    std::string fileModule;
    std::string askingDomain;
};

// Each row: a plug-in preset of the first product may be loaded by the second.
const std::vector<std::pair<std::string, std::string>>& compatibleProducts()
{
    static const std::vector<std::pair<std::string, std::string>> rows = {
        {"Pendra2", "VevaveDI"}, {"Zaderodidoz", "Pendra2"}, {"Zaderodidoz", "VevaveDI"},
        {"VovaveRO", "Pendra2"}, {"VovaveRO", "VevaveDI"},   {"Varnow", "SieblandVA"},
        {"KlopFa", "Tromba"},    {"DivizuZU", "Tromba"},
    };
    return rows;
}

// Every ordered pair of two different siblings; empty module and domain stand for any module that
// equals the asking domain.
const std::vector<ModuleCompatibility>& compatibleModuleProducts()
{
    static const std::vector<ModuleCompatibility> rows = []
    {
        const std::array<const char*, 4> siblings = {"Pendra2", "VevaveDI", "Zaderodidoz", "Pendrify"};
        std::vector<ModuleCompatibility> made;
        for (const char* file : siblings)
            for (const char* asking : siblings)
                if (std::string_view(file) != asking) made.push_back({file, asking, "", ""});
        return made;
    }();
    return rows;
}

const std::map<std::string, std::string>& productAliases()
{
    static const std::map<std::string, std::string> aliases = {{"Lune Brot", "Lunebrot"}};
    return aliases;
}

std::string asciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::string lowerExtension(const fs::path& path)
{
    return asciiLower(path.extension().string());
}

// The value after the key's first occurrence, up to the first LF or CR; none without a line end.
std::optional<std::string_view> headerValue(std::string_view text, std::string_view key)
{
    const size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t from = at + key.size();
    const size_t end = text.find_first_of("\n\r", from);
    if (end == std::string_view::npos) return std::nullopt;
    return text.substr(from, end - from);
}

std::string_view asText(const uint8_t* data, size_t size)
{
    return data ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

constexpr std::array<std::string_view, 3> hostFormatExtensions = {".fxp", ".vstpreset", ".tfx"};
constexpr std::array<std::string_view, 2> nksExtensions = {".nksf", ".nksfx"};

template <typename Extensions> bool isOneOf(const std::string& extension, const Extensions& extensions)
{
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

using Handler = TypeScanResult (*)(const fs::path&, const std::string&);

template <ZQ_Clipboard::Type type> TypeScanResult fixedType(const fs::path&, const std::string&)
{
    return {type, {}, {}};
}

struct ExtensionHandler
{
    std::vector<std::string_view> extensions;
    Handler handler;
};

// Walked in order; the first handler whose result is not type 0 decides.
const std::vector<ExtensionHandler> extensionHandlers = {
    {{".qmp"}, scanQmpFile},
    {{hostFormatExtensions.begin(), hostFormatExtensions.end()}, scanHostFormatFile},
    {{".qvo-soundset"}, fixedType<ZQ_Clipboard::kTypeSoundSet>},
    {{".zip"}, fixedType<ZQ_Clipboard::kTypeZipArchive>},
    {{".tun"}, fixedType<ZQ_Clipboard::kTypeTuningFile>},
    {{".wav"}, fixedType<ZQ_Clipboard::kTypeWaveFile>},
    {{".qvo-fav"}, scanFavouritesFile},
    {{".mid", ".midi"}, fixedType<ZQ_Clipboard::kTypeMidiFile>},
};

TypeScanResult headerResult(const fs::path& path)
{
    TypeScanResult result;
    readPresetHeaderFromFile(path, result.module, result.product);
    return result;
}
} // namespace

bool readPresetHeader(std::string_view text, std::string& module, std::string& product)
{
    const std::optional<std::string_view> moduleName = headerValue(text, "#cm=");
    module = moduleName ? presetDomainFromModuleShortName(std::string(*moduleName)) : std::string();
    std::optional<std::string_view> productName = headerValue(text, "#ZQ=");
    if (!productName) productName = headerValue(text, "\nM=");
    product = productName ? std::string(*productName) : std::string();
    if (const auto alias = productAliases().find(product); alias != productAliases().end())
        product = alias->second;
    return true;
}

bool readPresetHeaderFromFile(const fs::path& path, std::string& module, std::string& product)
{
    const ZQ_FileView::FileMap file(path);
    return readPresetHeader(asText(file.data(), file.size()), module, product);
}

TypeScanResult scanQmpFile(const fs::path& path, const std::string&)
{
    TypeScanResult result = headerResult(path);
    switch (domainClassOf(result.module))
    {
    case DomainClass::main:
        result.type = ZQ_Clipboard::kTypePluginPreset;
        break;
    case DomainClass::tuning:
        result.type = ZQ_Clipboard::kTypeTuningFile;
        break;
    case DomainClass::other:
        result.type = ZQ_Clipboard::kTypeModulePreset;
        break;
    case DomainClass::empty:
        result.type = ZQ_Clipboard::kTypeUnusable;
        break;
    }
    return result;
}

TypeScanResult scanHostFormatFile(const fs::path& path, const std::string& product)
{
    TypeScanResult result = headerResult(path);
    const bool ours = result.product == product && result.module == "main";
    result.type = ours ? ZQ_Clipboard::kTypeHostFormatPreset : ZQ_Clipboard::kTypeUnusable;
    return result;
}

TypeScanResult scanFavouritesFile(const fs::path& path, const std::string& product)
{
    const ZQ_Presets::FavouritesFile file = ZQ_Presets::readFavouritesFile(path);
    const bool ours = !file.error && file.subProduct == product;
    return {ours ? ZQ_Clipboard::kTypeFavouritesFile : ZQ_Clipboard::kTypeUnusable, {}, {}};
}

TypeScanResult determinteTypeFromFile(const fs::path& path, const std::string& product)
{
    try
    {
        const std::string extension = lowerExtension(path);
        if (!fs::exists(path))
        {
            ZQ_STD::logPrintf("Error(determinteTypeFromFile): can't find file path:%s",
                              path.string().c_str());
            return {};
        }
        if (fs::is_directory(path)) return {ZQ_Clipboard::kTypeFolder, {}, {}};
        for (const ExtensionHandler& entry : extensionHandlers)
        {
            if (!isOneOf(extension, entry.extensions)) continue;
            if (TypeScanResult result = entry.handler(path, product);
                result.type != ZQ_Clipboard::kTypeUnusable)
                return result;
        }
    }
    catch (const std::exception&)
    {
        ZQ_STD::logPrintf("Error(determinteTypeFromFile): exception while accessing path:%s",
                          path.string().c_str());
    }
    return {};
}

DomainClass domainClassOf(std::string_view name)
{
    if (name == "main") return DomainClass::main;
    if (name == "Tuning") return DomainClass::tuning;
    return name.empty() ? DomainClass::empty : DomainClass::other;
}

bool acceptsProduct(const std::string& askingProduct, const std::string& fileProduct)
{
    if (askingProduct == fileProduct) return true;
    const auto& rows = compatibleProducts();
    return std::find(rows.begin(), rows.end(), std::make_pair(fileProduct, askingProduct)) != rows.end();
}

bool acceptsModulePreset(const std::string& askingProduct, const std::string& fileProduct,
                         const std::string& askingDomain, const std::string& fileModule)
{
    if (fileModule == "main") return false;
    if (fileProduct == askingProduct && askingDomain == fileModule) return true;
    for (const ModuleCompatibility& row : compatibleModuleProducts())
    {
        if (!row.askingProduct.empty() && row.askingProduct != askingProduct) continue;
        if (!row.fileProduct.empty() && row.fileProduct != fileProduct) continue;
        if (askingDomain == row.askingDomain && fileModule == row.fileModule) return true;
        if (askingDomain == fileModule && row.fileModule.empty() && row.askingDomain.empty()) return true;
    }
    return false;
}

bool acceptsWavetable(DomainClass askingDomainClass, const std::string& extension,
                      const std::string& askingProduct, const std::string& askingDomain)
{
    return askingProduct == "Marlo" && askingDomainClass == DomainClass::main && askingDomain == "main" &&
           (extension == ".wav" || extension == ".qtm");
}

FileFit determineTypeFromBuffer(const fs::path& fileName, const uint8_t* data, size_t size,
                                const std::string& product, const std::string& moduleShortName, bool allowNks,
                                bool allowHostFormats)
{
    std::string extension = lowerExtension(fileName);
    if (extension == ".bak") extension = lowerExtension(fileName.stem());
    const std::string askingDomain = presetDomainFromModuleShortName(moduleShortName);
    const std::string_view text = asText(data, size);
    std::string fileModule;
    std::string fileProduct;

    if (extension == ".qmp")
    {
        readPresetHeader(text, fileModule, fileProduct);
        const DomainClass fileClass = domainClassOf(fileModule);
        if (fileClass != domainClassOf(moduleShortName)) return {kOtherModule, fileModule};
        if (fileClass == DomainClass::main)
        {
            if (acceptsProduct(product, fileProduct)) return {};
            return {kOtherProduct, fileProduct};
        }
        if (acceptsModulePreset(product, fileProduct, askingDomain, fileModule)) return {};
        return {kOtherModule, fileProduct + ":" + fileModule};
    }
    const bool hostFormat = allowHostFormats && isOneOf(extension, hostFormatExtensions);
    const bool nks = allowNks && isOneOf(extension, nksExtensions);
    if (askingDomain == "main" && (hostFormat || nks))
    {
        readPresetHeader(text, fileModule, fileProduct);
        if (acceptsProduct(product, fileProduct)) return {};
        return {kOtherProduct, fileProduct};
    }
    if (extension == ".tun")
    {
        if (askingDomain == "Tuning") return {};
        return {kOtherModule, "Tuning"};
    }
    if (acceptsWavetable(domainClassOf(askingDomain), extension, product, askingDomain))
        return {kWavetable, {}};
    return {kUnknownFormat, {}};
}

FileFit scanFileType(const fs::path& path, const std::string& product, const std::string& moduleShortName)
{
    boost::system::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || size == 0) return {kUnreadable, {}};
    const ZQ_FileView::FileMap file(path);
    if (!file.data()) return {kUnreadable, {}};
    return determineTypeFromBuffer(path, file.data(), file.size(), product, moduleShortName, false, true);
}
} // namespace ZQ_Parser
