#include "TagModelFixture.h"

#include "presets/database/NKS_DefaultMapping.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tag_fixture;

namespace
{
const NKS_Names none;

// A type mapping in each of the three tables for (Bass, Sub), given by alternative names where it can.
NKS_DefaultMapping bassMapping(const ZQ_Tags::Description& tags)
{
    NKS_DefaultMapping mapping;
    mapping.addTypeMapping(NKS_Mapping::CategoryTypes, "Basses", "Sub Bass", "Bass", "Sub Bass", tags);
    mapping.addTypeMapping(NKS_Mapping::MonoTypes, "Bass", "Sub", "Bass", "Analog Bass", tags);
    mapping.addTypeMapping(NKS_Mapping::PolyTypes, "Bass", "Sub", "Bass", "Digital Bass", tags);
    mapping.addTypeMapping(3, "Bass", "Sub", "Bass", "Bass Line", tags); // no such table
    mapping.addTypeMapping(NKS_Mapping::CategoryTypes, "Pads", "Warm", "Synth Pad", "", tags); // unknown
    return mapping;
}
} // namespace

TEST(NksMapping, NamesBecomeCanonical)
{
    const auto tags = makeModel();
    const struct
    {
        const char* category;
        const char* subcategory;
        bool known;
        const char* canonicalCategory;
        const char* canonicalSubcategory;
    } cases[] = {
        {"Bass", "Sub", true, "Bass", "Sub"},    {"Basses", "Sub Bass", true, "Bass", "Sub"},
        {"Keys", "Pno", true, "Keys", "Piano"},  {"Keys", "", false, "Keys", ""},
        {"bass", "Sub", false, "bass", "Sub"},   {"Bass", "sub", false, "Bass", "sub"},
        {"Pads", "Warm", false, "Pads", "Warm"},
    };
    for (const auto& c : cases)
    {
        std::string category = c.category, subcategory = c.subcategory;
        EXPECT_EQ(normaliseCategory(category, subcategory, *tags), c.known)
            << c.category << ":" << c.subcategory;
        EXPECT_EQ(category, c.canonicalCategory);
        EXPECT_EQ(subcategory, c.canonicalSubcategory);
    }
    std::string name = "Monophonic";
    EXPECT_TRUE(normaliseTagName(name, tags->findGroupByName("Features", std::strcmp)));
    EXPECT_EQ(name, "Mono");
    EXPECT_FALSE(normaliseTagName(name, nullptr));
}

TEST(NksMapping, TypesFollowTheMonoFeature)
{
    const auto tags = makeModel();
    const NKS_DefaultMapping mapping = bassMapping(*tags);
    const NKS_TextPairs mono = {{"Bass", "Sub Bass"}, {"Bass", "Analog Bass"}};
    const NKS_TextPairs poly = {{"Bass", "Sub Bass"}, {"Bass", "Digital Bass"}};
    EXPECT_EQ(mapping.typesForCategory({"Bass", "Sub"}, {"Tempo Sync", "Mono"}, none, *tags), mono);
    EXPECT_EQ(mapping.typesForCategory({"Basses", "Sub Bass"}, {"Mono"}, none, *tags), mono);
    EXPECT_EQ(mapping.typesForCategory({"Bass", "Sub"}, none, none, *tags), poly);
    // The list must hold the canonical name itself.
    EXPECT_EQ(mapping.typesForCategory({"Bass", "Sub"}, {"Monophonic"}, none, *tags), poly);
    EXPECT_EQ(mapping.typesForCategory({"Bass", "Reese"}, {"Mono"}, none, *tags), NKS_TextPairs{});
    EXPECT_EQ(mapping.typesForCategory({"Bass", ""}, none, none, *tags), NKS_TextPairs{});
    EXPECT_EQ(mapping.typesForCategory({"Pads", "Warm"}, none, none, *tags), NKS_TextPairs{});

    // Without a "Features" group every preset is poly and no feature mode is found.
    const auto plain = makeModel(false);
    NKS_DefaultMapping noFeatures = bassMapping(*plain);
    noFeatures.addFeatureMode("Mono", "Monophonic", plain->findGroupByName("Features", std::strcmp));
    EXPECT_EQ(noFeatures.typesForCategory({"Bass", "Sub"}, {"Mono"}, none, *plain), poly);
    EXPECT_EQ(noFeatures.modesForFeature("Mono", {}, none, *plain), NKS_Names{});
}

TEST(NksMapping, ModesAndPredefinedLists)
{
    const auto tags = makeModel();
    NKS_DefaultMapping mapping;
    mapping.addFeatureMode("Monophonic", "Monophonic", tags->findGroupByName("Features", std::strcmp));
    mapping.addFeatureMode("Stereo", "Surround", tags->findGroupByName("Features", std::strcmp));
    mapping.addCharacterMode("Dark", "Processed", tags->findGroupByName("Character", std::strcmp));
    mapping.addCharacterMode("Dark", "Dry", tags->findGroupByName("Character", std::strcmp));
    mapping.addCategoryMode("Keys", "Pno", "Percussive", *tags);
    mapping.addCategoryMode("Keys", "Organ", "Chord", *tags);
    mapping.addPredefinedType("Nonsense", "");
    mapping.addPredefinedType("Nonsense", "");
    mapping.addPredefinedMode("Synthetic");

    EXPECT_EQ(mapping.modesForFeature("Mono", {}, none, *tags), NKS_Names{"Monophonic"});
    EXPECT_EQ(mapping.modesForFeature("Stereo", {}, none, *tags), NKS_Names{});
    EXPECT_EQ(mapping.modesForCharacter("Dark", {}, none, *tags), (NKS_Names{"Processed", "Dry"}));
    EXPECT_EQ(mapping.modesForCategory({"Keys", "Piano"}, none, none, *tags), NKS_Names{"Percussive"});
    EXPECT_EQ(mapping.modesForCategory({"Keys", "Organ"}, none, none, *tags), NKS_Names{});
    EXPECT_EQ(mapping.getPredefinedTypes(), (NKS_TextPairs{{"Nonsense", ""}, {"Nonsense", ""}}));
    EXPECT_EQ(mapping.getPredefinedModes(), NKS_Names{"Synthetic"});
}
