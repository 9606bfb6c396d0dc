#include "PlatformTestFolder.h"
#include "platform/ZQ_Shell.h"
#include "support/RecordingAddressOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ShellTest : public PlatformTestFolder
{
  protected:
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    // A stand-in xdg-open that records its arguments one per line, then says so through a named pipe:
    // opening the pipe blocks it until the test reads, so it is still running when openFolder returns
    // unless openFolder waited for it, which would never end.
    void fakeOpener(int exitCode)
    {
        std::filesystem::create_directories(tmp / "bin");
        ASSERT_EQ(::mkfifo((tmp / "done").c_str(), 0600), 0);
        const auto script = tmp / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (tmp / "args").string() << "\"\necho > \"" << (tmp / "done").string()
                              << "\"\nexit " << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
        setenv("PATH", (tmp / "bin").c_str(), 1);
    }
    // The arguments the opener was started with, once it has written them.
    std::string openerArguments()
    {
        std::ifstream(tmp / "done").get();
        return read(tmp / "args");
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
    EXPECT_EQ(openerArguments(), folder.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ShellTest, RelativeFoldersBecomeAbsoluteSoTheyAreNoOptions)
{
    fakeOpener(0);
    EXPECT_EQ(ZQ_Platform::openFolder("--help"), 0);
    EXPECT_EQ(openerArguments(), (std::filesystem::current_path() / "--help").string() + "\n");
}

TEST_F(ShellTest, ReturnsOnceTheOpenerRunsAndReportsOnlyWhetherItStarted)
{
    fakeOpener(4);
    EXPECT_EQ(ZQ_Platform::openFolder(tmp), 0) << "the opener's own exit status is never waited for";
    EXPECT_EQ(openerArguments(), tmp.string() + "\n");
    setenv("PATH", (tmp / "nothing").c_str(), 1);
    EXPECT_EQ(ZQ_Platform::openFolder(tmp), 127);
}

TEST_F(ShellTest, AddressesGoToTheOpenerAsOneArgument)
{
    fakeOpener(0);
    const std::string address = "https://example.org/a b?x=1&y=$(id)";
    EXPECT_EQ(ZQ_Platform::openAddress(address), 0);
    EXPECT_EQ(openerArguments(), address + "\n");
}

TEST(AddressOpenerTest, AnInstalledOpenerTakesTheAddressesButNoOptions)
{
    RecordingAddressOpener recording;
    EXPECT_EQ(ZQ_Platform::openAddress("https://example.org"), 0);
    for (const char* address : {"-h", "--manual", ""})
        EXPECT_EQ(ZQ_Platform::openAddress(address), 127) << address;
    EXPECT_EQ(recording.opened, std::vector<std::string>{"https://example.org"});
}

TEST(AddressOpenerTest, AnInstalledOpenerTakesTheFoldersAsAbsolutePaths)
{
    RecordingAddressOpener recording;
    EXPECT_EQ(ZQ_Platform::openFolder("relative/folder"), 0);
    EXPECT_EQ(recording.opened, std::vector<std::string>{std::filesystem::absolute("relative/folder").string()});
}
