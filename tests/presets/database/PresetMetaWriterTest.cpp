/*
 * Checks that writing meta data puts one new block at the head of a preset, keeps the state behind
 * it and restores the file when the write fails. The success cases go through rewrite, which lays
 * down the old content, writes the block with the model's tag names and returns the resulting
 * bytes. The failure case calls the writer directly, because rewrite expects success.
 */
#include "TagModelFixture.h"
#include "support/CapturedLog.h"

#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_MetaDelegate.h"
#include "presets/database/ZQ_PresetMetaWriter.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <iterator>

namespace fs = boost::filesystem;
using namespace tag_fixture;

namespace
{
class PresetMetaWriter : public testing::Test
{
  protected:
    void SetUp() override
    {
        tmp = fs::temp_directory_path() / fs::unique_path("zq-meta-%%%%-%%%%");
        fs::create_directories(tmp);
        record.bank = "Factory";
        record.author = "Someone";
        // Keys are tag groups, values their tag IDs. With the model's names they become the line
        // 'Bass:Sub, Keys:Piano' in the expected block.
        record.tags = {{2, {20001}}, {3, {30001}}};
    }
    void TearDown() override { fs::remove_all(tmp); }

    std::string rewrite(const std::string& old, const PresetMetaData& data)
    {
        boost::filesystem::ofstream(tmp / "Lead.qmp", std::ios::binary) << old;
        EXPECT_TRUE(writePresetMetaData(tmp / "Lead.qmp", data, *tags));
        EXPECT_FALSE(fs::exists(tmp / "Lead.qmp.bkp"));
        return content();
    }
    std::string content() const
    {
        boost::filesystem::ifstream in(tmp / "Lead.qmp", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path tmp;
    PresetMetaData record;
    std::unique_ptr<ZQ_Tags::Description> tags = makeModel();
};

const std::string block =
    "/*@Meta\n\nBank:\n'Factory'\n\nAuthor:\n'Someone'\n\nCategories:\n'Bass:Sub, Keys:Piano'\n\n*/\n";
} // namespace

TEST_F(PresetMetaWriter, TheBlockReplacesTheOldOneOnly)
{
    EXPECT_EQ(rewrite("/*@meta\nBank:\n'Old'\n*/\n#ZQ=ZOF2\n", record), block + "#ZQ=ZOF2\n");
    EXPECT_EQ(rewrite("/*@Meta\n*/\r\n#ZQ=ZOF2\n", record), block + "\n#ZQ=ZOF2\n"); // the LF of CR LF stays
    EXPECT_EQ(rewrite("/*@Meta\n*/", record), block);
    // Without a meta header everything is kept, "*/" in the state included.
    EXPECT_EQ(rewrite("#ZQ=ZOF2\nText='a */ b'\n", record), block + "#ZQ=ZOF2\nText='a */ b'\n");
    EXPECT_EQ(rewrite("#ZQ=ZOF2\n", PresetMetaData()), "/*@Meta\n\n*/\n#ZQ=ZOF2\n");
}

TEST_F(PresetMetaWriter, TextsAreEscapedAndReadBackUnchanged)
{
    PresetMetaData texts;
    texts.description = "It's \"a\"\tdelay */ with \\ and */";
    texts.usage = "*/";
    const std::string written = rewrite("#ZQ=ZOF2\n", texts);
    EXPECT_EQ(
        written,
        "/*@Meta\n\nDescription:\n'It\\'s \\\"a\\\"\\tdelay *\\/ with \\\\ and *\\/'\n\nUsage:\n'*\\/'\n\n"
        "*/\n#ZQ=ZOF2\n");
    const PresetMetaData back = ZQ_Parser::parseMetaData(written.data(), written.size());
    EXPECT_EQ(back.description, "It\\'s \\\"a\\\"\\tdelay *\\/ with \\\\ and *\\/");
    EXPECT_EQ(back.usage, "*\\/");
    EXPECT_EQ(ZQ_STD::unescapeString(back.description.c_str(), back.description.size()), texts.description);
}

TEST_F(PresetMetaWriter, AFailedWriteRestoresTheFileByteForByte)
{
    // The old content is itself longer than the 16384 bytes allowed below, so it must be written
    // before the limit is set, and writing it out again could not restore it.
    const std::string old = "/*@Meta\nBank:\n'Old'\n*/\n" + std::string(20000, 'x');
    boost::filesystem::ofstream(tmp / "Lead.qmp", std::ios::binary) << old;
    record.description = std::string(30000, 'd');
    // A full disk: no file may grow beyond 16 KB.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; when it is ignored, the oversized write fails with an
    // error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &small);
    startLogCapture();
    const bool written = writePresetMetaData(tmp / "Lead.qmp", record, *tags);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_NE(capturedLog().find("Error: failed to rewrite preset data: "), std::string::npos);
    EXPECT_EQ(content(), old);
    EXPECT_FALSE(fs::exists(tmp / "Lead.qmp.bkp"));

    startLogCapture();
    EXPECT_FALSE(writePresetMetaData(tmp / "Missing.qmp", record, *tags));
    EXPECT_NE(capturedLog().find("Error: failed to rewrite preset data: "), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "Missing.qmp"));
}
