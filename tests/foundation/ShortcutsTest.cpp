#include "TestFolder.h"
#include "foundation/ZQ_Shortcuts.h"
#include "support/ReadOnlyFolder.h"

#include <unistd.h>

namespace fs = boost::filesystem;
using namespace ZQ_FilesystemSupport;

class ShortcutsTest : public TestFolder
{
};

TEST_F(ShortcutsTest, ResolveLink)
{
    fs::create_directories(tmp / "folder");
    touch(tmp / "file.txt");
    fs::create_symlink("folder", tmp / "toFolder");
    fs::create_symlink(tmp / "file.txt", tmp / "toFile");
    fs::create_symlink(tmp / "gone", tmp / "dangling");

    struct Case
    {
        const char* name;
        bool found, resolved, directory;
    } cases[] = {{"toFolder", true, true, true},
                 {"toFile", true, true, false},
                 {"dangling", false, false, false},
                 {"file.txt", false, false, false},
                 {"folder", false, false, true}};
    for (const auto& c : cases)
    {
        bool resolved = !c.resolved, directory = !c.directory;
        auto target = resolveLink(tmp / c.name, resolved, directory);
        EXPECT_EQ(target.has_value(), c.found) << c.name;
        EXPECT_EQ(resolved, c.resolved) << c.name;
        EXPECT_EQ(directory, c.directory) << c.name;
    }
    bool resolved = false, directory = false;
    EXPECT_EQ(resolveLink(tmp / "toFolder", resolved, directory), tmp / "folder");
}

TEST_F(ShortcutsTest, ReadShortcutTargetIsQuietAndNeedsAnExistingTarget)
{
    fs::create_directories(tmp / "folder");
    fs::create_symlink("folder", tmp / "toFolder");
    fs::create_symlink(tmp / "gone", tmp / "dangling");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readShortcutTarget(tmp / "toFolder"), tmp / "folder");
    EXPECT_FALSE(readShortcutTarget(tmp / "dangling"));
    EXPECT_FALSE(readShortcutTarget(tmp / "folder"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ShortcutsTest, CheckWritePermissionsTestsTheNearestExistingFolder)
{
    EXPECT_TRUE(checkWritePermissions(tmp / "not" / "yet" / "there.txt"));
    EXPECT_FALSE(checkWritePermissions("relative-missing/a/b"));
    fs::create_directories(tmp / "locked");
    ReadOnlyFolder locked(tmp / "locked", 0500);
    if (!locked.ready()) GTEST_SKIP() << locked.reason;
    EXPECT_FALSE(checkWritePermissions(tmp / "locked" / "a" / "b"));
    EXPECT_FALSE(checkWritePermissions(tmp / "locked"));
    EXPECT_TRUE(checkWritePermissions(tmp / "beside"));
}

TEST_F(ShortcutsTest, ResolveShortcutTextGivesTheStoredTarget)
{
    fs::create_symlink(tmp / "gone", tmp / "dangling");
    EXPECT_EQ(resolveShortcutText(tmp / "dangling"), (tmp / "gone").string());
    touch(tmp / "plain");
    EXPECT_EQ(resolveShortcutText(tmp / "plain"), "");
    fs::create_symlink(fs::path("/") / std::string(300, 'x'), tmp / "long");
    EXPECT_EQ(resolveShortcutText(tmp / "long"), "") << "longer than 259 bytes";
}
