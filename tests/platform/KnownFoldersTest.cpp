#include "platform/ZQ_Debugger.h"
#include "platform/ZQ_KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pthread.h>

namespace fs = std::filesystem;
using ZQ_Platform::KnownFolder;
using ZQ_Platform::knownFolder;

class KnownFoldersTest : public testing::Test
{
  protected:
    fs::path home = fs::temp_directory_path() / ("zq-home-" + std::to_string(::getpid()));
    void SetUp() override
    {
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR",
                                 "XDG_DOWNLOAD_DIR", "XDG_PUBLICSHARE_DIR"})
            unsetenv(name);
    }
    void TearDown() override { fs::remove_all(home); }
};

TEST_F(KnownFoldersTest, FallsBackToHomeSubfolders)
{
    EXPECT_EQ(knownFolder(KnownFolder::Desktop), home / "Desktop");
    EXPECT_EQ(knownFolder(KnownFolder::Documents), home / "Documents");
    EXPECT_EQ(knownFolder(KnownFolder::AppData), home / ".local" / "share");
    EXPECT_EQ(knownFolder(KnownFolder::Config), home / ".config");
    EXPECT_EQ(knownFolder(KnownFolder::Downloads), home / "Downloads");
    EXPECT_EQ(knownFolder(KnownFolder::PublicDocuments), home / "Public");
}

TEST_F(KnownFoldersTest, ReadsUserDirsFile)
{
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        << "XDG_DOCUMENTS_DIR=\"/data/docs\"\n"
        << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads2\"\n";
    EXPECT_EQ(knownFolder(KnownFolder::Desktop), home / "Schreibtisch");
    EXPECT_EQ(knownFolder(KnownFolder::Documents), fs::path("/data/docs"));
    EXPECT_EQ(knownFolder(KnownFolder::Downloads), home / "Downloads2");
}

TEST_F(KnownFoldersTest, NoHomeGivesNothing)
{
    unsetenv("HOME");
    EXPECT_FALSE(knownFolder(KnownFolder::Desktop).has_value());
}

TEST(DebuggerTest, ThreadNameIsTruncatedToKernelLimit)
{
    ZQ_Platform::setCurrentThreadName("com.q-vo.ZOF2.image-loader");
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    EXPECT_STREQ(name, "com.q-vo.ZOF2.i");
}
