/*
 * Checks how names for new files are found, cleaned and opened. The tests create empty files in a
 * temporary folder to mark names as taken, then ask for a path and compare it with the expected
 * free one. Each test therefore depends on what it touched before.
 */
#include "TestFolder.h"
#include "foundation/ZQ_FileNames.h"

#include <limits>

namespace fs = boost::filesystem;
using namespace ZQ_STD;

class FileNamesTest : public TestFolder
{
  protected:
    // The default length is the largest size_t, so a name is shortened only where a test passes
    // its own limit.
    fs::path numbered(const std::string& name, const std::string& suffix = "",
                      size_t maxLength = std::numeric_limits<size_t>::max())
    {
        return uniqueNumberedPath(tmp, name, maxLength, suffix);
    }
};

TEST_F(FileNamesTest, NumberedPathCountsOnFromFreeNumbers)
{
    // "Init" itself is free, yet a name without a number gets one, counting from 2.
    touch(tmp / "Init 2");
    EXPECT_EQ(numbered("Init"), tmp / "Init 3");

    // A free number is returned unchanged; when taken, 007 becomes 008 and keeps its zeros.
    EXPECT_EQ(numbered("Bass 007"), tmp / "Bass 007");
    touch(tmp / "Bass 007");
    EXPECT_EQ(numbered("Bass 007"), tmp / "Bass 008");

    for (const char* taken :
         {"Pad 0", "Pad 1", "Pad 2", "Pad 3", "Pad 4", "Pad 5", "Pad 6", "Pad 7", "Pad 8", "Pad 9"})
        touch(tmp / taken);
    EXPECT_EQ(numbered("Pad 0"), tmp / "Pad 10");

    // "5b" does not end in a digit, so it counts as text and " 2" is appended.
    EXPECT_EQ(numbered("Lead 5b"), tmp / "Lead 5b 2");
    EXPECT_EQ(numbered(""), tmp / " 2");
    EXPECT_EQ(numbered("Keys", ".qmp"), tmp / "Keys 2.qmp");
}

TEST_F(FileNamesTest, NumberedPathShortensTheBaseBelowTheLimit)
{
    // Four letters, the digit and ".qmp" make 9 bytes, one below the limit of 10.
    auto path = numbered("ABCDEFGHIJ", ".qmp", 10);
    EXPECT_EQ(path.filename().string(), "ABCD2.qmp");
    // Bytes are cut, but never inside a UTF-8 sequence.
    path = numbered("ABC\xC3\xA9"
                    "DEFG",
                    ".qmp", 10);
    EXPECT_EQ(path.filename().string(), "ABC2.qmp");
}

TEST_F(FileNamesTest, NumberedPathWithAnOutOfRangeNumber)
{
    testing::internal::CaptureStderr();
    // The number does not fit 32 bits, so its digits stay as text and 2 follows without a blank.
    EXPECT_EQ(numbered("Big 99999999999"), tmp / "Big 999999999992");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't convert countStr for string 'Big '"),
              std::string::npos);
}

TEST_F(FileNamesTest, UniquePathTriesTheNameFirstThenTheRule)
{
    int calls = 0;
    auto rule = [&](std::int32_t i)
    {
        ++calls;
        return "Copy " + std::to_string(i);
    };
    EXPECT_EQ(uniquePath(tmp, "Name", rule, 1), tmp / "Name");
    EXPECT_EQ(calls, 0);
    touch(tmp / "Name");
    touch(tmp / "Copy 1");
    EXPECT_EQ(uniquePath(tmp, "Name", rule, 1), tmp / "Copy 2");

    // The rule offers the same taken name each time; the search must give up with an empty result.
    EXPECT_FALSE(uniquePath(
        tmp, "Name", [](std::int32_t) { return std::string("Name"); }, 0))
        << "limit";
    EXPECT_FALSE(uniquePath(tmp, "Name", nullptr, 0)) << "empty rule";
}

TEST_F(FileNamesTest, MakeFilePath)
{
    EXPECT_EQ(makeFilePath(tmp, "Preset", "qmp"), tmp / "Preset.qmp");
    EXPECT_EQ(makeFilePath(tmp, "Preset", ".qmp"), tmp / "Preset.qmp");
    EXPECT_EQ(makeFilePath(tmp, "Preset", ""), tmp / "Preset.");
}

TEST(FileNameCharacters, ForbiddenCharacters)
{
    EXPECT_TRUE(isValidFileName("Bass 1 (soft)"));
    for (const char* name : {"a=b", "50%", "a*", "a/b", "c:", "<x>", "why?", "a\\b", "a|b", "\"q\""})
        EXPECT_FALSE(isValidFileName(name)) << name;
    EXPECT_EQ(sanitizeFileName("a/b:c"), "a b c");
    EXPECT_EQ(sanitizeFileName("ok name"), "ok name");
}

TEST_F(FileNamesTest, FopenUtf8)
{
    // The literal is split because "e" would otherwise be read as another hex digit of \x9F.
    const fs::path file = tmp / "Gr\xC3\xBC\xC3\x9F"
                                "e.txt";
    std::FILE* out = fopenUtf8(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("x", out);
    std::fclose(out);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fopenUtf8((tmp / "missing").c_str(), "r"), nullptr);
}
