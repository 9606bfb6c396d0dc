/*
 * Checks that a file's content is replaced either completely or not at all. The tests write
 * through replaceFileContent, then look at the result code, the bytes on disk, the inode and the
 * folder's entries. Failures are provoked with a read-only folder and with a file system too small
 * for the new content.
 */
#include "TestFolder.h"
#include "foundation/ZQ_FileReplace.h"
#include "support/ReadOnlyFolder.h"

#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
using ZQ_STD::replaceFileContent;
using ZQ_STD::ReplaceResult;

class FileReplaceTest : public TestFolder
{
  protected:
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file.native(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Equal inode numbers before and after a call show that the same file is still in place, which
    // comparing the bytes could not tell.
    static ino_t inode(const fs::path& file)
    {
        struct stat status
        {
        };
        ::stat(file.c_str(), &status);
        return status.st_ino;
    }
    // The folder holds nothing but the file: no temporary file was left behind.
    static void expectOnlyFile(const fs::path& folder, const fs::path& file)
    {
        std::vector<fs::path> entries(fs::directory_iterator(folder), fs::directory_iterator{});
        EXPECT_EQ(entries, std::vector<fs::path>{file});
    }
};

TEST_F(FileReplaceTest, ReplacesTheWholeFileAndLeavesAnEqualOneAlone)
{
    const fs::path folder = tmp / "out", file = folder / "settings.txt";
    fs::create_directories(folder);
    EXPECT_EQ(replaceFileContent(file, "first version, rather long\n"), ReplaceResult::Written);
    EXPECT_EQ(replaceFileContent(file, "second\n"), ReplaceResult::Written);
    EXPECT_EQ(read(file), "second\n");
    expectOnlyFile(folder, file);

    const ino_t before = inode(file);
    EXPECT_EQ(replaceFileContent(file, "second\n"), ReplaceResult::Written);
    EXPECT_EQ(inode(file), before) << "equal content is not written again";
    // "second!" and "second\n" are both 7 bytes long, so a comparison of sizes alone would miss
    // the change.
    EXPECT_EQ(replaceFileContent(file, "second!"), ReplaceResult::Written);
    EXPECT_NE(inode(file), before) << "same size, other bytes";
}

TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileWhole)
{
    const std::string old = "key=value\n" + std::string(1000, 'o') + "\n";
    // 1 MiB cannot fit the 64 KiB file system, while the 1011 old bytes can.
    const std::string large(1 << 20, 'n');
    // With equal content the read-only folder still gives Written, since nothing has to be opened
    // for writing.
    struct Case
    {
        const char* name;
        std::string bytes;
        bool fullDisk;
        ReplaceResult expected;
    } cases[] = {
        {"read-only folder", "new\n", false, ReplaceResult::CannotOpen},
        {"read-only folder, equal content", old, false, ReplaceResult::Written},
        {"disk full", large, true, ReplaceResult::WriteFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = tmp / "out", file = folder / "settings.txt";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::optional<SmallFileSystem> small;
        if (c.fullDisk)
        {
            small.emplace(folder, 64 * 1024);
            if (!small->ready()) GTEST_SKIP() << small->reason;
        }
        // The old file goes in after the small file system is set up, so that it lies on it, and
        // before the folder is locked, which would refuse it.
        touch(file, old);
        std::optional<ReadOnlyFolder> locked;
        if (!c.fullDisk)
        {
            locked.emplace(folder);
            if (!locked->ready()) GTEST_SKIP() << locked->reason;
        }
        EXPECT_EQ(replaceFileContent(file, c.bytes), c.expected);
        EXPECT_EQ(read(file), old);
        expectOnlyFile(folder, file);
    }
}
