// Packing folders into archives beside them: what goes in, the question for an existing archive, a
// failed pack that must not cost the archive already there, and the verify that comes first.
#include "SoundsetJobFixture.h"

#include "content/jobs/ZQ_SoundsetPack.h"
#include "content/jobs/ZQ_VerifyThreadContext.h"
#include "support/CapturedLog.h"

#include <fmt/format.h>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;

class SoundsetPackTest : public SoundsetJobFixture
{
  protected:
    std::shared_ptr<VerifyThreadContext> context = std::make_shared<VerifyThreadContext>();
    fs::path sets;

    void SetUp() override
    {
        SoundsetJobFixture::SetUp();
        sets = tmp / "Sets";
        fs::create_directories(sets);
        context->product.productName = "ZOF2";
    }

    void restart()
    {
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<VerifyThreadContext>();
        context->product.productName = "ZOF2";
        fs::remove_all(sets);
        fs::remove_all(trash());
        fs::create_directories(sets);
    }

    bool packAll(const std::vector<fs::path>& sources, const std::optional<fs::path>& folder = std::nullopt)
    {
        bool result = false;
        runWorker(*context, [&]
                  { result = packSources(ArchiveType::Soundset, sources, folder, true, progress, context); });
        return result;
    }
};

TEST_F(SoundsetPackTest, AFolderPacksIntoAnArchiveWithoutItsHiddenEntries)
{
    Tree folder = {{"config.json", "{}"},           {"Presets/ZOF2/Bank/Lead.qmp", "lead"},
                   {".DS_Store", "finder"},         {"Presets/.hidden/x.qmp", "hidden"},
                   {"Presets/ZOF2/.git/HEAD", "x"}, {"Empty.txt", ""}};
    // More files than the writer is given before it writes out what it holds.
    for (int n = 0; n < 150; ++n)
        folder[fmt::format("Many/{:03}.txt", n)] = std::to_string(n);
    Tree packed;
    for (const auto& [name, content] : folder)
        if (name.find("/.") == std::string::npos && !name.starts_with('.')) packed[name] = content;
    for (const char* parent : {"Presets/", "Presets/ZOF2/", "Presets/ZOF2/Bank/", "Many/"})
        packed[parent] = "";

    for (const bool elsewhere : {false, true})
    {
        restart();
        writeTree(sets / "Bright", folder);
        const fs::path archiveFolder = elsewhere ? tmp / "Out" : sets;
        EXPECT_TRUE(packAll({sets / "Bright/"}, elsewhere ? std::optional(archiveFolder) : std::nullopt));

        EXPECT_EQ(readPackage(archiveFolder / "Bright.qvo-soundset"), packed);
        const std::vector<std::string> beside =
            elsewhere ? std::vector<std::string>{"Bright.qvo-soundset"}
                      : std::vector<std::string>{"Bright", "Bright.qvo-soundset"};
        EXPECT_EQ(namesIn(archiveFolder), beside) << "nothing temporary is left beside it";
        EXPECT_EQ(progress->messages(),
                  std::vector<std::string>(
                      {"preparing packing 'Bright'", "packing 'Bright'", "soundset 'Bright' packed"}));
        EXPECT_TRUE(progress->isFinished());
        fs::remove_all(tmp / "Out");
    }
}

TEST_F(SoundsetPackTest, AnExistingArchiveIsAskedAbout)
{
    for (const size_t choice : {size_t(1), size_t(0)}) // Skip, Replace
    {
        const bool replace = choice == 0;
        restart();
        dialogs.asks.clear();
        dialogs.choose(choice);
        writeTree(sets / "Bright", {{"new.txt", "new"}});
        const fs::path archive = writeBytes("Sets/Bright.qvo-soundset", "old archive");

        startLogCapture();
        EXPECT_EQ(packAll({sets / "Bright"}), replace);
        const std::string log = capturedLog();

        ASSERT_EQ(dialogs.asks.size(), 1u);
        EXPECT_EQ(dialogs.asks[0].title, "'" + archive.string() + "' already exist in the location.");
        if (replace)
        {
            EXPECT_EQ(readPackage(archive), Tree({{"new.txt", "new"}}));
            EXPECT_EQ(readFile(trash() / "Bright.qvo-soundset"), "old archive");
        }
        else
        {
            EXPECT_EQ(readFile(archive), "old archive");
            EXPECT_EQ(progress->messages().back(), "packing 'Bright' aborted");
            EXPECT_NE(log.find("ERROR: pack failed, destination archive '" + archive.string() +
                               "' already exists."),
                      std::string::npos)
                << log;
        }
        EXPECT_EQ(namesIn(sets), std::vector<std::string>({"Bright", "Bright.qvo-soundset"}));
    }
}

TEST_F(SoundsetPackTest, AFailedPackKeepsTheArchiveThatStoodThere)
{
    // The zip source's second member claims more bytes than it holds, so it cannot be read.
    const fs::path source =
        writeZip("Sets/Bright.zip", {{"a.txt", "first"}, {"b.txt", "0123456789", 0100644, 100000}});
    const fs::path archive = writeBytes("Sets/Bright.qvo-soundset", "old archive");
    context->overwriteMode = kOverwriteReplace;

    startLogCapture();
    EXPECT_FALSE(packAll({source}));
    const std::string log = capturedLog();

    const std::string reason = "could not get file 'b.txt' in archive '" + archive.string() + "'.";
    EXPECT_NE(log.find("Error: " + reason), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: pack failed, " + reason + "."), std::string::npos) << log;
    EXPECT_EQ(readFile(archive), "old archive");
    EXPECT_EQ(namesIn(sets), std::vector<std::string>({"Bright.qvo-soundset", "Bright.zip"}));
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_EQ(progress->messages().back(), "packing 'Bright' aborted");
}

TEST_F(SoundsetPackTest, SourcesThatCannotBePackedAreReportedAndTheJobGoesOn)
{
    writeTree(sets / "Good", {{"a.txt", "a"}});
    touch(sets / "Notes.txt", "text");
    const std::vector<fs::path> sources = {sets / "Missing", sets / "Notes.txt",
                                           writeBytes("Sets/Bad.zip", "no zip"), sets / "Good"};
    startLogCapture();
    EXPECT_FALSE(packAll(sources));
    const std::string log = capturedLog();

    for (const std::string& line :
         {"ERROR: pack failed, source dir '" + sources[0].string() +
              "' has not archive format or doesn't exists.",
          "ERROR: pack failed, source dir '" + sources[1].string() +
              "' has not archive format or doesn't exists.",
          "ERROR: pack failed, could not load source file list for '" + sources[2].string() + "'."})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(readPackage(sets / "Good.qvo-soundset"), Tree({{"a.txt", "a"}}));
    EXPECT_EQ(progress->getCurrent(), 4);
    EXPECT_TRUE(progress->isFinished());
}

TEST_F(SoundsetPackTest, PackingWaitsForEverySourceToPassVerification)
{
    RecordingOpener opener;
    writeTree(sets / "Bright", goodSoundset());
    writeTree(sets / "Dark", {{"Junk.txt", "junk"}}); // no config.json, and a file out of place

    for (const bool bothGood : {false, true})
    {
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<VerifyThreadContext>();
        context->product.productName = "ZOF2";
        context->openLogAlways = false;
        opener.opened.clear();
        const std::vector<fs::path> sources = {sets / "Bright", sets / (bothGood ? "Bright" : "Dark")};

        context->thread = startVerifyThenPackThread(sources, progress, context);
        runJob(*context);
        context->finish();

        EXPECT_EQ(fs::exists(sets / "Bright.qvo-soundset"), bothGood);
        EXPECT_FALSE(fs::exists(sets / "Dark.qvo-soundset"));
        ASSERT_EQ(context->results.size(), 2u);
        EXPECT_TRUE(context->results[0].problems.empty());
        EXPECT_EQ(context->results[1].problems.empty(), bothGood);
        EXPECT_TRUE(fs::exists(sets / "Bright.qvo-soundset-log.txt"));
        EXPECT_EQ(fs::exists(sets / "Dark.qvo-soundset-log.txt"), !bothGood);
        // Only a log with problems opens while openLogAlways is clear.
        EXPECT_EQ(opener.opened,
                  bothGood ? std::vector<std::string>{}
                           : std::vector<std::string>{(sets / "Dark.qvo-soundset-log.txt").string()});
        EXPECT_TRUE(progress->isFinished());
        fs::remove(sets / "Dark.qvo-soundset-log.txt");
    }
}
