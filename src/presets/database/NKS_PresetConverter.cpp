#include "presets/database/NKS_PresetConverter.h"

#include "content/NKS_Data.h"
#include "content/NKS_Vocabulary.h"
#include "content/SoundInfoChunkProperty.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr std::size_t maxBanks = 3;

std::vector<std::string> splitTrimmed(const std::string& text, char separator, bool dropEmpty)
{
    return ZQ_STD::trimStrings(ZQ_STD::splitEscaped(text, separator), dropEmpty);
}

// Description, two line feeds, usage; a carriage return that is not half of a pair becomes a line feed.
std::string makeComment(const char* state, std::size_t length)
{
    std::string description = getMetaField("Description:", state, length);
    ZQ_STD::logPrintf("description %s", description.c_str());
    unescapeMetaText(description);
    std::string usage = getMetaField("Usage:", state, length);
    ZQ_STD::logPrintf("usage %s", usage.c_str());
    unescapeMetaText(usage);
    std::string comment = description;
    if (!comment.empty()) comment += "\n\n";
    comment += usage;
    const std::string original = comment;
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        if (original[i] != '\r') continue;
        const bool beforeLineFeed = i + 1 < original.size() && original[i + 1] == '\n';
        const bool afterLineFeed = i > 0 && original[i - 1] == '\n';
        if (!beforeLineFeed && !afterLineFeed) comment[i] = '\n';
    }
    return comment;
}

template <typename List, typename Known> void sortAndFilter(List& list, Known known)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    std::erase_if(list, [&](const auto& entry) { return !known(entry); });
}

bool isValid(const NksConversionInfo& info)
{
    return !info.name.empty() && !info.vendor.empty() &&
           (info.deviceType == "INST" || info.deviceType == "FX") && !info.bankChain.empty() &&
           info.bankChain.size() <= maxBanks && !info.bankChain.front().empty();
}

void fill(NKS_Data& data, const NksConversionInfo& info, const std::string& author,
          const std::string& comment, const NKS_TextPairs& types, const NKS_Names& modes)
{
    data.setSoundInfoString(&SoundInfoChunkProperty::name, info.name);
    data.setSoundInfoString(&SoundInfoChunkProperty::vendor, info.vendor);
    data.setSoundInfoString(&SoundInfoChunkProperty::deviceType, info.deviceType);
    for (const std::string& bank : info.bankChain)
    {
        if (bank.empty()) break;
        data.addBank(bank);
    }
    if (!author.empty()) data.setSoundInfoString(&SoundInfoChunkProperty::author, author);
    if (!comment.empty()) data.setSoundInfoString(&SoundInfoChunkProperty::comment, comment);
    for (const auto& [type, subtype] : types)
    {
        if (subtype.empty())
            data.addType(type);
        else
            data.addType(type, subtype);
    }
    for (const std::string& mode : modes)
        data.addMode(mode);
}
} // namespace

bool NKS_PresetConverter::convert(NKS_Data* data, NksConversionInfo info, const NKS_Mapping& mapping,
                                  const char* state, std::size_t length, const ZQ_Tags::Description& tags)
{
    if (!data)
    {
        ZQ_STD::logPrintf("NKS_PresetConverter error, NKS_DATA pointer is NULL)");
        return false;
    }
    NKS_TextPairs types = mapping.getPredefinedTypes();
    NKS_Names modes = mapping.getPredefinedModes();
    if (const std::string bank = getMetaField("Bank:", state, length); !bank.empty())
        info.bankChain.push_back(bank);
    const std::string author = getMetaField("Author:", state, length);
    const std::string comment = makeComment(state, length);

    NKS_TextPairs categories;
    if (const std::string text = getMetaField("Categories:", state, length); !text.empty())
        categories = parseCategories(text);
    else
        ZQ_STD::logPrintf("ALERT! NKS Preset Without Categories");
    const NKS_Names features = splitTrimmed(getMetaField("Features:", state, length), ',', true);
    const NKS_Names characters = splitTrimmed(getMetaField("Character:", state, length), ',', true);

    for (const NKS_TextPair& category : categories)
    {
        const NKS_TextPairs mapped = mapping.typesForCategory(category, features, characters, tags);
        types.insert(types.end(), mapped.begin(), mapped.end());
    }
    const int32_t kind = int32_t(tags.NKSKind), version = int32_t(tags.NKSVersion);
    sortAndFilter(types, [&](const NKS_TextPair& type)
                  { return isKnownNKSTypePair(type.first, type.second, kind, version); });

    const auto append = [&modes](const NKS_Names& more)
    { modes.insert(modes.end(), more.begin(), more.end()); };
    for (const std::string& feature : features)
        append(mapping.modesForFeature(feature, categories, characters, tags));
    for (const NKS_TextPair& category : categories)
        append(mapping.modesForCategory(category, features, characters, tags));
    for (const std::string& character : characters)
        append(mapping.modesForCharacter(character, categories, characters, tags));
    sortAndFilter(modes, [&](const std::string& mode) { return isKnownNKSMode(mode, kind, version); });

    if (types.empty()) types.emplace_back("Synth Misc", "");
    if (!isValid(info)) return false;
    fill(*data, info, author, comment, types, modes);
    data->setPluginState(state, static_cast<uint32_t>(length));
    return true;
}

std::string getMetaField(const std::string& key, const char* text, std::size_t length)
{
    const std::string_view view(text, text ? length : 0);
    std::size_t marker = view.find("@meta");
    if (marker == view.npos) marker = view.find("@Meta");
    if (marker == view.npos) return {};
    std::size_t at = view.find(key, marker);
    if (at == view.npos) return {};
    at += key.size();
    while (at < view.size() && (uint8_t(view[at]) < 0x21 || uint8_t(view[at]) >= 0x80))
        ++at;
    if (at >= view.size() || view[at] != '\'') return {};
    const std::size_t start = ++at;
    for (; at < view.size(); ++at)
        if (view[at] == '\'' && view[at - 1] != '\\') return std::string(view.substr(start, at - start));
    return {};
}

void unescapeMetaText(std::string& text)
{
    for (std::size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at + 1))
        text.replace(at, 2, "\n");
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\') continue;
        // A backslash at the very end has nothing to escape and stays.
        if (i + 1 == text.size()) break;
        const char next = text[i + 1];
        if (next == 't' || next == 'r' || next == 'n')
            ++i; // stays as two characters
        else
            text.erase(i, 1); // the character it escaped stays, and the loop steps over it
    }
}

NKS_TextPairs parseCategories(const std::string& text)
{
    NKS_TextPairs categories;
    for (const std::string& part : splitTrimmed(text, ',', false))
    {
        const std::vector<std::string> fields = splitTrimmed(part, ':', false);
        if (!fields.empty()) categories.emplace_back(fields[0], fields.size() > 1 ? fields[1] : "");
    }
    return categories;
}
