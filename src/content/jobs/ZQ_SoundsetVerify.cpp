/*
 * Checks soundset sources for their layout, product names and preset data, and gathers what it
 * finds as text instead of stopping at the first problem. Each source gets its own result: the
 * reader checks the config, then each file goes to the rule of its top folder, and at last the
 * presets, NKS presets and previews found on the way are compared. That comparison needs the
 * complete maps, so it has to follow the walk over the entries. A source passes when its list of
 * problems is empty; manifest lines are for information and do not count against it. The results
 * collect in the context for whoever shows them.
 */
#include "content/jobs/ZQ_SoundsetVerify.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_SharedProgress.h"
#include "content/jobs/ZQ_SoundsetJob.h"
#include "content/jobs/ZQ_VerifyThreadContext.h"
#include "foundation/ZQ_ThreadName.h"
#include "presets/database/PresetMetaData.h"
#include "presets/database/ZQ_PresetFileType.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/any.hpp>
#include <fmt/format.h>

#include <algorithm>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive
{
namespace
{
constexpr char lineEnd[] = "\r\n";

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The checks go by position: in "Presets/Synth/Bank/Lead" element 0 is the type folder and element
// 1 the product or, for modules, the domain.
std::vector<std::string> elementsOf(const fs::path& path)
{
    std::vector<std::string> elements;
    for (const fs::path& element : path)
        elements.push_back(element.string());
    return elements;
}

// The last element of a pairing key: "Bank/Lead" gives "Lead", so that presets can be matched
// whatever folder they are in.
std::string nameOfKey(const std::string& key)
{
    return fs::path(key).filename().string();
}

// The comparison is exact, including the case: ".NKSF" is not accepted.
bool isNksExtension(const fs::path& extension)
{
    return extension == ".nksf" || extension == ".nksfx";
}

// The three maps of one product kind.
struct KindKeys
{
    // Each maps a product to the pairing keys of its files. A product gets in with its first
    // accepted file, so a product that is present has at least one key.
    KeysByProduct presets;
    KeysByProduct nksPresets;
    KeysByProduct nksPreviews;
};

// The checks of one opened source, entry by entry, then the pairing of what they found.
class SourceCheck
{
  public:
    // For factory content the mere presence of the key counts, not its value. The references kept
    // here must outlive the check.
    SourceCheck(Reader& reader, VerifyResult& result, const std::string& expectedName, bool folderSource)
        : reader(reader), result(result), expectedName(expectedName), folderSource(folderSource),
          factoryContent(reader.hasUserData(ConfigKey::factoryContent)), title(reader.getTitle()),
          domains(getRegisteredPresetDomainNames())
    {
        // Without the key the product list stays empty, and the files in product folders are then
        // reported one by one as well. A value of another type makes any_cast throw, which
        // verify() turns into a problem of this source.
        if (!reader.hasUserData(ConfigKey::subProduct))
            problem("soundset has no key '{}'.", ConfigKey::subProduct);
        else
            products = boost::any_cast<std::vector<std::string>>(reader.getUserData(ConfigKey::subProduct));
    }

    void checkEntry(const Entry& entry);

    void checkPairing()
    {
        // Both calls get the full product list; a product missing from the maps of one kind raises
        // nothing there.
        checkPresetPairing(result, instrument.presets, instrument.nksPresets, instrument.nksPreviews,
                           products);
        checkPresetPairing(result, effect.presets, effect.nksPresets, effect.nksPreviews, products);
        const bool presetsOfBothKinds = !instrument.presets.empty() && !effect.presets.empty();
        // Applies to sources with presets of both kinds. NKS presets for the instruments but none
        // for the effects are a problem, and so is the reverse; NKS presets for both or for
        // neither are accepted.
        if (presetsOfBothKinds && instrument.nksPresets.empty() != effect.nksPresets.empty())
            problem("not all preset subproducts have nks presets.");
    }

  private:
    // A check of the files below one type folder, given the entry path and its elements.
    using Rule = void (SourceCheck::*)(const fs::path&, const std::vector<std::string>&);

    // Returns nothing, so a check can report and leave in a single return statement.
    template <typename... Args> void problem(fmt::format_string<Args...> format, Args&&... args)
    {
        result.problems.push_back(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void manifest(fmt::format_string<Args...> format, Args&&... args)
    {
        result.manifest.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    // Kind 0 goes to the instrument maps, any other value to the effect maps.
    KindKeys& keysOf(const ZQ_PluginDefinition& definition)
    {
        return definition.kind == 0 ? instrument : effect;
    }

    // module is "main" for whole presets and the domain's short name for module presets; nks tells
    // the parser which of the two preset forms to expect.
    ZQ_Parser::FileFit classify(const fs::path& entry, const ZQ_FileView& data, const std::string& product,
                                const std::string& module, bool nks) const
    {
        return ZQ_Parser::determineTypeFromBuffer(entry, data.data(), size_t(data.size()), product, module,
                                                  nks, false);
    }

    // The outcomes of a preset or module preset other than a fit; true for a fit.
    bool fitsAsPreset(const fs::path& entry, const ZQ_Parser::FileFit& fit)
    {
        // A wavetable adds a manifest line and no problem, so such a file among the presets does
        // not fail the source. It still returns false, which keeps it out of the pairing.
        switch (fit.fit)
        {
        case ZQ_Parser::kFits:
            return true;
        case ZQ_Parser::kOtherProduct:
            problem("'{}' wrong product name, found: '{}' expected: '{}'", entry.string(), fit.name,
                    expectedName);
            break;
        case ZQ_Parser::kOtherModule:
            problem("'{}' wrong module name, found: '{}' expected: '{}'", entry.string(), fit.name,
                    expectedName);
            break;
        case ZQ_Parser::kWavetable:
            manifest("'{}' is support file. Please check if it is required.", entry.string());
            break;
        case ZQ_Parser::kUnknownFormat:
            problem("'{}' unknown or misplaced file", entry.string());
            break;
        default:
            break;
        }
        return false;
    }

    void checkPreset(const fs::path& entry, const std::vector<std::string>&)
    {
        const std::optional<ZQ_FileView> data = reader.readEntry(entry);
        if (!data) return problem("'{}' could not be loaded.", entry.string());
        std::string product;
        // Fills product as well as judging the folder, so it has to come before the classification
        // and the lookup that use the name.
        if (checkProductFolder(products, entry, result, "Presets", factoryContent, product)) return;
        const ZQ_Parser::FileFit fit = classify(entry, *data, product, "main", false);
        const ZQ_PluginDefinition* definition = findPluginDefinition(product.c_str());
        if (definition == nullptr)
            return problem("preset '{}', subproduct {} not supported", entry.string(), product);
        if (!fitsAsPreset(entry, fit)) return;
        // Recorded before the author and bank are checked: a preset that lacks one of them still
        // pairs with its NKS preset and is not reported a second time as a missing counterpart.
        keysOf(*definition).presets[product].insert(pairingKey(entry).string());
        const PresetMetaData meta =
            ZQ_Parser::parseMetaData(reinterpret_cast<const char*>(data->data()), size_t(data->size()));
        // Reports one gap at a time: with the author missing too, the missing bank shows up only
        // after the author was filled in.
        if (meta.author.empty()) return problem("preset '{}' requires Author name.", entry.string());
        if (meta.bank.empty()) return problem("preset '{}' requires Bank name.", entry.string());
        manifest("preset '{}' (verified)", entry.string());
    }

    void checkModulePreset(const fs::path& entry, const std::vector<std::string>& elements)
    {
        const std::optional<ZQ_FileView> data = reader.readEntry(entry);
        if (!data) return problem("'{}' could not be loaded.", entry.string());
        // For a file directly below "Modules" this is the file's own name, which the lookup then
        // normally does not find among the domains.
        const std::string domain = elements.size() > 1 ? elements[1] : std::string();
        const auto module = domains.find(domain);
        if (module == domains.end())
            return problem("'{}' could not determine module shortname for '{}'.", entry.string(), domain);
        // Without a product list the running product stands in for its first name.
        const std::string& product = products.empty() ? expectedName : products.front();
        const ZQ_Parser::FileFit fit = classify(entry, *data, product, module->second, false);
        if (findPluginDefinition(product.c_str()) == nullptr)
            return problem("preset '{}', subproduct {} not supported", entry.string(), product);
        // The answer is not needed: module presets take no part in the pairing, and a fit adds no
        // manifest line.
        fitsAsPreset(entry, fit);
    }

    void checkTunefile(const fs::path& entry, const std::vector<std::string>&)
    {
        if (entry.extension() != ".tun") return problem("'{}' unknown file in directory", entry.string());
        manifest("tunefile: '{}'", entry.string());
    }

    void checkDocumentation(const fs::path& entry, const std::vector<std::string>&)
    {
        if (entry.extension() != ".pdf" && entry.extension() != ".txt")
            return problem("'{}' unknown or misplaced file", entry.string());
        manifest("documentation file: '{}'", entry.string());
    }

    void checkWavetable(const fs::path& entry, const std::vector<std::string>& elements)
    {
        // "Wavetables/Title/wave.wav" has the three elements needed. Deeper folders are allowed,
        // as only the second element is compared with the title.
        if (elements.size() < 3) return problem("'{}' requires a subfolder.", entry.string());
        if (elements[1] != title)
            return problem("'{}' requires subfolder of same name as soundset: '{}'.", entry.string(), title);
        if (entry.extension() != ".wav" && entry.extension() != ".qtm")
            return problem("'{}' unknown or misplaced file", entry.string());
        manifest("wavetable file: '{}'", entry.string());
    }

    void checkNksPreset(const fs::path& entry, const std::vector<std::string>&)
    {
        const fs::path extension = entry.extension();
        // Tested before the file is read, so stray files are refused without loading them.
        if (!isNksExtension(extension)) return problem("'{}' unknown or misplaced file", entry.string());
        const std::optional<ZQ_FileView> data = reader.readEntry(entry);
        if (!data) return problem("'{}' could not be loaded", entry.string());
        std::string product;
        if (checkProductFolder(products, entry, result, "NKS Presets", factoryContent, product)) return;
        const ZQ_PluginDefinition* definition = findPluginDefinition(product.c_str());
        if (definition == nullptr)
            return problem("nks preset '{}', subproduct {} not supported", entry.string(), product);
        // Just two extensions get past the test above, so each message can name the one that was
        // found. Effects take ".nksfx" and instruments ".nksf".
        if (definition->kind != 0 && extension != ".nksfx")
            return problem("'{}' extension should be '.nksfx' but is '.nksf'", entry.string());
        if (definition->kind == 0 && extension != ".nksf")
            return problem("'{}' extension should be '.nksf' but is '.nksfx'", entry.string());
        const ZQ_Parser::FileFit fit = classify(entry, *data, product, "main", true);
        if (fit.fit == ZQ_Parser::kOtherProduct)
            return problem("'{}' wrong product name, found: '{}' expected: '{}'", entry.string(), fit.name,
                           expectedName);
        // Stricter than fitsAsPreset: a wavetable or another module's data is a problem here.
        if (fit.fit != ZQ_Parser::kFits) return problem("'{}' unkown or misplaced file", entry.string());
        keysOf(*definition).nksPresets[product].insert(pairingKey(entry).string());
        manifest("nks preset '{}' (verified)", entry.string());
    }

    void checkNksPreview(const fs::path& entry, const std::vector<std::string>&)
    {
        if (entry.extension() != ".ogg") return problem("'{}' unknown file in directory", entry.string());
        // "Lead.nksf.ogg" has the stem "Lead.nksf", whose own extension must be an NKS one. The
        // audio data itself is not read.
        if (!isNksExtension(entry.stem().extension()))
            return problem("'{}' ogg file requires extension '.nksf.ogg' or '.nksfx.ogg'", entry.string());
        std::string product;
        if (checkProductFolder(products, entry, result, "NKS Previews", factoryContent, product)) return;
        const ZQ_PluginDefinition* definition = findPluginDefinition(product.c_str());
        if (definition == nullptr)
            return problem("NKS Preview '{}', subproduct {} not supported", entry.string(), product);
        // pairingKey takes off both extensions, so "Lead.nksf.ogg" gets the same key as the NKS
        // preset "Lead.nksf" in the same folder.
        keysOf(*definition).nksPreviews[product].insert(pairingKey(entry).string());
        manifest("nks preview '{}' found", entry.string());
    }

    // Members are initialised in the order of declaration: reader has to stay ahead of
    // factoryContent and title, which are read from it.
    Reader& reader;
    VerifyResult& result;
    const std::string& expectedName;
    const bool folderSource;
    const bool factoryContent;
    const std::string title;
    const std::map<std::string, std::string> domains; // preset domain name to module short name
    // The order matters for module presets, which are checked against the first name.
    std::vector<std::string> products;
    KindKeys instrument;
    KindKeys effect;
};

void SourceCheck::checkEntry(const Entry& entry)
{
    // Maps a top folder to its rule. A new type folder needs a row here, or its files end up as
    // not recognized.
    static constexpr std::pair<const char*, Rule> rules[] = {
        {"Presets", &SourceCheck::checkPreset},          {"Modules", &SourceCheck::checkModulePreset},
        {"Tunefiles", &SourceCheck::checkTunefile},      {"Documentation", &SourceCheck::checkDocumentation},
        {"Wavetables", &SourceCheck::checkWavetable},    {"NKS Presets", &SourceCheck::checkNksPreset},
        {"NKS Previews", &SourceCheck::checkNksPreview},
    };
    // Folders are not checked; an empty file is a file.
    if (!entry.isFile || entry.path == configFileName) return;
    // Passed over at any depth of a folder source, since packing leaves hidden files out anyway;
    // inside an archive the same file is reported.
    if (folderSource && entry.path.filename() == ".DS_Store") return;
    const std::vector<std::string> elements = elementsOf(entry.path);
    // The first element must equal the name exactly. A file at the top level is its own first
    // element, so "readme.txt" matches no rule and is reported below.
    for (const auto& [folder, rule] : rules)
        if (elements.front() == folder) return (this->*rule)(entry.path, elements);
    problem("'{}' file not recognized", entry.path.string());
}

void verifySource(const fs::path& path, VerifyResult& result, Progress& progress,
                  const std::string& expectedName)
{
    std::unique_ptr<Reader> reader = createReader(path);
    if (reader == nullptr)
    {
        result.problems.push_back(
            fmt::format("'{}' has not archive format or doesn't exists.", path.string()));
        return;
    }
    if (!reader->open(path, 0, keepEverything))
    {
        result.problems.push_back(fmt::format("'{}' failed to load.", path.string()));
        return;
    }
    progress.addMessage("preparing verify");
    progress.addMessage("verifying config file");
    // Runs first, so problems of the config stand ahead of those of the files in the report.
    reader->verifyConfig(result);
    // A path without an extension counts as a folder source.
    SourceCheck check(*reader, result, expectedName, !path.has_extension());
    progress.addMessage("verifying files");
    const std::vector<Entry>& entries = reader->getEntries();
    for (size_t k = 0; k < entries.size(); ++k)
    {
        // Dividing by the count less one lets the last entry reach 100: five entries give 0, 25,
        // 50, 75 and 100. A single entry is handled apart, as it would divide zero by zero.
        progress.setProgress(entries.size() == 1 ? 100.0f : 100.0f * float(k) / float(entries.size() - 1));
        check.checkEntry(entries[k]);
    }
    check.checkPairing();
}

void addLine(std::FILE* file, const std::string& line)
{
    std::fputs(line.c_str(), file);
    std::fputs(lineEnd, file);
    std::fflush(file);
}
} // namespace

bool verify(const std::vector<fs::path>& paths, bool quiet, const std::shared_ptr<Progress>& progress,
            const std::shared_ptr<VerifyThreadContext>& context)
{
    ZQ_STD::setThreadName("com.q-vo.verify-soundarchive");
    std::optional<JobEnd> end;
    // With openLogAlways the job ends when this function returns. Otherwise it stays open for the
    // caller, as in verifyThenPack, which goes on to pack or ends the job itself.
    if (context->openLogAlways) end.emplace(*progress, *context);
    progress->setTotal(int(paths.size()));
    bool passed = true;
    for (size_t k = 0; k < paths.size(); ++k)
    {
        progress->setCurrent(int(k + 1));
        progress->addMessage(fmt::format("verifying '{}'", paths[k].string()));
        // Fresh for each source and declared outside the try block, so what was found before an
        // exception is kept and the exception's text is added to it.
        VerifyResult result;
        result.path = paths[k];
        try
        {
            verifySource(paths[k], result, *progress, context->product.productName);
        }
        catch (const std::exception& failure)
        {
            result.problems.push_back(fmt::format("INTERNAL ERROR: verify exception {}", failure.what()));
        }
        if (!quiet) printVerifyReport(result, stderr);
        passed = passed && result.problems.empty();
        // Has to be last, as the report and passed read result before it is moved from.
        context->results.push_back(std::move(result));
    }
    return passed;
}

// Texts are written with fputs and not used as formats, so a percent sign in a file name comes out
// unchanged. The manifest follows in both cases, also after problems.
void printVerifyReport(const VerifyResult& result, std::FILE* file)
{
    const std::string path = result.path.string();
    if (result.problems.empty())
        std::fputs(fmt::format("verify for path {} passed.", path).c_str(), file);
    else
    {
        std::fputs(fmt::format("verify for path {} reported {} problem(s):{}{}", path, result.problems.size(),
                               lineEnd, lineEnd)
                       .c_str(),
                   file);
        for (const std::string& problem : result.problems)
            addLine(file, problem);
    }
    // The leading line ends also finish the "passed" line, which is written without one.
    std::fputs(fmt::format("{0}{0}manifest:{0}{0}", lineEnd).c_str(), file);
    for (const std::string& line : result.manifest)
        addLine(file, line);
}

// True means that a problem was reported and the caller has to stop. product is set in either
// case. With "Synth" in the list, "Presets/Synth/Lead" is refused for want of a bank folder, while
// "Presets/Synth/Bank/Lead" is accepted.
bool checkProductFolder(const std::vector<std::string>& products, const fs::path& entryPath,
                        VerifyResult& result, const std::string& typeFolder, bool factoryContent,
                        std::string& product)
{
    const std::vector<std::string> elements = elementsOf(entryPath);
    product = elements.size() > 1 ? elements[1] : std::string();
    const std::string parent = entryPath.parent_path().filename().string();
    // parent is the folder right above the file. Factory content is excused from the extra folder
    // but still needs a known product.
    if (!factoryContent && (parent == typeFolder || contains(products, parent)))
    {
        result.problems.push_back(fmt::format("'{}' requires a subfolder.", entryPath.string()));
        return true;
    }
    if (contains(products, product)) return false;
    result.problems.push_back(
        fmt::format("in path '{}' product '{}' not supported.", entryPath.string(), product));
    return true;
}

// Drops the type folder and the product, then up to two extensions: "NKS
// Presets/Synth/Bank/Lead.nksf" and "NKS Previews/Synth/Bank/Lead.nksf.ogg" both give "Bank/Lead".
// A path of two elements or fewer gives an empty key.
fs::path pairingKey(const fs::path& entryPath)
{
    fs::path key;
    size_t index = 0;
    for (const fs::path& element : entryPath)
        if (index++ >= 2) key /= element;
    return key.replace_extension().replace_extension();
}

void checkPresetPairing(VerifyResult& result, const KeysByProduct& presets, const KeysByProduct& nksPresets,
                        const KeysByProduct& nksPreviews, const std::vector<std::string>& products)
{
    auto problem = [&result](std::string text) { result.problems.push_back(std::move(text)); };
    // Previews are optional as a whole: without any, nothing is reported. Once some exist, with
    // NKS presets for three products and previews for two, the product left over is named.
    if (!nksPreviews.empty() && nksPreviews.size() != nksPresets.size())
    {
        std::vector<std::string> lacking;
        for (const auto& [product, keys] : nksPresets)
            if (!nksPreviews.contains(product)) lacking.push_back(product);
        if (lacking.size() == 1) problem(fmt::format("product {} has no NKS previews", lacking.front()));
        if (lacking.size() > 1)
            problem(fmt::format("products {} have no NKS previews", joinStrings(lacking)));
    }
    for (const std::string& product : products)
    {
        const auto presetKeys = presets.find(product);
        const auto nksKeys = nksPresets.find(product);
        const auto previewKeys = nksPreviews.find(product);
        if (presetKeys != presets.end())
        {
            // Counts names across the folders of a product: "A/Lead" and "B/Lead" make "Lead"
            // appear twice. Names must be unique because the matching below ignores the folder.
            std::map<std::string, int> names;
            for (const std::string& key : presetKeys->second)
                ++names[nameOfKey(key)];
            for (const auto& [name, count] : names)
                if (count > 1)
                    problem(fmt::format("preset name '{}' is not unique, appears {} times.", name, count));
            if (nksKeys != nksPresets.end())
            {
                // A working copy from which each match is removed, so one NKS preset answers for
                // one preset. With two presets called "Lead" and a single NKS "Lead", the second
                // is reported.
                std::vector<std::string> remaining(nksKeys->second.begin(), nksKeys->second.end());
                for (const std::string& key : presetKeys->second)
                {
                    const auto counterpart = std::find_if(remaining.begin(), remaining.end(),
                                                          [&](const std::string& nks)
                                                          { return nameOfKey(nks) == nameOfKey(key); });
                    if (counterpart != remaining.end())
                        remaining.erase(counterpart);
                    else
                        problem(fmt::format("preset '{}' has no NKS preset counterpart", key));
                }
                // What no preset has claimed is left over here.
                for (const std::string& key : remaining)
                    problem(fmt::format("NKS preset '{}' has no preset counterpart", key));
            }
            else if (previewKeys != nksPreviews.end())
                problem(fmt::format(
                    "Archive contains q-vo presets and NKS previews for product {}, but no NKS presets",
                    product));
        }
        // Previews are compared by the whole key, folder included: "A/Lead" is not answered by a
        // preview "B/Lead". Both directions are checked, so a preview without its NKS preset is
        // reported too.
        if (nksKeys != nksPresets.end() && previewKeys != nksPreviews.end())
        {
            for (const std::string& key : nksKeys->second)
                if (!previewKeys->second.contains(key))
                    problem(fmt::format("NKS preset '{}' has no NKS preview", key));
            for (const std::string& key : previewKeys->second)
                if (!nksKeys->second.contains(key))
                    problem(fmt::format("NKS preview '{}' has no NKS preset counterpart", key));
        }
    }
}

// The name must be exactly the product followed by the suffix, such as "Synth_NKS_Previews.zip".
// The entries are looked at only after that test.
bool isNKSPreviewsArchive(const Reader& reader, const std::string& subProduct)
{
    static const std::string suffix = "_NKS_Previews.zip";
    const fs::path source = reader.getPath();
    if (!source.string().ends_with(suffix) || source.filename().string() != subProduct + suffix) return false;
    // An archive without entries passes, since all_of holds for an empty list.
    return std::all_of(reader.getEntries().begin(), reader.getEntries().end(),
                       [](const Entry& entry) { return entry.path.string().starts_with(".previews"); });
}

std::string joinStrings(const std::vector<std::string>& strings)
{
    return fmt::format("{}", fmt::join(strings, ", "));
}
} // namespace ZQ_FileArchive
