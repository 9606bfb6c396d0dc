#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_LogTesting.h"

#include "TempDesktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
size_t countOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// A desktop holding an old ZOF2.data.log, which the first message empties and takes.
class LogFileTest : public testing::Test
{
  protected:
    void SetUp() override { TempDesktop::writeFile(logPath(), "old content\n"); }
    std::filesystem::path logPath() const { return desktop_.folder() / "ZOF2.data.log"; }
    std::string logged() const { return TempDesktop::readFile(logPath()); }

    TempDesktop desktop_;
};
} // namespace

TEST_F(LogFileTest, LongMessageIsOneLineWithOneLineFeed)
{
    testing::internal::CaptureStderr();
    const std::string text(600, 'x');
    ZQ_STD::logPrintf("%s", text.c_str());
    const std::string lookup = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged(), text + "\n");
    EXPECT_NE(lookup.find("checking deskTopFile at: " + logPath().string()), std::string::npos);
    EXPECT_NE(lookup.find("deskTopFile found at: "), std::string::npos);
}

TEST_F(LogFileTest, EachMessageEndsInExactlyOneLineBreak)
{
    testing::internal::CaptureStderr();
    ZQ_STD::logPrintf("abc\r\n");
    ZQ_STD::logPrintf("%d%s", 1, "\n");
    ZQ_STD::logPrintf("");
    ZQ_STD::logPrintf("%s", std::string(502, 'y').c_str()); // ends exactly after a written-out line
    ZQ_STD::logPrintf("cr only\r");
    ZQ_STD::logPrintf("last");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged(), "abc\r\n1\n" + std::string(502, 'y') + "\ncr only\r\nlast\n");
}

TEST_F(LogFileTest, ConversionsOfTheWriter)
{
    testing::internal::CaptureStderr();
    alignas(16) const float four[4] = {1.5f, -2.0f, 0.125f, 1e6f};
    ZQ_STD::logPrintf("v=%v", four);
    ZQ_STD::logPrintf("%f %.1f %m %s", NAN, INFINITY, 60, static_cast<const char*>(nullptr));
    ZQ_STD::logPrintf("%.3f", 123456.5);
    ZQ_STD::logPrintf("%s", std::string(300, 'a').c_str());
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "%d";
    ZQ_STD::logPrintf(
        many.c_str(), -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000, -1000000000,
        -1000000000, -1000000000, -1000000000, -1000000000, -1000000000);
    testing::internal::GetCapturedStderr();
    std::string expectedMany;
    for (int i = 0; i < 60; ++i)
        expectedMany += "-1000000000";
    EXPECT_EQ(logged(), "test_Float BIGZAHL at 1000000.000000 - logging\n"
                        "v=1.50 -2.00 0.12 1000000.00\n"
                        "test_Float NaN at check logging\n"
                        "test_Float infinity at check logging\n"
                        "NaN inf C5 NULL\n"
                        "test_Float BIGZAHL at 123456.500000 - logging\n"
                        "123456.500\n" +
                            std::string(300, 'a') + "\n" + expectedMany + "\n");
}

TEST_F(LogFileTest, FormattedMessageIsLoggedAsLiteralText)
{
    testing::internal::CaptureStderr();
    ZQ_STD::logFormatted("Warning: {} missed key '{}' in config file.", "Set%d", "Key%s");
    ZQ_STD::logFormatted("broken {", "a", "b");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged(), "Warning: Set%d missed key 'Key%s' in config file.\nbroken {\n");
}

TEST_F(LogFileTest, MessagesAfterTheLimitAreDropped)
{
    testing::internal::CaptureStderr();
    ZQ_STD::logPrintf("first");
    ZQ_STD::LogTesting::setMessageCount(100000);
    ZQ_STD::logPrintf("message 100001");
    ZQ_STD::logPrintf("message 100002");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged(), "first\nmessage 100001\n");
}

TEST_F(LogFileTest, ConcurrentFirstMessagesLookUpOnce)
{
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([i] { ZQ_STD::logPrintf("thread %d", i); });
    for (std::thread& thread : threads)
        thread.join();
    const std::string lookup = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(lookup, "checking deskTopFile at:"), 1u);
    const std::string log = logged();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(countOf(log, "thread " + std::to_string(i) + "\n"), 1u) << i;
}

TEST(LogTest, MarkerFolderReceivesTheLogFile)
{
    TempDesktop desktop;
    std::filesystem::create_directory(desktop.folder() / "q-vo-log");
    testing::internal::CaptureStderr();
    ZQ_STD::logPrintf("into the folder %d", 7);
    const std::string lookup = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempDesktop::readFile(desktop.folder() / "q-vo-log" / "ZOF2.data.log"), "into the folder 7\n");
    EXPECT_NE(lookup.find("no deskTopFile found\n"), std::string::npos);
}

TEST(LogTest, WithoutFileOrMarkerLinesGoToTheDebuggerOutput)
{
    TempDesktop desktop;
    testing::internal::CaptureStderr();
    ZQ_STD::logPrintf("%s", std::string(600, 'x').c_str());
    ZQ_STD::logPrintf("abc\n");
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string lookup = "log path:'" + (desktop.folder() / "ZOF2.data.log").string() + "'\n" +
                               "checking deskTopFile at: " + (desktop.folder() / "ZOF2.data.log").string() +
                               "\n";
    EXPECT_EQ(output, lookup + std::string(600, 'x') + "\nabc\n\n");
    EXPECT_TRUE(std::filesystem::is_empty(desktop.folder())); // no file created anywhere
}

TEST(LogTest, WithoutADebuggerOnlyTheLogFileGetsTheLines)
{
    const std::string kept = std::getenv("ZOF2_DEBUG_LOG") ? std::getenv("ZOF2_DEBUG_LOG") : "";
    unsetenv("ZOF2_DEBUG_LOG");
    for (bool withFile : {false, true})
    {
        SCOPED_TRACE(withFile ? "log file on the desktop" : "no log file");
        TempDesktop desktop;
        if (withFile) TempDesktop::writeFile(desktop.folder() / "ZOF2.data.log", "");
        testing::internal::CaptureStderr();
        ZQ_STD::logPrintf("WRITING midiAssignFile");
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output, "") << "neither the line nor the log file's look-up";
        if (withFile)
        {
            EXPECT_EQ(TempDesktop::readFile(desktop.folder() / "ZOF2.data.log"), "WRITING midiAssignFile\n");
        }
    }
    setenv("ZOF2_DEBUG_LOG", kept.c_str(), 1);
}

TEST(LogTest, UnwritableLogFileLeavesTheDebuggerOutput)
{
    TempDesktop desktop;
    // A folder of the log file's name exists for reading but cannot be opened for writing, even by root.
    std::filesystem::create_directory(desktop.folder() / "ZOF2.data.log");
    testing::internal::CaptureStderr();
    ZQ_STD::logPrintf("to stderr");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("deskTopFile write protected\nto stderr\n"), std::string::npos);
}

TEST(LogTest, FloatClassification)
{
    TempDesktop desktop;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZQ_STD::test_Float(1.0f, "a"), 0);
    EXPECT_EQ(ZQ_STD::test_Float(-100000.0f, "a"), 0);
    EXPECT_EQ(ZQ_STD::test_Float(-INFINITY, "b"), 1);
    EXPECT_EQ(ZQ_STD::test_Float(NAN, "c"), 2);
    EXPECT_EQ(ZQ_STD::test_Float(-100001.0f, "d"), 3);
    EXPECT_EQ(ZQ_STD::test_Float(1e-40f, "e"), 0);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("test_Float infinity at check b\n"), std::string::npos);
    EXPECT_NE(output.find("test_Float NaN at check c\n"), std::string::npos);
    EXPECT_NE(output.find("test_Float BIGZAHL at -100001.000000 - d\n"), std::string::npos);
    EXPECT_NE(output.find("test_Float denormal at check e\n"), std::string::npos);
}
