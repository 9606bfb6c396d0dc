/*
 * Checks which type pairs and modes are known for each kind of device and each version of the
 * vocabulary. Every table row holds one spelling and its four expected answers, and the loop asks
 * for all four combinations. Versions are passed as 0 for 1.0 and 1 for 1.5.
 */
#include "content/NKS_Vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t Synth = 0, FX = 1;

// Expected answers for Synth 1.0, Synth 1.5, FX 1.0, FX 1.5.
struct Answers
{
    bool synth10, synth15, fx10, fx15;
};
} // namespace

TEST(NksVocabulary, TypePairsPerKindAndVersion)
{
    // The rows pick spellings that differ between versions, such as "koto" in 1.0 and "Koto" in
    // 1.5, which also shows that case matters. An empty subtype asks for the type alone. A
    // trailing space, as in "Delay ", makes the type unknown.
    const struct
    {
        const char* type;
        const char* subtype;
        Answers answers;
    } cases[] = {
        {"Bass", "Sub Bass", {true, false, false, false}},
        {"Bass", "Line", {false, true, false, false}},
        {"Bass", "", {true, true, false, false}},
        {"Brass", "", {false, true, false, false}},
        {"Plucked Strings", "koto", {true, false, false, false}},
        {"Plucked Strings", "Koto", {false, true, false, false}},
        {"Specialized", "Resample", {false, false, false, true}},
        {"Specialized Resample", "Resample", {false, false, true, false}},
        {"Reverb", "Plates", {false, false, true, false}},
        {"Reverb", "Plate", {false, false, false, true}},
        {"Utilities", "Tuner", {false, false, true, false}},
        {"Modulation", "AM", {false, false, true, true}},
        {"Delay", "Tape", {false, false, true, true}},
        {"Delay", "", {false, false, true, true}},
        {"Delay", "tape", {false, false, false, false}},
        {"Delay ", "Tape", {false, false, false, false}},
        {"Synth Misc", "", {true, true, false, false}},
        {"", "", {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        const Answers& a = c.answers;
        EXPECT_EQ(isKnownNKSTypePair(c.type, c.subtype, Synth, 0), a.synth10) << c.type << "/" << c.subtype;
        EXPECT_EQ(isKnownNKSTypePair(c.type, c.subtype, Synth, 1), a.synth15) << c.type << "/" << c.subtype;
        EXPECT_EQ(isKnownNKSTypePair(c.type, c.subtype, FX, 0), a.fx10) << c.type << "/" << c.subtype;
        // The kind 7 is neither constant, and it gets the answers for effects: whatever isn't
        // Synth is treated as FX here.
        EXPECT_EQ(isKnownNKSTypePair(c.type, c.subtype, 7, 1), a.fx15) << c.type << "/" << c.subtype;
        // Versions outside 0 and 1 know no pair at all, not even one that both versions share,
        // such as "Delay" with "Tape".
        EXPECT_FALSE(isKnownNKSTypePair(c.type, c.subtype, Synth, 2));
        EXPECT_FALSE(isKnownNKSTypePair(c.type, c.subtype, FX, -1));
    }
}

TEST(NksVocabulary, ModesPerKindAndVersion)
{
    // Modes follow the same rules: the match is exact, so "tempo-synced" fails where
    // "Tempo-synced" is known. The empty mode is never known, unlike an empty subtype.
    const struct
    {
        const char* mode;
        Answers answers;
    } cases[] = {
        {"Lead", {false, true, false, false}},
        {"Mixbus", {false, false, true, true}},
        {"Tempo-synced", {true, true, false, false}},
        {"tempo-synced", {false, false, false, false}},
        {"Long/Evolving", {true, false, false, false}},
        {"Wet", {false, true, false, false}},
        {"", {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isKnownNKSMode(c.mode, Synth, 0), c.answers.synth10) << c.mode;
        EXPECT_EQ(isKnownNKSMode(c.mode, Synth, 1), c.answers.synth15) << c.mode;
        EXPECT_EQ(isKnownNKSMode(c.mode, FX, 0), c.answers.fx10) << c.mode;
        EXPECT_EQ(isKnownNKSMode(c.mode, FX, 1), c.answers.fx15) << c.mode;
        // "Mixbus" is known for effects in both versions, so its row shows that a higher version
        // doesn't fall back to the latest list.
        EXPECT_FALSE(isKnownNKSMode(c.mode, FX, 2));
    }
}
