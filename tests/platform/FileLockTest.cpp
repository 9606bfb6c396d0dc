#include "platform/ZQ_FileLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

class FileLockTest : public testing::Test
{
  protected:
    fs::path folder;
    fs::path path;
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zq-lock-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        path = folder / "db.lock";
    }
    void TearDown() override { fs::remove_all(folder); }
};
} // namespace

TEST_F(FileLockTest, TwoHoldersInOneProcessExcludeEachOther)
{
    auto first = std::make_unique<ZQ_FileLock>(path);
    ZQ_FileLock second(path);
    EXPECT_FALSE(first->isHeld());
    EXPECT_TRUE(first->lock());
    EXPECT_TRUE(first->isHeld());
    EXPECT_FALSE(first->lock()) << "a held lock is not taken twice";
    EXPECT_FALSE(second.lock());
    EXPECT_FALSE(second.isHeld());
    first.reset();
    EXPECT_FALSE(fs::exists(path)) << "the holder removes its file";
    EXPECT_TRUE(second.lock());
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(FileLockTest, AnotherProcessIsRefusedWithoutWaiting)
{
    ZQ_FileLock held(path);
    ASSERT_TRUE(held.lock());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ZQ_FileLock other(path);
        _exit(other.lock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileLockTest, AnUnwritableFolderRefusesTheLock)
{
    ZQ_FileLock lock(folder / "missing" / "db.lock");
    EXPECT_FALSE(lock.lock());
    EXPECT_FALSE(lock.isHeld());
}
