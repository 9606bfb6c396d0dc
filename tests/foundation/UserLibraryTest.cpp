// What the user writes lives in one library of the user's, "$XDG_CONFIG_HOME/<folder name>.data", whichever
// install finds it; the install's data folder keeps what ships. A library an earlier version kept in an
// install is taken into the user's once: moved where the install may be written, else copied.
#include "TestFolder.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_UserLibrary.h"
#include "platform/ZQ_Shortcut.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyFolder.h"

#include <boost/filesystem/fstream.hpp>

#include <iterator>

namespace fs = boost::filesystem;
using namespace ZQ_FolderKind;

class UserLibraryTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        user = tmp / "home" / ".config" / "ZOF2.data";
    }

    static std::optional<fs::path> find(int kind, int domain = 1, int mode = ZQ_FolderMode::Create)
    {
        return SFindDirectory(kind, domain, "q-vo", "ZOF2", "ZOF2", mode);
    }
    static std::string text(const fs::path& file)
    {
        fs::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The library an earlier version kept in the install, beside what the install ships.
    static void earlierLibrary(const fs::path& data)
    {
        touch(data / "Data" / "Scripts" / "ZOF2.txt", "script");
        touch(data / "Presets" / "ZOF2" / "Echoes" / "Dub Siren.qmp", "factory");
        touch(data / "Presets" / "ZOF2" / "MIDI Programs" / "001 Lead.qmp", "program");
        touch(data / "Support" / "com.q-vo.ZOF2.Preferences.txt", "preferences");
        touch(data / "Support" / "com.q-vo.ZOF2.midiassign.txt", "assigns");
        touch(data / "UserPresets" / "ZOF2" / "Mine.qmp", "mine");
        touch(data / "UserPresets" / "ZOF2" / "Bank" / "Deep.qmp", "deep");
        touch(data / "PresetDatabase" / "ZOF2_Presets.presetsdb", "database");
        touch(data / "PresetDatabase" / "ZOF2_Presets.tagsdb", "tags");
        touch(data / "Modules" / "LFO" / "Wobble.qmp", "module");
        touch(data / "Tunefiles" / "Just.tun", "tuning");
    }
    // Where each file of earlierLibrary belongs in the user's library, with its bytes.
    void expectTheUsersLibraryHoldsIt() const
    {
        const std::pair<const char*, const char*> files[] = {
            {"UserPresets/ZOF2/MIDI Programs/001 Lead.qmp", "program"},
            {"Support/com.q-vo.ZOF2.Preferences.txt", "preferences"},
            {"Support/com.q-vo.ZOF2.midiassign.txt", "assigns"},
            {"UserPresets/ZOF2/Mine.qmp", "mine"},
            {"UserPresets/ZOF2/Bank/Deep.qmp", "deep"},
            {"PresetDatabase/ZOF2_Presets.presetsdb", "database"},
            {"PresetDatabase/ZOF2_Presets.tagsdb", "tags"},
            {"Modules/LFO/Wobble.qmp", "module"},
            {"Tunefiles/Just.tun", "tuning"},
        };
        for (const auto& [file, bytes] : files)
        {
            EXPECT_TRUE(fs::is_regular_file(user / file)) << file;
            EXPECT_EQ(text(user / file), bytes) << file;
        }
    }

    fs::path user;
};

TEST_F(UserLibraryTest, EveryFolderTheUserWritesIsInTheUsersLibraryAndTheInstallKeepsWhatShips)
{
    const fs::path data = makeDataFolder(lib);
    struct Case
    {
        int kind, domain;
        const char* place;
    } users[] = {
        {Presets, 0, "UserPresets/ZOF2"},
        {ModuleData, 0, "Modules"},
        {NksPresets, 0, "NKS/ZOF2"},
        {MetaAssignments, 0, "MetaAssignment"},
        {TuningFiles, 0, "Tunefiles"},
        {ControllerMaps, 0, "CCMaps"},
        {SupportFiles, 1, "Support"},
        {SupportFiles, 0, "Support"},
        {Documentation, 0, "Documentation"},
        {PresetDatabase, 0, "PresetDatabase"},
        {Wavetables, 1, "Wavetables"},
        {NksPreviews, 0, "NKS/ZOF2/.previews"},
        {Backups, 1, "Backups"},
        {Receipts, 1, "Receipts"},
        {Themes, 0, "Support/Themes"},
        {MidiPrograms, 1, "UserPresets/ZOF2/MIDI Programs"},
        {MidiPrograms, 0, "UserPresets/ZOF2/MIDI Programs"},
    };
    for (const Case& c : users)
    {
        EXPECT_EQ(find(c.kind, c.domain), user / c.place) << "kind " << c.kind;
        EXPECT_TRUE(fs::is_directory(user / c.place)) << "kind " << c.kind;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1)
        << "nothing of the user's is made in the install";

    const Case shipped[] = {
        {DataFiles, 0, "Data"}, {Presets, 1, "Presets/ZOF2"}, {Localisation, 0, "Locale"}};
    for (const Case& c : shipped)
        EXPECT_EQ(find(c.kind, c.domain, ZQ_FolderMode::PathOnly), data / c.place) << "kind " << c.kind;

    const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};
    EXPECT_EQ(findWritableDirectory(SupportFiles, 0, names), user / "Support");
    EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Read),
              user / "Support/settings.txt");
    EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Write),
              user / "Support/settings.txt");
}

TEST_F(UserLibraryTest, TheUsersLibraryBelongsToAnInstalledProduct)
{
    EXPECT_FALSE(find(SupportFiles)) << "without a data folder";
    EXPECT_FALSE(fs::exists(user));
    makeDataFolder(lib);
    EXPECT_FALSE(SFindDirectory(SupportFiles, 1, "q-vo", "", "ZOF2", 0)) << "without a folder name";
    EXPECT_EQ(find(SupportFiles, 1, ZQ_FolderMode::PathOnly), user / "Support");
    EXPECT_FALSE(find(SupportFiles, 1, ZQ_FolderMode::WhenExisting));
    EXPECT_FALSE(fs::exists(user)) << "a look creates nothing";
}

TEST_F(UserLibraryTest, AnEarlierLibraryInAWritableInstallMovesIntoTheUsersLibrary)
{
    const fs::path data = makeDataFolder(lib);
    earlierLibrary(data);
    ASSERT_EQ(find(SupportFiles), user / "Support");
    expectTheUsersLibraryHoldsIt();
    for (const char* gone :
         {"Support", "UserPresets", "PresetDatabase", "Modules", "Tunefiles", "Presets/ZOF2/MIDI Programs"})
        EXPECT_FALSE(fs::exists(data / gone)) << gone << " is left in the install";
    EXPECT_EQ(text(data / "Data/Scripts/ZOF2.txt"), "script");
    EXPECT_EQ(text(data / "Presets/ZOF2/Echoes/Dub Siren.qmp"), "factory");
    EXPECT_FALSE(fs::exists(user / "Data"));
    EXPECT_FALSE(fs::exists(user / "Presets"));
}

TEST_F(UserLibraryTest, AnEarlierLibraryInAReadOnlyInstallIsReadOnceAndTheInstallKeepsItsBytes)
{
    const fs::path data = makeDataFolder(lib);
    earlierLibrary(data);
    const std::string before = folderSnapshot(data);
    {
        ReadOnlyFolder locked(data);
        if (!locked.ready()) GTEST_SKIP() << locked.reason;
        ASSERT_EQ(find(PresetDatabase, 0), user / "PresetDatabase");
        expectTheUsersLibraryHoldsIt();
        // The copies are the user's to change.
        boost::filesystem::ofstream(user / "Support/com.q-vo.ZOF2.Preferences.txt") << "changed";
        EXPECT_EQ(text(user / "Support/com.q-vo.ZOF2.Preferences.txt"), "changed");

        // What the user then removes stays removed: the install is read once, not at every start.
        fs::remove(user / "UserPresets/ZOF2/Mine.qmp");
        ZQ_UserLibrary::takeEarlierLibrary(data, user);
        EXPECT_FALSE(fs::exists(user / "UserPresets/ZOF2/Mine.qmp"));
        EXPECT_EQ(text(user / "Support/com.q-vo.ZOF2.Preferences.txt"), "changed");
    }
    EXPECT_EQ(folderSnapshot(data), before);
}

TEST_F(UserLibraryTest, WhatBothHoldIsKeptTwiceAndNothingIsLost)
{
    const fs::path data = makeDataFolder(lib);
    touch(user / "Support/com.q-vo.ZOF2.Preferences.txt", "the user's");
    touch(user / "UserPresets/ZOF2/Pad.qmp", "the user's pad");
    touch(user / "UserPresets/ZOF2/Same.qmp", "same");
    touch(user / "PresetDatabase/ZOF2_Presets.presetsdb", "the user's database");
    touch(data / "Support/com.q-vo.ZOF2.Preferences.txt", "the install's");
    touch(data / "Support/com.q-vo.ZOF2.midiassign.txt", "assigns");
    touch(data / "UserPresets/ZOF2/Pad.qmp", "the install's pad");
    touch(data / "UserPresets/ZOF2/Pad 2.qmp", "another pad");
    touch(data / "UserPresets/ZOF2/Same.qmp", "same");
    touch(data / "PresetDatabase/ZOF2_Presets.presetsdb", "the install's database");
    touch(data / "PresetDatabase/ZOF2_Presets.presetsdb-wal", "its log");

    ZQ_UserLibrary::takeEarlierLibrary(data, user);
    // Settings and the database the user has are theirs; the install's stay where they are.
    EXPECT_EQ(text(user / "Support/com.q-vo.ZOF2.Preferences.txt"), "the user's");
    EXPECT_EQ(text(data / "Support/com.q-vo.ZOF2.Preferences.txt"), "the install's");
    EXPECT_EQ(text(user / "Support/com.q-vo.ZOF2.midiassign.txt"), "assigns");
    EXPECT_EQ(text(user / "PresetDatabase/ZOF2_Presets.presetsdb"), "the user's database");
    EXPECT_FALSE(fs::exists(user / "PresetDatabase/ZOF2_Presets.presetsdb-wal"));
    EXPECT_EQ(text(data / "PresetDatabase/ZOF2_Presets.presetsdb"), "the install's database");
    EXPECT_EQ(text(data / "PresetDatabase/ZOF2_Presets.presetsdb-wal"), "its log");
    // A preset of the same name and other bytes comes in under a free name.
    EXPECT_EQ(text(user / "UserPresets/ZOF2/Pad.qmp"), "the user's pad");
    EXPECT_EQ(text(user / "UserPresets/ZOF2/Pad 2.qmp"), "another pad");
    EXPECT_EQ(text(user / "UserPresets/ZOF2/Pad 3.qmp"), "the install's pad");
    EXPECT_EQ(text(user / "UserPresets/ZOF2/Same.qmp"), "same");
    EXPECT_FALSE(fs::exists(data / "UserPresets")) << "every preset has its place in the user's library";
}

TEST_F(UserLibraryTest, AFolderTheInstallLinkedElsewhereStaysLinked)
{
    const fs::path data = makeDataFolder(lib);
    const fs::path elsewhere = tmp / "disk" / "My Presets";
    touch(elsewhere / "Far.qmp", "far");
    fs::create_directories(data / "UserPresets");
    std::error_code error;
    ASSERT_TRUE(
        ZQ_Platform::createShortcut(elsewhere.native(), (data / "UserPresets" / "ZOF2").native(), error));
    EXPECT_EQ(find(Presets, 0), elsewhere);
    EXPECT_EQ(text(user / "UserPresets/ZOF2/Far.qmp"), "far");
    EXPECT_EQ(text(elsewhere / "Far.qmp"), "far");
}

TEST_F(UserLibraryTest, EveryInstallOfTheProductSharesTheOneLibrary)
{
    const fs::path clap = makeDataFolder(tmp / "clap"), vst3 = makeDataFolder(tmp / "vst3");
    touch(clap / "UserPresets/ZOF2/From Clap.qmp", "clap");
    touch(vst3 / "UserPresets/ZOF2/From Vst3.qmp", "vst3");
    touch(tmp / "clap" / "ZOF2.clap");
    touch(tmp / "vst3" / "ZOF2.so");
    ZQ_Platform::setModuleFile((tmp / "clap" / "ZOF2.clap").native());
    EXPECT_EQ(find(Presets, 0), user / "UserPresets/ZOF2");
    ZQ_Platform::setModuleFile((tmp / "vst3" / "ZOF2.so").native());
    EXPECT_EQ(find(Presets, 0), user / "UserPresets/ZOF2");
    EXPECT_EQ(text(user / "UserPresets/ZOF2/From Clap.qmp"), "clap");
    EXPECT_EQ(text(user / "UserPresets/ZOF2/From Vst3.qmp"), "vst3");
}
