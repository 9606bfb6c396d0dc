#include "TagModelFixture.h"
#include "support/CapturedLog.h"

#include "content/NKS_Data.h"
#include "content/SoundInfoChunkProperty.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/NKS_PresetConverter.h"

#include <gtest/gtest.h>

using namespace tag_fixture;

namespace
{
const std::string metaState =
    "/*@Meta\n\nBank:\n'Factory'\n\nAuthor:\n'Someone'\n\nDescription:\n'desc'\n\n"
    "Usage:\n'usage'\n\nCategories:\n'Bass:Sub, Basses:Sub Bass, Keys:Piano, Pads'\n\n"
    "Features:\n'Mono, Tempo Sync,'\n\nCharacter:\n' Dark '\n\n*/\n#ZQ=ZOF2\n";

struct Converter
{
    Converter()
    {
        const ZQ_Tags::TagGroup* features = tags->findGroupByName("Features", std::strcmp);
        mapping.addTypeMapping(NKS_Mapping::CategoryTypes, "Bass", "Sub", "Bass", "Sub Bass", *tags);
        mapping.addTypeMapping(NKS_Mapping::MonoTypes, "Bass", "Sub", "Bass", "Analog Bass", *tags);
        mapping.addTypeMapping(NKS_Mapping::CategoryTypes, "Keys", "Piano", "Piano/Keys", "Grand Piano",
                               *tags);
        mapping.addTypeMapping(NKS_Mapping::CategoryTypes, "Keys", "Piano", "Piano / Keys", "",
                               *tags); // 1.5 only
        mapping.addFeatureMode("Mono", "Monophonic", features);
        mapping.addFeatureMode("Tempo Sync", "Tempo-synced", features);
        mapping.addFeatureMode("Tempo Sync", "Lead", features); // 1.5 only
        mapping.addCharacterMode("Dark", "Processed", tags->findGroupByName("Character", std::strcmp));
        mapping.addCategoryMode("Keys", "Piano", "Percussive", *tags);
        mapping.addPredefinedType("Bass", "");
        mapping.addPredefinedType("Nonsense", "");
        mapping.addPredefinedMode("Synthetic");
    }

    bool convert(const std::string& state, NksConversionInfo info = {"Echoes", "q-vo", "INST", {"ZOF2"}})
    {
        return NKS_PresetConverter::convert(&data, info, mapping, state.data(), state.size(), *tags);
    }

    std::vector<std::vector<std::string>> types() const { return data.soundInfo.types; }
    std::string text(SoundInfoChunkProperty& key) const { return data.soundInfo.getStringValue(&key); }

    std::unique_ptr<ZQ_Tags::Description> tags = makeModel();
    NKS_DefaultMapping mapping;
    NKS_Data data;
};
} // namespace

TEST(NksPresetConverter, FillsTheSoundInformationFromTheMetaBlock)
{
    Converter converter;
    ASSERT_TRUE(converter.convert(metaState));
    const NKS_Data& data = converter.data;
    EXPECT_EQ(data.soundInfo.bankChain, (std::vector<std::string>{"ZOF2", "Factory"}));
    EXPECT_EQ(converter.text(SoundInfoChunkProperty::name), "Echoes");
    EXPECT_EQ(converter.text(SoundInfoChunkProperty::vendor), "q-vo");
    EXPECT_EQ(converter.text(SoundInfoChunkProperty::deviceType), "INST");
    EXPECT_EQ(converter.text(SoundInfoChunkProperty::author), "Someone");
    EXPECT_EQ(converter.text(SoundInfoChunkProperty::comment), "desc\n\nusage");
    // Sorted, each once (Bass:Sub is named twice), unknown ones dropped.
    EXPECT_EQ(converter.types(),
              (std::vector<std::vector<std::string>>{
                  {"Bass"}, {"Bass", "Analog Bass"}, {"Bass", "Sub Bass"}, {"Piano/Keys", "Grand Piano"}}));
    EXPECT_EQ(data.soundInfo.modes, (std::vector<std::string>{"Monophonic", "Percussive", "Processed",
                                                              "Synthetic", "Tempo-synced"}));
    EXPECT_EQ(std::string(data.getPluginState(), data.getPluginStateSize()), metaState);
}

TEST(NksPresetConverter, WithoutAMetaBlockOnlyThePredefinedListsRemain)
{
    Converter converter;
    startLogCapture();
    ASSERT_TRUE(converter.convert("#ZQ=ZOF2\n"));
    EXPECT_NE(capturedLog().find("ALERT! NKS Preset Without Categories"), std::string::npos);
    EXPECT_EQ(converter.types(), (std::vector<std::vector<std::string>>{{"Bass"}}));
    EXPECT_EQ(converter.data.soundInfo.modes, std::vector<std::string>{"Synthetic"});
    EXPECT_EQ(converter.data.soundInfo.bankChain, std::vector<std::string>{"ZOF2"});
    EXPECT_EQ(converter.data.soundInfo.findPair(&SoundInfoChunkProperty::author), nullptr);
    EXPECT_EQ(converter.data.soundInfo.findPair(&SoundInfoChunkProperty::comment), nullptr);

    // With a version no list belongs to, nothing passes and the type becomes "Synth Misc".
    Converter unknownVersion;
    unknownVersion.tags->NKSVersion = 2;
    ASSERT_TRUE(unknownVersion.convert(metaState));
    EXPECT_EQ(unknownVersion.types(), (std::vector<std::vector<std::string>>{{"Synth Misc"}}));
    EXPECT_TRUE(unknownVersion.data.soundInfo.modes.empty());

    Converter newer; // NKS 1.5 knows other names
    newer.tags->NKSVersion = 1;
    ASSERT_TRUE(newer.convert(metaState));
    EXPECT_EQ(newer.types(), (std::vector<std::vector<std::string>>{{"Bass"}, {"Piano / Keys"}}));
    EXPECT_EQ(newer.data.soundInfo.modes,
              (std::vector<std::string>{"Lead", "Monophonic", "Percussive", "Processed", "Synthetic",
                                        "Tempo-synced"}));
}

TEST(NksPresetConverter, RefusesABadIdentificationAndLeavesTheDataAlone)
{
    const NksConversionInfo cases[] = {
        {"", "q-vo", "FX", {"ZOF2"}},
        {"Echoes", "", "FX", {"ZOF2"}},
        {"Echoes", "q-vo", "FX ", {"ZOF2"}},
        {"Echoes", "q-vo", "fx", {"ZOF2"}},
        {"Echoes", "q-vo", "FX", {""}},
        {"Echoes", "q-vo", "FX", {"A", "B", "C"}}, // the meta block's bank makes four
    };
    for (const NksConversionInfo& info : cases)
    {
        Converter converter;
        EXPECT_FALSE(converter.convert(metaState, info)) << info.deviceType;
        EXPECT_TRUE(converter.data.soundInfo.getPairs().empty());
        EXPECT_TRUE(converter.data.soundInfo.bankChain.empty());
        EXPECT_EQ(converter.data.getPluginStateSize(), 0u);
    }
    Converter converter;
    EXPECT_TRUE(converter.convert("", {"Echoes", "q-vo", "FX", {"A", "B", "C"}})); // no bank: three
    EXPECT_TRUE(converter.convert("", {"Echoes", "q-vo", "FX", {"A", "", "C"}}));

    startLogCapture();
    EXPECT_FALSE(NKS_PresetConverter::convert(nullptr, {"Echoes", "q-vo", "FX", {"ZOF2"}}, converter.mapping,
                                              "", 0, *converter.tags));
    EXPECT_NE(capturedLog().find("NKS_PresetConverter error, NKS_DATA pointer is NULL)"), std::string::npos);
}

TEST(NksPresetConverter, CommentLineBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Description:'two\\rwords'", "two\nwords\n\n"},
        {"Description:'a\r\rb' Usage:'u'", "a\n\nb\n\nu"},
        {"Description:'a\r\nb\n\rc'", "a\r\nb\n\rc\n\n"},
        {"Usage:'only usage'", "only usage"},
    };
    for (const auto& [block, comment] : cases)
    {
        Converter converter;
        ASSERT_TRUE(converter.convert("/*@meta " + block + " */"));
        EXPECT_EQ(converter.text(SoundInfoChunkProperty::comment), comment) << block;
    }
}

TEST(NksPresetConverter, MetaFields)
{
    const struct
    {
        const char* key;
        std::string text;
        const char* value;
    } cases[] = {
        {"Bank:", "/*@Meta Bank: 'A'", "A"},
        {"Bank:", "/*@meta\nBank:\n\t 'A'", "A"},
        {"Bank:", "/*@meta Bank:\xc3\xa4'A'", "A"}, // bytes from 0x80 up are skipped too
        {"Bank:", "/*@meta Bank: x'A'", ""},
        {"Bank:", "/*@meta Bank: 'open", ""},
        {"Bank:", "Bank: 'A' /*@meta", ""},
        {"Bank:", "/* Bank: 'A'", ""},
        {"Author:", "/*@Meta Author: 'It\\'s me' Bank: 'B'", "It\\'s me"},
        {"Author:", "/*@Meta Author: ''", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getMetaField(c.key, c.text.data(), c.text.size()), c.value) << c.text;
    const std::string cut = "/*@meta Bank: 'ABC'";
    EXPECT_EQ(getMetaField("Bank:", cut.data(), cut.size() - 1), "");
}

TEST(NksPresetConverter, MetaTextEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"two\\rwords", "two\nwords"},
        {"say \\\"hi\\\" it\\'s", "say \"hi\" it's"},
        {"a\\nb\\tc", "a\\nb\\tc"},
        {"a\\\\b", "a\\b"},
        {"a\\\\nb", "a\\nb"},
        {"end\\", "end\\"}, // nothing to escape: kept
        {"", ""},
    };
    for (const auto& [raw, text] : cases)
    {
        std::string value = raw;
        unescapeMetaText(value);
        EXPECT_EQ(value, text) << raw;
    }
}

TEST(NksPresetConverter, Categories)
{
    EXPECT_EQ(parseCategories("Bass:Sub, Keys , :x,  , a:b:c"),
              (NKS_TextPairs{{"Bass", "Sub"}, {"Keys", ""}, {"", "x"}, {"", ""}, {"a", "b"}}));
    EXPECT_EQ(parseCategories("Bass\\,Sub"), (NKS_TextPairs{{"Bass\\,Sub", ""}}));
}
