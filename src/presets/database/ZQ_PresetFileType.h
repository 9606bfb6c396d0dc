#pragma once
// What a file is and whether a product and preset domain can load it. Two classifiers read the same
// header keys of a state text ("#ZQ=" the product, "#cm=" the first module) as raw bytes, so host
// formats that embed a state text are read too:
// - determinteTypeFromFile: a file on disk by its extension (and content) into a clipboard Type, for
//   the clipboard, the drag sources and the database's file-system listener;
// - determineTypeFromBuffer and scanFileType: a preset against the asking product and domain, for the
//   drop checks of file folders and the sound-set verification.
#include "platform/ZQ_ClipboardType.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZQ_Parser
{
struct TypeScanResult
{
    ZQ_Clipboard::Type type = ZQ_Clipboard::kTypeUnusable;
    // Read from the header by the ".qmp" and host-format handlers; empty from all others.
    std::string product;
    // The first module as a preset domain name.
    std::string module;
};

enum FitKind : int32_t
{
    kFits = 0,
    kOtherProduct = 1, // name: the file's product
    kOtherModule = 2,  // name: the file's module, or product and module joined by ":", or "Tuning"
    kWavetable = 3,    // a wavetable file for the "main" domain
    kUnknownFormat = 4,
    kUnreadable = 5,
};

struct FileFit
{
    int32_t fit = kFits;
    std::string name;
};

// The first module (as a domain name) and the product (through the product aliases) of a state text;
// either is empty when its key is absent, ends the data or no line break follows its value. True.
bool readPresetHeader(std::string_view text, std::string& module, std::string& product);
// The same over the whole file, mapped read-only; empty texts when it cannot be mapped.
bool readPresetHeaderFromFile(const boost::filesystem::path& path, std::string& module, std::string& product);

// Never throws: a missing path and any failure while the file is examined give type 0 with a log line.
TypeScanResult determinteTypeFromFile(const boost::filesystem::path& path, const std::string& product);
// The handlers of the extension table.
TypeScanResult scanQmpFile(const boost::filesystem::path& path, const std::string& product);
TypeScanResult scanHostFormatFile(const boost::filesystem::path& path, const std::string& product);
TypeScanResult scanFavouritesFile(const boost::filesystem::path& path, const std::string& product);

// A backup "Lead.qmp.bak" counts as its ".qmp". allowNks admits ".nksf" and ".nksfx", allowHostFormats
// ".fxp", ".vstpreset" and ".tfx", both in the "main" domain only.
FileFit determineTypeFromBuffer(const boost::filesystem::path& fileName, const uint8_t* data, size_t size,
                                const std::string& product, const std::string& moduleShortName, bool allowNks,
                                bool allowHostFormats);
// The file mapped read-only, host formats allowed and NKS not; an empty or unmappable file is fit 5.
FileFit scanFileType(const boost::filesystem::path& path, const std::string& product,
                     const std::string& moduleShortName);

// What a module or domain name is for the comparisons: "main", "Tuning", another module, or nothing.
enum class DomainClass
{
    main,
    tuning,
    other,
    empty,
};
DomainClass domainClassOf(std::string_view name);

// Equal products, or a plug-in preset of a sibling that the asking product loads (one-way).
bool acceptsProduct(const std::string& askingProduct, const std::string& fileProduct);
bool acceptsModulePreset(const std::string& askingProduct, const std::string& fileProduct,
                         const std::string& askingDomain, const std::string& fileModule);
bool acceptsWavetable(DomainClass askingDomainClass, const std::string& extension,
                      const std::string& askingProduct, const std::string& askingDomain);
} // namespace ZQ_Parser
