#include "PlatformTestFolder.h"
#include "platform/ZQ_Shell.h"

#include <sys/stat.h>

class ShellTest : public PlatformTestFolder
{
  protected:
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    // A stand-in xdg-open that records its arguments one per line.
    void fakeOpener(int exitCode)
    {
        std::filesystem::create_directories(tmp / "bin");
        const auto script = tmp / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (tmp / "args").string() << "\"\nexit " << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
        setenv("PATH", (tmp / "bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        PlatformTestFolder::TearDown();
    }
};

TEST_F(ShellTest, PassesTheFolderAsOneArgumentWithoutAShell)
{
    fakeOpener(0);
    const auto folder = tmp / "a b; touch $(echo pwned) `x`";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(ZQ_Platform::openFolder(folder), 0);
    EXPECT_EQ(read(tmp / "args"), folder.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ShellTest, RelativeFoldersBecomeAbsoluteSoTheyAreNoOptions)
{
    fakeOpener(0);
    EXPECT_EQ(ZQ_Platform::openFolder("--help"), 0);
    EXPECT_EQ(read(tmp / "args"), (std::filesystem::current_path() / "--help").string() + "\n");
}

TEST_F(ShellTest, ReportsFailure)
{
    fakeOpener(4);
    EXPECT_EQ(ZQ_Platform::openFolder(tmp), 4);
    setenv("PATH", (tmp / "nothing").c_str(), 1);
    EXPECT_EQ(ZQ_Platform::openFolder(tmp), 127);
}
