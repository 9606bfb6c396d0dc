#include "ArchiveFixture.h"

#include "content/ZQ_FileArchiveZipWriter.h"
#include "support/CapturedLog.h"

#include <cstdio>
#include <sys/wait.h>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;

namespace
{
// The output and exit status of a command run on one file.
std::pair<std::string, int> runOn(const std::string& command, const fs::path& file)
{
    std::string output;
    std::FILE* pipe = popen((command + " '" + file.string() + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return {"", -1};
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::vector<std::string> entryPaths(const Reader& reader)
{
    std::vector<std::string> paths;
    for (const Entry& entry : reader.getEntries())
        paths.push_back(entry.path.string());
    return paths;
}
} // namespace

class ZipWriterTest : public ArchiveFixture
{
  protected:
    ZIP::Writer writer{".zip"};
};

TEST_F(ZipWriterTest, WrittenMembersReadBack)
{
    const std::string lead = "#ZQ=ZOF2\nLevel=0.5\n";
    const std::vector<uint8_t> pad(5000, 7);
    ASSERT_TRUE(writer.open(tmp / "out.zip"));
    EXPECT_EQ(writer.path, tmp / "out.zip");
    ASSERT_TRUE(writer.addDirectory("Presets"));
    ASSERT_TRUE(writer.addData("Presets\\Lead.qmp", lead.data(), lead.size(), false));
    ASSERT_TRUE(writer.reopen()); // the caller may let go of what it added
    ASSERT_TRUE(writer.addBytes("Presets/Caf\xC3\xA9 Pad.qmp", pad, false));
    ASSERT_TRUE(writer.addView("Presets/empty.qmp", ZQ_FileView(), false));
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(writer.path.empty());
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(writer.reopen());

    auto reader = openReader(tmp / "out.zip");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(entryPaths(*reader),
              (std::vector<std::string>{"Presets", "Presets/Lead.qmp", "Presets/Caf\xC3\xA9 Pad.qmp",
                                        "Presets/empty.qmp"}));
    EXPECT_EQ(text(*reader->readEntry("Presets/Lead.qmp")), lead);
    auto padView = reader->readEntry("Presets/Caf\xC3\xA9 Pad.qmp");
    ASSERT_TRUE(padView);
    EXPECT_EQ(std::vector<uint8_t>(padView->data(), padView->data() + padView->size()), pad);
    EXPECT_LT(reader->getEntries()[2].compressedSize, pad.size()); // deflated

    const auto [output, status] = runOn("unzip -t", tmp / "out.zip");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
}

TEST_F(ZipWriterTest, OpeningRefusesExistingArchivesAndASecondOpen)
{
    touch(tmp / "there.zip", "keep");
    startLogCapture();
    EXPECT_FALSE(writer.open(tmp / "there.zip"));
    EXPECT_NE(capturedLog().find("ERROR: Archive " + (tmp / "there.zip").string() + " already exists."),
              std::string::npos);
    EXPECT_EQ(readFile(tmp / "there.zip"), "keep");

    ASSERT_TRUE(writer.open(tmp / "a.zip"));
    startLogCapture();
    EXPECT_FALSE(writer.open(tmp / "b.zip"));
    EXPECT_NE(capturedLog().find("ERROR: Zip archive already open at " + (tmp / "a.zip").string() + "."),
              std::string::npos);

    // libzip writes the file only on close: a missing folder fails there, and nothing is left.
    ZIP::Writer nowhere(".zip");
    ASSERT_TRUE(nowhere.open(tmp / "missing" / "c.zip"));
    ASSERT_TRUE(nowhere.addDirectory("Presets"));
    startLogCapture();
    EXPECT_FALSE(nowhere.close());
    EXPECT_NE(
        capturedLog().find("ERROR: Can't close zip archive `" + (tmp / "missing" / "c.zip").string() + "'"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(tmp / "missing"));
}

TEST_F(ZipWriterTest, ANameIsAddedOnceUnlessOverwritten)
{
    const std::string first = "first", second = "second", third = "third";
    ASSERT_TRUE(writer.open(tmp / "out.zip"));
    ASSERT_TRUE(writer.addData("a\\b.qmp", first.data(), first.size(), false));
    startLogCapture();
    EXPECT_FALSE(writer.addData("a/b.qmp", second.data(), second.size(), false));
    EXPECT_NE(capturedLog().find("ERROR: Could not add file a/b.qmp to archive, zip_file_add failed - "),
              std::string::npos);
    EXPECT_TRUE(writer.addData("a/b.qmp", third.data(), third.size(), true));
    ASSERT_TRUE(writer.close());
    auto reader = openReader(tmp / "out.zip");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(entryPaths(*reader), std::vector<std::string>{"a/b.qmp"});
    EXPECT_EQ(text(*reader->readEntry("a/b.qmp")), third);
}

TEST_F(ZipWriterTest, NothingAddedLeavesNoArchive)
{
    ASSERT_TRUE(writer.open(tmp / "empty.zip"));
    ASSERT_TRUE(writer.close());
    EXPECT_FALSE(fs::exists(tmp / "empty.zip"));
    {
        ZIP::Writer dropped(".qvo-soundset");
        ASSERT_TRUE(dropped.open(tmp / "dropped.qvo-soundset"));
        ASSERT_TRUE(dropped.addDirectory("Presets"));
    } // the destructor writes what was added
    auto reader = openReader(tmp / "dropped.qvo-soundset");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(entryPaths(*reader), std::vector<std::string>{"Presets"});
    EXPECT_FALSE(writer.addDirectory("closed"));
}

TEST_F(ZipWriterTest, AddFileTakesWhatTheSourcesReaderGives)
{
    fs::create_directories(tmp / "Folder");
    touch(tmp / "source.zip", "not read");
    touch(tmp / "Lead.qmp", "preset");
    ASSERT_TRUE(writer.open(tmp / "out.zip"));
    EXPECT_TRUE(writer.addFile("Folder", tmp / "Folder", false)); // a folder maps to nothing: an empty member

    const std::pair<fs::path, std::string> failures[] = {
        {tmp / "source.zip", "ERROR: Could not add file x to archive, could not load file " +
                                 (tmp / "source.zip").string() + "."},
        {tmp / "Lead.qmp", "ERROR: Could not add file x to archive, no reader for source file " +
                               (tmp / "Lead.qmp").string() + "."},
    };
    for (const auto& [source, line] : failures)
    {
        startLogCapture();
        EXPECT_FALSE(writer.addFile("x", source, false));
        EXPECT_NE(capturedLog().find(line), std::string::npos) << line;
    }
    ASSERT_TRUE(writer.close());
    auto reader = openReader(tmp / "out.zip");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(entryPaths(*reader), std::vector<std::string>{"Folder"});
    EXPECT_EQ(reader->getEntries()[0].size, 0u);
}
