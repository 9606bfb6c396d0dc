// A host loads a bundle from its plug-in folder; the instance must find the data folder built beside
// it, or preferences, MIDI assignments and MIDI programs are silently off. What the user writes is in
// the user's library, which a product gets only when its data folder is found.
#include "HostRunner.h"
#include "support/BuildPaths.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

TEST_F(HostEndToEnd, EachBundleFindsTheDataFolderBesideItAndTheUsersLibrary)
{
    const std::string support = (userLibrary() / "Support").string();
    for (const char* format : {"clap", "vst3", "vst2"})
    {
        HostRun run = runHost({"info", "--format", format});
        ASSERT_EQ(run.exitCode, 0) << format;
        EXPECT_NE(run.err.find("publicparams path: " + support), std::string::npos) << format;
        EXPECT_EQ(run.err.find("Could not get App Support Dir"), std::string::npos) << format;
    }
}

namespace
{
void setVariable(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
} // namespace

TEST_F(HostEndToEnd, AReadOnlyInstallIsLeftAsItWasAndTheTerminalStaysQuiet)
{
    const fs::path install = folder / "install", home = folder / "home";
    fs::create_directories(install / "ZOF2.data" / "Data");
    fs::create_directories(install / "ZOF2.data" / "Support");
    std::ofstream(install / "ZOF2.data" / "Support" / "com.q-vo.ZOF2.midiassign.txt")
        << "1:20=none, normal, 0, Encoder127, No //no parameter\n";
    fs::copy_file(zqBuiltClapBundle(), install / "ZOF2.clap");
    fs::copy(zqBuiltVst3Bundle(), install / "ZOF2.vst3", fs::copy_options::recursive);
    fs::copy_file(zqBuiltVst2Plugin(), install / "ZOF2.so");
    const std::string saved[] = {std::getenv("HOME") ? std::getenv("HOME") : "",
                                 std::getenv("ZOF2_DEBUG_LOG") ? std::getenv("ZOF2_DEBUG_LOG") : ""};
    setVariable("HOME", home.c_str());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR"})
        unsetenv(name);
    const std::string before = folderSnapshot(install);
    {
        ReadOnlyFolder locked(install);
        if (!locked.ready()) GTEST_SKIP() << locked.reason;
        const std::string lockedBefore = folderSnapshot(install);
        const std::pair<const char*, const char*> plugins[] = {
            {"clap", "ZOF2.clap"}, {"vst3", "ZOF2.vst3"}, {"vst2", "ZOF2.so"}};
        for (const auto& [format, file] : plugins)
        {
            SCOPED_TRACE(format);
            const std::string plugin = (install / file).string();
            unsetenv("ZOF2_DEBUG_LOG");
            HostRun quiet = runHost({"info", "--format", format, "--plugin", plugin});
            ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
            for (const char* line : {"loadPreferences()", "log path:", "checking deskTopFile at:"})
                EXPECT_EQ(quiet.err.find(line), std::string::npos) << line << " in " << quiet.err;

            setenv("ZOF2_DEBUG_LOG", "1", 1);
            HostRun logged = runHost({"info", "--format", format, "--plugin", plugin});
            ASSERT_EQ(logged.exitCode, 0) << logged.err;
            EXPECT_NE(logged.err.find("loadPreferences()"), std::string::npos)
                << "the log is there when asked";
            EXPECT_NE(logged.err.find("home/.config/ZOF2.data/Support"), std::string::npos)
                << "the user's library is used";
            EXPECT_EQ(logged.err.find("Failed to fix permissions"), std::string::npos) << logged.err;
        }
        EXPECT_EQ(folderSnapshot(install), lockedBefore);
        EXPECT_NE(readText(home / ".config" / "ZOF2.data" / "Support" / "com.q-vo.ZOF2.midiassign.txt")
                      .find("1:20=none, normal, 0, Encoder127, No //no parameter\n"),
                  std::string::npos)
            << "the earlier version's assignments are read into the user's library";
    }
    setVariable("HOME", saved[0].empty() ? nullptr : saved[0].c_str());
    setVariable("ZOF2_DEBUG_LOG", saved[1].empty() ? nullptr : saved[1].c_str());
    EXPECT_EQ(folderSnapshot(install), before);
}
