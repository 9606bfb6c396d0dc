// Unpacking archives into folders beside them: the folder each gets, the one question for existing
// folders, members that would land outside, and failures that must not cost the folder already there.
#include "SoundsetJobFixture.h"

#include "content/jobs/ZQ_SoundsetUnpack.h"
#include "support/CapturedLog.h"

#include <zip.h>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;
using zip_fixture::Member;

namespace
{
constexpr uint32_t folderMode = 040755;
constexpr uint32_t linkMode = 0120777;

// A zip as libzip writes it: the members in order, a name ending in '/' as a folder entry.
void writeLibzip(const fs::path& file, const std::vector<Member>& members)
{
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Member& member : members)
        if (member.name.ends_with('/'))
            ASSERT_GE(
                zip_dir_add(archive, member.name.substr(0, member.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8),
                0);
        else
        {
            zip_source_t* source = zip_source_buffer(archive, member.data.data(), member.data.size(), 0);
            ASSERT_NE(source, nullptr);
            ASSERT_GE(zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
        }
    ASSERT_EQ(zip_close(archive), 0);
}

const std::vector<Member> soundset = {
    {"config.json", "{}"},
    {"Presets/", "", folderMode},
    {"Presets/ZOF2/", "", folderMode},
    {"Presets/ZOF2/Lead.qmp", "#ZQ=ZOF2\n"},
    {"Empty.txt", ""},
};
} // namespace

class SoundsetUnpackTest : public SoundsetJobFixture
{
  protected:
    std::shared_ptr<PackThreadContext> context = std::make_shared<PackThreadContext>();
    fs::path sets = tmp / "Sets";

    void SetUp() override
    {
        SoundsetJobFixture::SetUp();
        sets = tmp / "Sets";
        fs::create_directories(sets);
    }

    bool unpackAll(const std::vector<fs::path>& sources, const std::optional<fs::path>& folder = std::nullopt)
    {
        bool result = false;
        runWorker(*context, [&] { result = unpackArchives(sources, folder, true, progress, context); });
        return result;
    }
};

TEST_F(SoundsetUnpackTest, EachArchiveUnpacksIntoAFolderNamedLikeIt)
{
    const struct
    {
        const char* archive;
        std::optional<std::string> destinationFolder; // below tmp
        const char* folder;                           // below tmp
    } cases[] = {
        {"Bright.qvo-soundset", std::nullopt, "Sets/Bright"},
        {"Bright.zip", std::nullopt, "Sets/Bright"},
        {"Bright.qvo-soundset", "Out/Deep", "Out/Deep/Bright"},
    };
    for (const auto& c : cases)
    {
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<PackThreadContext>();
        const fs::path archive = writeZip("Sets/" + std::string(c.archive), soundset);
        std::optional<fs::path> destinationFolder;
        if (c.destinationFolder) destinationFolder = tmp / *c.destinationFolder;

        context->thread = startUnpackThread({archive}, destinationFolder, progress, context);
        runJob(*context);

        const Tree expected = {{"config.json", "{}"},
                               {"Presets/", ""},
                               {"Presets/ZOF2/", ""},
                               {"Presets/ZOF2/Lead.qmp", "#ZQ=ZOF2\n"},
                               {"Empty.txt", ""}}; // an empty file stays a file
        EXPECT_EQ(readTree(tmp / c.folder), expected) << c.archive;
        const std::vector<std::string> beside = destinationFolder
                                                    ? std::vector<std::string>{"Bright"}
                                                    : std::vector<std::string>{"Bright", c.archive};
        EXPECT_EQ(namesIn(tmp / c.folder / ".."), beside) << "nothing temporary is left beside it";
        EXPECT_EQ(progress->messages(),
                  std::vector<std::string>(
                      {"preparing unpacking 'Bright'", "unpacking 'Bright'", "soundset 'Bright' unpacked"}));
        EXPECT_TRUE(progress->isFinished());
        EXPECT_EQ(progress->getTotal(), 1);
        EXPECT_TRUE(dialogs.asks.empty());
        fs::remove_all(sets);
        fs::remove_all(tmp / "Out");
        fs::create_directories(sets);
    }
}

TEST_F(SoundsetUnpackTest, FilesWithoutFolderEntriesGetTheirFoldersMade)
{
    const struct
    {
        const char* what;
        std::vector<Member> members;
        Tree tree;
    } cases[] = {
        {"no folder entries",
         {{"config.json", "{}"}, {"Presets/ZOF2/Bank/Lead.qmp", "lead"}, {"Presets/ZOF2/Pad.qmp", "pad"}},
         {{"config.json", "{}"},
          {"Presets/", ""},
          {"Presets/ZOF2/", ""},
          {"Presets/ZOF2/Bank/", ""},
          {"Presets/ZOF2/Bank/Lead.qmp", "lead"},
          {"Presets/ZOF2/Pad.qmp", "pad"}}},
        {"folder entries after the files they hold",
         {{"Presets/ZOF2/Lead.qmp", "lead"}, {"Presets/ZOF2/", ""}, {"Presets/", ""}},
         {{"Presets/", ""}, {"Presets/ZOF2/", ""}, {"Presets/ZOF2/Lead.qmp", "lead"}}},
        {"an empty folder without its parents",
         {{"Presets/ZOF2/Empty/", ""}},
         {{"Presets/", ""}, {"Presets/ZOF2/", ""}, {"Presets/ZOF2/Empty/", ""}}},
    };
    for (const auto& c : cases)
    {
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<PackThreadContext>();
        const fs::path archive = sets / "Bright.qvo-soundset";
        writeLibzip(archive, c.members);
        startLogCapture();
        EXPECT_TRUE(unpackAll({archive})) << c.what;
        const std::string log = capturedLog();
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(readTree(sets / "Bright"), c.tree) << c.what;
        EXPECT_EQ(progress->messages().back(), "soundset 'Bright' unpacked") << c.what;
        fs::remove_all(sets);
        fs::create_directories(sets);
    }
}

TEST_F(SoundsetUnpackTest, AnExistingFolderIsAskedAboutOnceForTheWholeJob)
{
    const struct
    {
        size_t choice;
        int mode;
    } cases[] = {{1, kOverwriteSkip}, {0, kOverwriteReplace}};
    for (const auto& c : cases)
    {
        const bool replace = c.mode == kOverwriteReplace;
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<PackThreadContext>();
        dialogs.asks.clear();
        dialogs.choose(c.choice);
        std::vector<fs::path> archives;
        for (const char* name : {"Bright", "Dark"})
        {
            touch(sets / name / "keep.txt", "mine");
            archives.push_back(
                writeZip("Sets/" + std::string(name) + ".qvo-soundset", {{"new.txt", "theirs"}}));
        }

        EXPECT_EQ(unpackAll(archives), replace);

        ASSERT_EQ(dialogs.asks.size(), 1u) << "the second conflict follows the first answer";
        EXPECT_EQ(dialogs.asks[0].title,
                  "'" + (sets / "Bright").string() + "' already exist in the location.");
        EXPECT_EQ(dialogs.asks[0].message, "What to do?");
        EXPECT_EQ(dialogs.asks[0].options, std::vector<std::string>({"Replace", "Skip"}));
        EXPECT_EQ(context->overwriteMode, c.mode);
        for (const char* name : {"Bright", "Dark"})
        {
            const std::string stem = name;
            const std::string last =
                replace ? "soundset '" + stem + "' unpacked" : "unpacking '" + stem + "' aborted";
            const auto messages = progress->messages();
            EXPECT_NE(std::find(messages.begin(), messages.end(), last), messages.end()) << last;
            const Tree mine = {{"keep.txt", "mine"}};
            EXPECT_EQ(readTree(sets / name), replace ? Tree({{"new.txt", "theirs"}}) : mine);
            EXPECT_EQ(readTree(trash() / name), replace ? mine : Tree())
                << "a replaced folder goes to the recycle bin";
        }
        fs::remove_all(sets);
        fs::remove_all(trash());
        fs::create_directories(sets);
    }
}

TEST_F(SoundsetUnpackTest, MembersThatWouldLandOutsideWriteNothingThere)
{
    touch(tmp / "outside" / "target.txt", "outside");
    const fs::path archive = writeZip("Sets/Bright.qvo-soundset",
                                      {{"../escaped.txt", "evil"},
                                       {"Presets/../../escaped.txt", "evil"},
                                       {(tmp / "escaped.txt").string(), "evil"},
                                       {"link.txt", (tmp / "outside" / "target.txt").string(), linkMode},
                                       {"good.txt", "good"}});
    startLogCapture();
    EXPECT_TRUE(unpackAll({archive}));
    const std::string log = capturedLog();

    EXPECT_EQ(readTree(sets / "Bright"), Tree({{"good.txt", "good"}}));
    for (fs::recursive_directory_iterator item(tmp), end; item != end; ++item)
        EXPECT_NE(item->path().filename(), "escaped.txt") << item->path();
    EXPECT_EQ(namesIn(sets), std::vector<std::string>({"Bright", "Bright.qvo-soundset"}));
    EXPECT_EQ(readTree(tmp / "outside"), Tree({{"target.txt", "outside"}}));
    for (const char* reason : {"parent folder in path", "absolute path", "symbolic link"})
        EXPECT_NE(log.find(std::string("refused - ") + reason), std::string::npos) << reason << ": " << log;
}

TEST_F(SoundsetUnpackTest, AReplacedLinkedFolderKeepsWhatItPointsTo)
{
    touch(tmp / "outside" / "keep.txt", "mine");
    fs::create_directory_symlink(tmp / "outside", sets / "Bright");
    dialogs.choose(0); // Replace
    const fs::path archive =
        writeZip("Sets/Bright.qvo-soundset", {{"keep.txt", "theirs"}, {"new.txt", "new"}});

    EXPECT_TRUE(unpackAll({archive}));

    EXPECT_FALSE(fs::is_symlink(sets / "Bright"));
    EXPECT_EQ(readTree(sets / "Bright"), Tree({{"keep.txt", "theirs"}, {"new.txt", "new"}}));
    EXPECT_EQ(readTree(tmp / "outside"), Tree({{"keep.txt", "mine"}}));
}

TEST_F(SoundsetUnpackTest, AFailedUnpackNeverTakesTheExistingFolder)
{
    // "Lead.qmp" claims more bytes than it holds, so it cannot be extracted.
    const std::vector<Member> broken = {{"first.txt", "first"}, {"Lead.qmp", "lead", 0100644, 100000}};
    for (const bool existing : {true, false})
    {
        progress = std::make_shared<RecordingProgress>();
        context = std::make_shared<PackThreadContext>();
        context->overwriteMode = kOverwriteReplace;
        if (existing) touch(sets / "Bright" / "keep.txt", "mine");
        const fs::path archive = writeZip("Sets/Bright.qvo-soundset", broken);

        startLogCapture();
        EXPECT_FALSE(unpackAll({archive})) << existing;
        const std::string log = capturedLog();

        EXPECT_NE(log.find("ERROR: could not copy file " + archive.string() + ":Lead.qmp to " +
                           (sets / "Bright/Lead.qmp").string() + "."),
                  std::string::npos)
            << log;
        // A folder that stood there stays whole; without one nothing half-written is kept.
        EXPECT_EQ(progress->messages().back(),
                  "unpacking 'Bright' failed: 1 of 2 members could not be written");
        if (existing)
        {
            EXPECT_EQ(readTree(sets / "Bright"), Tree({{"keep.txt", "mine"}}));
        }
        EXPECT_EQ(namesIn(sets), existing ? std::vector<std::string>({"Bright", "Bright.qvo-soundset"})
                                          : std::vector<std::string>({"Bright.qvo-soundset"}));
        EXPECT_FALSE(fs::exists(trash()));
        fs::remove_all(sets);
        fs::create_directories(sets);
    }
}

TEST_F(SoundsetUnpackTest, AFolderThatCannotGoToTheRecycleBinStays)
{
    touch(tmp / "blocker", "a file where the trash would be made");
    setenv("XDG_DATA_HOME", (tmp / "blocker" / "share").c_str(), 1);
    touch(sets / "Bright" / "keep.txt", "mine");
    context->overwriteMode = kOverwriteReplace;
    const fs::path archive = writeZip("Sets/Bright.qvo-soundset", {{"new.txt", "theirs"}});

    startLogCapture();
    EXPECT_FALSE(unpackAll({archive}));
    const std::string log = capturedLog();

    EXPECT_NE(log.find("ERROR: could not move '" + (sets / "Bright").string() +
                       "' to the recycle bin, it is kept."),
              std::string::npos)
        << log;
    EXPECT_EQ(readTree(sets / "Bright"), Tree({{"keep.txt", "mine"}}));
    EXPECT_EQ(namesIn(sets), std::vector<std::string>({"Bright", "Bright.qvo-soundset"}));
    EXPECT_EQ(progress->messages().back(), "unpacking 'Bright' aborted");
}

TEST_F(SoundsetUnpackTest, SourcesThatCannotBeReadAreReportedAndTheJobGoesOn)
{
    const fs::path damaged = writeBytes("Sets/Damaged.qvo-soundset", "not a zip");
    const fs::path good = writeZip("Sets/Good.qvo-soundset", {{"good.txt", "good"}});
    const std::vector<fs::path> sources = {sets / "Missing.qvo-soundset", sets / "Notes.txt", damaged, good};
    touch(sets / "Notes.txt", "text");

    startLogCapture();
    EXPECT_FALSE(unpackAll(sources));
    const std::string log = capturedLog();

    for (const std::string& line :
         {"ERROR: unpack failed, source path '" + sources[0].string() + "' could not be loaded.",
          "ERROR: unpack failed, source path '" + sources[1].string() + "' has no reader.",
          "ERROR: unpack failed, source path '" + damaged.string() + "' could not be loaded."})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(readTree(sets / "Good"), Tree({{"good.txt", "good"}}));
    EXPECT_EQ(namesIn(sets),
              std::vector<std::string>({"Damaged.qvo-soundset", "Good", "Good.qvo-soundset", "Notes.txt"}));
    EXPECT_EQ(progress->getTotal(), 4);
    EXPECT_EQ(progress->getCurrent(), 4);
}

TEST_F(SoundsetUnpackTest, ADestinationFolderThatCannotBeMadeEndsTheJob)
{
    touch(tmp / "file", "a file, not a folder");
    startLogCapture();
    EXPECT_FALSE(unpackArchives({writeZip("Sets/Bright.qvo-soundset", soundset)}, tmp / "file" / "sub", true,
                                progress, context));
    EXPECT_NE(capturedLog().find("Error: exception for desintation dir " + (tmp / "file/sub").string()),
              std::string::npos);
    EXPECT_TRUE(progress->isFinished());
    EXPECT_EQ(context->state, ThreadContext::Finished);
    EXPECT_EQ(namesIn(sets), std::vector<std::string>({"Bright.qvo-soundset"}));
}
