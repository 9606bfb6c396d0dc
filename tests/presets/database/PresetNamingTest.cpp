/*
 * Checks the text rules that turn module names into preset domains, sort files by name and
 * extension, and compare browser paths element by element. The file and path checks need nothing
 * on disk. Domain registration, in contrast, is kept in a shared table that outlives the call.
 */
#include "presets/database/ZQ_BrowserPath.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <gtest/gtest.h>

TEST(PresetNaming, DomainsFromModuleNames)
{
    // "Mod Envelope 2/Curve" is cut at the slash, loses its trailing number and blank, and is then
    // reduced to its last word, Envelope. "Amp Envelopes" stays whole because its last word is not
    // exactly Envelope, and "12 3" has nothing left.
    const std::pair<const char*, const char*> names[] = {
        {"Presets", "Presets"},
        {"LFO 2", "LFO"},
        {"Mod Envelope 2/Curve", "Envelope"},
        {"Amp Envelope", "Envelope"},
        {"Filter 1 ", "Filter"},
        {"Amp Envelopes", "Amp Envelopes"},
        {"12 3", ""},
        {"Delay/Line 4", "Delay"},
        {"", ""},
    };
    for (const auto& [module, domain] : names)
        EXPECT_EQ(presetDomainFromModuleName(module), domain) << module;
    const std::pair<const char*, const char*> shortNames[] = {
        {"ModEnv2", "Env"}, {"AmpEnv/x", "Env"}, {"LFO3", "LFO"}, {"ModEnvs", "ModEnvs"}};
    for (const auto& [module, domain] : shortNames)
        EXPECT_EQ(presetDomainFromModuleShortName(module), domain) << module;
    EXPECT_EQ(truncateAtSlash("Mod/Curve/2"), "Mod");
    EXPECT_EQ(truncateAtSlash("Mod"), "Mod");
}

TEST(PresetNaming, FirstRegistrationOfADomainWins)
{
    registerPresetDomainName("Env", "Envelope");
    registerPresetDomainName("Envs", "Envelope");
    // The second call for Envelope changes nothing, so the order of registration decides which
    // short name is kept.
    EXPECT_EQ(getRegisteredPresetDomainNames().at("Envelope"), "Env");
}

TEST(PresetNaming, FileNameTests)
{
    // Extensions are compared with case here, so Lead.QMP is no preset. isPresetFileExtension
    // ignores a leading "._", which is why isPresetFileName has to combine both tests.
    const std::tuple<const char*, bool, bool, bool> files[] = {
        // path, isNotDotUnderscoreFile, isQmpPresetFile, isPresetFileExtension
        {"/p/Lead.qmp", true, true, true},        {"/p/._Lead.qmp", false, false, true},
        {"/p/Lead.QMP", true, false, false},      {"/p/Lead.nksfx", true, false, true},
        {"/p/Lead.vstpreset", true, false, true}, {"/p/Lead.txt", true, false, false},
        {"/p/_.qmp", true, true, true},           {"", true, false, false},
        {"/p/Lead", true, false, false},
    };
    for (const auto& [path, notDotUnderscore, qmp, preset] : files)
    {
        EXPECT_EQ(isNotDotUnderscoreFile(path), notDotUnderscore) << path;
        EXPECT_EQ(isQmpPresetFile(path), qmp) << path;
        EXPECT_EQ(isPresetFileExtension(path), preset) << path;
    }
}

// The scan reads extensions and names from the bare file name; they must be what the paths give.
TEST(PresetNaming, FileNameTestsAgreeWithPaths)
{
    for (const char* name : {"Lead.qmp", "._Lead.qmp", "Lead.QMP", "a.b.vstpreset", ".qmp", "..qmp", "Lead.",
                             "Lead", "._", ".", "..", "Lead.nksf", "Pad.tfx.bak", "x.aupreset", ".._x.fxp"})
    {
        const boost::filesystem::path path = boost::filesystem::path("/p") / name;
        EXPECT_EQ(fileNameExtension(name), path.extension().string()) << name;
        EXPECT_EQ(fileNameStem(name), path.stem().string()) << name;
        EXPECT_EQ(isPresetFileName(name), isPresetFileExtension(path) && isNotDotUnderscoreFile(path))
            << name;
    }
}

TEST(BrowserPath, ElementsReadEitherSeparator)
{
    using ZQ_Presets::BrowserPath;
    EXPECT_EQ(BrowserPath("\\Local\\Pads"), BrowserPath("\\Local/Pads/"));
    EXPECT_FALSE(BrowserPath("\\Local\\Pads") == BrowserPath("\\Local\\pads"));
    EXPECT_TRUE(BrowserPath("\\Local\\Pads").isUnder(BrowserPath("\\Local")));
    // The bare "\" has no elements, so any path with elements lies under it.
    EXPECT_TRUE(BrowserPath("\\Local").isUnder(BrowserPath("\\")));
    EXPECT_FALSE(BrowserPath("\\Localised").isUnder(BrowserPath("\\Local")));
    // Joining adds a separator only where none stands yet, and a "/" in the added part becomes
    // "\".
    EXPECT_EQ(BrowserPath("\\").joined("Local/Pads").getText(), "\\Local\\Pads");
    EXPECT_EQ(BrowserPath("\\Local\\").joined("Pads").getText(), "\\Local\\Pads");
    // The remainder is rebuilt from its elements, so mixed separators come out as "\", and a path
    // has an empty remainder below itself.
    EXPECT_EQ(BrowserPath("\\Local/Pads\\Soft").remainderBelow(BrowserPath("\\Local")), "Pads\\Soft");
    EXPECT_EQ(BrowserPath("\\Local").remainderBelow(BrowserPath("\\Local")), "");
}
