/*
 * Checks the file operations: copying, moving, trashing, listing and revealing items, and the
 * helpers for permissions and paths. Each test builds a small tree below its temporary folder,
 * runs one operation and then looks at both source and target, since a refused operation must
 * leave both as they were. Some tests also capture stderr, because what is logged, or not logged,
 * is part of the expected behaviour.
 */
#include "TestFolder.h"
#include "foundation/ZQ_FilesystemSupport.h"

#include <boost/filesystem/fstream.hpp>

#include <sys/stat.h>

namespace fs = boost::filesystem;
using namespace ZQ_FilesystemSupport;

class FilesystemSupportTest : public TestFolder
{
  protected:
    static std::string read(const fs::path& file)
    {
        fs::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FilesystemSupportTest, CopiesAFolderTree)
{
    const fs::path source = tmp / "src";
    touch(source / "a.txt", "A");
    touch(source / "sub" / "deeper" / "b.txt", "B");
    fs::create_directories(source / "empty");
    // The link's target is relative, so the copy must carry the text "a.txt" itself and not a
    // resolved path into the source.
    fs::create_symlink("a.txt", source / "link");

    ASSERT_TRUE(copyRecursive(source, tmp / "dst"));
    EXPECT_EQ(read(tmp / "dst" / "a.txt"), "A");
    EXPECT_EQ(read(tmp / "dst" / "sub" / "deeper" / "b.txt"), "B");
    EXPECT_TRUE(fs::is_directory(tmp / "dst" / "empty"));
    EXPECT_TRUE(fs::is_symlink(tmp / "dst" / "link"));
    EXPECT_EQ(fs::read_symlink(tmp / "dst" / "link"), "a.txt");
}

TEST_F(FilesystemSupportTest, CopyRefusesAnExistingTargetOrMissingSource)
{
    touch(tmp / "src" / "a.txt");
    fs::create_directories(tmp / "dst");
    // Even an empty target folder is refused; the source is not merged into it.
    EXPECT_FALSE(copyRecursive(tmp / "src", tmp / "dst"));
    EXPECT_FALSE(fs::exists(tmp / "dst" / "a.txt"));
    EXPECT_FALSE(copyRecursive(tmp / "missing", tmp / "other"));
    EXPECT_TRUE(copyRecursive(tmp / "src" / "a.txt", tmp / "copy.txt"));
}

TEST_F(FilesystemSupportTest, CopyDoesNotFollowALinkCycle)
{
    fs::create_directories(tmp / "src");
    // The link points to its own folder, so a copy that followed it would descend into "loop"
    // again and again.
    fs::create_symlink(".", tmp / "src" / "loop");
    ASSERT_TRUE(copyRecursive(tmp / "src", tmp / "dst"));
    EXPECT_TRUE(fs::is_symlink(tmp / "dst" / "loop"));
}

TEST_F(FilesystemSupportTest, MoveRenamesAndRefusesOtherErrorsWithoutCopying)
{
    touch(tmp / "a" / "x.txt", "X");
    ASSERT_TRUE(move(tmp / "a", tmp / "b"));
    EXPECT_EQ(read(tmp / "b" / "x.txt"), "X");
    EXPECT_FALSE(fs::exists(tmp / "a"));

    touch(tmp / "full" / "y.txt");
    // The rename fails here for a reason other than different file systems, so no copy may start:
    // x.txt must not turn up in the target.
    EXPECT_FALSE(move(tmp / "b", tmp / "full")) << "a non-empty target folder";
    EXPECT_FALSE(fs::exists(tmp / "full" / "x.txt"));
    EXPECT_TRUE(fs::exists(tmp / "b" / "x.txt"));
}

TEST_F(FilesystemSupportTest, MoveNeverReplacesAnExistingTarget)
{
    // A plain POSIX rename would silently replace an existing file, or an empty folder when the
    // source is a folder, so the target has to be checked for separately.
    const struct
    {
        const char* what;
        const char* source;
        const char* target;
    } cases[] = {
        {"file onto file", "a.qmp", "b.qmp"},
        {"folder onto empty folder", "dir", "empty"},
        {"file onto folder", "a.qmp", "empty"},
    };
    for (const auto& c : cases)
    {
        // The whole tree is rebuilt for each case, so a wrong move in one cannot affect the next.
        fs::remove_all(tmp);
        touch(tmp / "a.qmp", "A");
        touch(tmp / "b.qmp", "B");
        touch(tmp / "dir" / "x.txt", "X");
        fs::create_directories(tmp / "empty");
        EXPECT_FALSE(move(tmp / c.source, tmp / c.target)) << c.what;
        EXPECT_TRUE(fs::exists(tmp / c.source)) << c.what;
        EXPECT_EQ(read(tmp / "b.qmp"), "B") << c.what;
        EXPECT_TRUE(fs::is_empty(tmp / "empty")) << c.what;
    }
}

TEST_F(FilesystemSupportTest, MoveAcrossFileSystemsCopiesAndRemoves)
{
    struct stat a
    {
    }, b{};
    // A rename works only within one file system. The device numbers must differ, or the test
    // would not reach the copying path.
    if (::stat(tmp.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "needs /dev/shm on another file system";
    const fs::path target = fs::path("/dev/shm") / tmp.filename();
    touch(tmp / "a" / "x.txt", "X");
    ASSERT_TRUE(move(tmp / "a", target));
    EXPECT_EQ(read(target / "x.txt"), "X");
    EXPECT_FALSE(fs::exists(tmp / "a"));
    // The target lies outside the temporary folder, so it is removed here.
    fs::remove_all(target);
}

TEST_F(FilesystemSupportTest, CreateDirectory)
{
    EXPECT_TRUE(createDirectory(tmp / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(tmp / "a" / "b" / "c"));
    // A folder that already exists counts as success; a file in its place is a failure, but one
    // that logs nothing.
    EXPECT_TRUE(createDirectory(tmp / "a"));
    touch(tmp / "file");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(createDirectory(tmp / "file"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FilesystemSupportTest, MakeWritableAddsOwnerWrite)
{
    fs::create_directories(tmp / "ro");
    // The mode goes from 0540 to 0740: only the owner's write bit is added and the group's read
    // bit stays.
    fs::permissions(tmp / "ro", fs::owner_read | fs::owner_exe | fs::group_read);
    EXPECT_TRUE(makeWritable(tmp / "ro"));
    EXPECT_EQ(fs::status(tmp / "ro").permissions() & 0777, fs::owner_all | fs::group_read);
    // A missing path has nothing to change and counts as success.
    EXPECT_TRUE(makeWritable(tmp / "missing"));
}

TEST_F(FilesystemSupportTest, PermissionsToString)
{
    // The owner's three bits collapse into one name, while partial sets are listed bit by bit,
    // each name followed by a blank.
    EXPECT_EQ(permissionsToString(0755), "owner_all group_read group_exe others_read others_exe ");
    EXPECT_EQ(permissionsToString(0), "no_perms");
    EXPECT_EQ(permissionsToString(0xFFFF), "perms_not_known");
    EXPECT_EQ(permissionsToString(0640 | 01000 | 040000),
              "owner_read owner_write group_read symlink_perms sticky_bit ");
}

TEST_F(FilesystemSupportTest, MoveToRecycleBinUsesTheTrash)
{
    touch(tmp / "Old Preset.qmp", "state");
    // The second file has the same name in another folder, to force a clash in the trash.
    touch(tmp / "again" / "Old Preset.qmp", "second");
    ASSERT_TRUE(moveToRecycleBin(tmp / "Old Preset.qmp"));
    ASSERT_TRUE(moveToRecycleBin(tmp / "again" / "Old Preset.qmp"));
    const fs::path trash = tmp / "home" / ".local" / "share" / "Trash";
    EXPECT_FALSE(fs::exists(tmp / "Old Preset.qmp"));
    EXPECT_EQ(read(trash / "files" / "Old Preset.qmp"), "state");
    // The number goes behind the whole name, extension included.
    EXPECT_EQ(read(trash / "files" / "Old Preset.qmp.2"), "second");
    const std::string info = read(trash / "info" / "Old Preset.qmp.trashinfo");
    // rfind with position 0 tests only the beginning, because the deletion date differs on each
    // run. The blank in the path is stored as %20.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + tmp.string() + "/Old%20Preset.qmp\nDeletionDate=", 0), 0u)
        << info;
    EXPECT_FALSE(moveToRecycleBin(tmp / "missing"));
}

TEST_F(FilesystemSupportTest, SplitFirstElement)
{
    // A trailing slash adds no element: "a/" leaves an empty rest and "a/b/" leaves "b". For an
    // absolute path the root is the first element.
    struct Case
    {
        const char *path, *first, *rest;
    } cases[] = {{"a/b/c", "a", "b/c"}, {"a", "a", ""}, {"a/", "a", ""},
                 {"a/b/", "a", "b"},    {"", "", ""},   {"/x/y", "/", "x/y"}};
    for (const auto& c : cases)
    {
        auto [first, rest] = splitFirstElement(c.path);
        EXPECT_EQ(first, fs::path(c.first)) << c.path;
        EXPECT_EQ(rest, fs::path(c.rest)) << c.path;
    }
}

TEST_F(FilesystemSupportTest, PathsOnSameVolume)
{
    touch(tmp / "a");
    touch(tmp / "b" / "c");
    EXPECT_EQ(pathsOnSameVolume(tmp / "a", tmp / "b" / "c"), true);
    EXPECT_EQ(pathsOnSameVolume(tmp / "a", "/proc/self"), false);
    // No answer is different from false: with a missing path the volumes cannot be compared.
    EXPECT_EQ(pathsOnSameVolume(tmp / "a", tmp / "missing"), std::nullopt);
}

TEST_F(FilesystemSupportTest, ListAndCountEntries)
{
    EXPECT_TRUE(listDirectory(tmp / "missing").empty());
    EXPECT_EQ(countFiles(tmp / "missing"), 0u);
    touch(tmp / "d" / "b.txt");
    touch(tmp / "d" / "a.txt");
    fs::create_directories(tmp / "d" / "c");
    fs::create_symlink("a.txt", tmp / "d" / "link");
    touch(tmp / "d" / ".hidden");
    // The list is sorted although b.txt was created before a.txt, and the hidden file is left out.
    const std::vector<fs::path> expected{tmp / "d" / "a.txt", tmp / "d" / "b.txt", tmp / "d" / "c",
                                         tmp / "d" / "link"};
    EXPECT_EQ(listDirectory(tmp / "d"), expected);
    // Of the four listed entries the folder "c" does not count, but the link does.
    EXPECT_EQ(countFiles(tmp / "d"), 3u);
}

TEST_F(FilesystemSupportTest, LogWithPath)
{
    testing::internal::CaptureStderr();
    logWithPath("opened {} now", "/x/y");
    // The unclosed brace makes the pattern invalid; it must be logged as it stands instead of
    // failing.
    logWithPath("broken {", "/x/y");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("opened /x/y now"), std::string::npos);
    EXPECT_NE(log.find("broken {"), std::string::npos);
}

TEST_F(FilesystemSupportTest, RevealOpensTheFolderThatHoldsTheItem)
{
    // The environment belongs to the whole process, so PATH is put back at the end for later
    // tests.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The opener runs detached; it says through the named pipe when it has written what it was given.
    ASSERT_EQ(::mkfifo((tmp / "done").c_str(), 0600), 0);
    touch(tmp / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (tmp / "opened").string() +
                                        "\"\necho > \"" + (tmp / "done").string() + "\"\n");
    fs::permissions(tmp / "bin" / "xdg-open", fs::owner_all);
    setenv("PATH", (tmp / "bin").c_str(), 1);
    touch(tmp / "presets" / "My Preset.qmp");

    EXPECT_TRUE(revealInExplorer(tmp / "presets" / "My Preset.qmp"));
    // Opening the pipe blocks until the script opens its end, and get() waits for the byte, so
    // "opened" is complete when it is read next.
    std::ifstream((tmp / "done").string()).get();
    EXPECT_EQ(read(tmp / "opened"), (tmp / "presets").string());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(revealInExplorer(tmp / "missing"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not create item id list."),
              std::string::npos);
    setenv("PATH", savedPath.c_str(), 1);
}
