#pragma once
// Checks soundset sources (folders laid out like a soundset, or soundset archives) against the layout
// rules before they are packed: where each file may lie, that presets belong to the product and module
// their folders name and carry an author and a bank, that NKS files fit the kind of their product, and
// that presets, NKS presets and NKS previews come in matching sets with unique names.
#include "content/ZQ_SoundsetConfig.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace ZQ_FileArchive
{
class Progress;
struct Reader;
class VerifyThreadContext;

// Pairing keys by product name.
using KeysByProduct = std::map<std::string, std::unordered_set<std::string>>;

// Verifies each source into a result appended to the context's results; true when none has a problem.
// Not quiet, each report also goes to standard error. Runs on the job's worker thread; ends the job only
// when the context's openLogAlways is set (otherwise the pack that follows does).
bool verify(const std::vector<boost::filesystem::path>& paths, bool quiet,
            const std::shared_ptr<Progress>& progress, const std::shared_ptr<VerifyThreadContext>& context);

// One result as text, lines ended by CR LF, flushed as it goes.
void printVerifyReport(const VerifyResult& result, std::FILE* file);

// For an entry of "Presets", "NKS Presets" or "NKS Previews" (typeFolder): unless factoryContent, a
// file lying directly in the type folder or a product folder needs a subfolder; the product folder
// (second element, set into product) must be one of products. True when a problem was added.
bool checkProductFolder(const std::vector<std::string>& products, const boost::filesystem::path& entryPath,
                        VerifyResult& result, const std::string& typeFolder, bool factoryContent,
                        std::string& product);

// The entry path less its type and product folders, with two extensions removed:
// Presets/ZOF2/Bright/Lead.qmp and NKS Previews/ZOF2/Bright/Lead.nksf.ogg both give Bright/Lead.
boost::filesystem::path pairingKey(const boost::filesystem::path& entryPath);

// The pairing problems of one product kind: presets against NKS presets by name, NKS presets against
// NKS previews by whole key, and preset names unique per product.
void checkPresetPairing(VerifyResult& result, const KeysByProduct& presets, const KeysByProduct& nksPresets,
                        const KeysByProduct& nksPreviews, const std::vector<std::string>& products);

// Whether the opened reader is the NKS previews archive "<subProduct>_NKS_Previews.zip" with every entry
// under ".previews".
bool isNKSPreviewsArchive(const Reader& reader, const std::string& subProduct);

std::string joinStrings(const std::vector<std::string>& strings); // joined with ", "
} // namespace ZQ_FileArchive
