#include "FileSizeLimit.h"
#include "InstallFixture.h"

#include "content/ZQ_FileArchiveDirReader.h"
#include "content/ZQ_FileArchiveZipReader.h"
#include "content/ZQ_FileArchiveZipWriter.h"
#include "support/CapturedLog.h"

#include <zlib.h>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;
using zip_fixture::Member;

namespace
{
uint32_t crcOf(const std::string& bytes)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

const Entry* entryAt(const Reader& reader, const std::string& path)
{
    for (const Entry& entry : reader.getEntries())
        if (entry.path == path) return &entry;
    return nullptr;
}

} // namespace

class ArchiveReaderTest : public ArchiveFixture
{
  protected:
    const std::string preset = "#ZQ=ZOF2\nLevel=0.5\n";

    // config.json and Presets/Lead.qmp in the folder "Pack".
    fs::path makePackFolder()
    {
        touch(tmp / "Pack" / "config.json", R"({"type":"qvo-soundset","title":"Pack One"})");
        touch(tmp / "Pack" / "Presets" / "Lead.qmp", preset);
        return tmp / "Pack";
    }
};

TEST_F(ArchiveReaderTest, ReaderTypeFromFolderOrExtension)
{
    fs::create_directories(tmp / "folder.zip");
    const std::pair<fs::path, ArchiveType> cases[] = {
        {tmp / "folder.zip", ArchiveType::Directory},
        {tmp / "x.zip", ArchiveType::Zip},
        {tmp / "x.ZIP", ArchiveType::None},
        {tmp / "x.qvo-soundset", ArchiveType::Soundset},
        {tmp / "x.qvo-locale", ArchiveType::Locale},
        {tmp / "x.qmp", ArchiveType::None},
        {tmp / "zip", ArchiveType::None},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(getReaderType(path), type) << path;

    EXPECT_NE(dynamic_cast<DIR::Reader*>(createReader(tmp / "folder.zip").get()), nullptr);
    EXPECT_NE(dynamic_cast<ZIP::Reader*>(createReader(tmp / "x.qvo-locale").get()), nullptr);
    EXPECT_EQ(createReader(tmp / "x.ZIP"), nullptr);

    const std::pair<ArchiveType, const char*> writers[] = {{ArchiveType::Zip, ".zip"},
                                                           {ArchiveType::Soundset, ".qvo-soundset"},
                                                           {ArchiveType::Locale, ".qvo-locale"}};
    for (const auto& [type, extension] : writers)
    {
        auto writer = createWriter(type);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->getExtension(), fs::path(extension));
    }
    EXPECT_EQ(createWriter(ArchiveType::Directory), nullptr);
    EXPECT_EQ(createWriter(ArchiveType::None), nullptr);
}

TEST_F(ArchiveReaderTest, AFolderListsFilesWithTheirCrcAndFoldersWithout)
{
    const fs::path pack = makePackFolder();
    auto reader = openReader(pack);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getEntries().size(), 3u);
    const Entry* presets = entryAt(*reader, "Presets");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->size, 0u);
    EXPECT_FALSE(presets->crc);
    const Entry* lead = entryAt(*reader, "Presets/Lead.qmp");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->size, preset.size());
    EXPECT_EQ(lead->compressedSize, preset.size());
    EXPECT_EQ(lead->crc, crcOf(preset));
    EXPECT_FALSE(presets->isFile);
    EXPECT_TRUE(lead->isFile);
    ASSERT_NE(entryAt(*reader, "config.json"), nullptr);
    EXPECT_EQ(reader->getTitle(), "Pack One");
    EXPECT_TRUE(hasConfigFile(pack));
    EXPECT_FALSE(hasConfigFile(pack / "Presets"));

    auto withFolder = openReader(pack / "", 1);
    ASSERT_NE(withFolder, nullptr);
    ASSERT_EQ(withFolder->getEntries().size(), 4u);
    EXPECT_EQ(withFolder->getEntries()[0].path, fs::path("Pack"));
    for (const Entry& entry : withFolder->getEntries())
        EXPECT_EQ(*entry.path.begin(), fs::path("Pack")) << entry.path;
    EXPECT_NE(entryAt(*withFolder, "Pack/Presets/Lead.qmp"), nullptr);
}

TEST_F(ArchiveReaderTest, AFolderSkipsSymbolicLinksWithALogLine)
{
    const fs::path pack = makePackFolder();
    touch(tmp / "outside" / "secret.txt", "secret");
    fs::create_symlink(pack / "Presets" / "Lead.qmp", pack / "Presets" / "Twin.qmp");
    fs::create_symlink(tmp / "outside" / "secret.txt", pack / "secret.txt");
    fs::create_directory_symlink(tmp / "outside", pack / "Outside");
    fs::create_symlink(pack / "missing.qmp", pack / "dangling.qmp");
    startLogCapture();
    auto reader = openReader(pack);
    ASSERT_NE(reader, nullptr);
    std::vector<std::string> paths;
    for (const Entry& entry : reader->getEntries())
        paths.push_back(entry.path.generic_string());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"Presets", "Presets/Lead.qmp", "config.json"}));
    const std::string log = capturedLog();
    for (const char* link : {"Presets/Twin.qmp", "secret.txt", "Outside", "dangling.qmp"})
        EXPECT_NE(log.find("entry '" + (pack / link).string() + "' skipped - symbolic link."),
                  std::string::npos)
            << link << ": " << log;
}

TEST_F(ArchiveReaderTest, ACheckReadsOnlyTheConfigurationAndNothingLarge)
{
    const std::string config = R"({"type": "qvo-soundset", "title": "Pack One", "sub_product": ["ZOF2"]})";
    const std::string large =
        R"({"type": "qvo-soundset", "title": "Big")" + std::string(Reader::maxConfigSize, ' ') + "}";
    const fs::path folder = makePackFolder();
    const fs::path largeFolder = tmp / "Large";
    touch(largeFolder / "config.json", large);
    const struct
    {
        const char* what;
        fs::path path;
        const char* title; // read from the configuration, or the path's file name when refused
    } cases[] = {
        {"folder", folder, "Pack One"},
        {"zip", writeZip("one.qvo-soundset", {{"Presets/Lead.qmp", preset}, {"config.json", config}}),
         "Pack One"},
        {"large folder config", largeFolder, "Large"},
        {"large zip config", writeZip("large.qvo-soundset", {{"config.json", large}}), "large.qvo-soundset"},
    };
    for (const auto& c : cases)
    {
        startLogCapture();
        auto reader = createReader(c.path);
        ASSERT_TRUE(reader && reader->openConfigOnly(c.path)) << c.what;
        EXPECT_EQ(reader->getTitle(), c.title) << c.what;
        const bool refused = std::string(c.what).starts_with("large");
        EXPECT_EQ(reader->getEntries().size(), refused ? 0u : 1u) << c.what;
        for (const Entry& entry : reader->getEntries())
        {
            EXPECT_EQ(entry.path, fs::path("config.json")) << c.what;
            EXPECT_EQ(entry.crc.has_value(), c.path.extension() == ".qvo-soundset") << "no CRC is computed";
        }
        EXPECT_EQ(capturedLog().find("more than a configuration holds.") != std::string::npos, refused)
            << c.what;
    }
}

// The check reads a zip's configuration from its end records and directory alone (libzip's open parses
// every member, on the thread the user drags on): where it reads the archive it comes to what the whole
// open comes to; an archive it does not follow (a damaged record, what it does not read) is refused with
// the reason, never handed to libzip, even where libzip would open it.
TEST_F(ArchiveReaderTest, ACheckOfAZipReadsTheConfigurationTheWholeOpenReadsOrRefusesTheArchive)
{
    const std::string config = R"({"type": "qvo-soundset", "title": "Pack One", "sub_product": ["ZOF2"]})";
    const std::string other = R"({"type": "qvo-soundset", "title": "Pack Two"})";
    const auto libzipArchive = [&](const char* name, bool configFirst)
    {
        const fs::path path = tmp / name;
        auto writer = createWriter(ArchiveType::Soundset);
        writer->open(path);
        if (configFirst) writer->addData("config.json", config.data(), config.size(), false);
        for (int k = 0; k < 20; ++k)
            writer->addData("Presets/p" + std::to_string(k) + ".qmp", preset.data(), preset.size(), false);
        if (!configFirst) writer->addData("config.json", config.data(), config.size(), false);
        writer->close();
        return path;
    };
    const std::vector<Member> members = {{"Presets/Lead.qmp", preset}, {"config.json", config}};
    std::string damagedConfig = zip_fixture::makeZip(members);
    damagedConfig[damagedConfig.find("Pack One")] = 'Q'; // the stored bytes no longer match their CRC
    std::string shortDirectory = zip_fixture::makeZip(members);
    shortDirectory[shortDirectory.size() - 12] = 3; // the end record counts three records
    shortDirectory[shortDirectory.size() - 14] = 3;
    const std::string endInComment = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const struct
    {
        const char* what;
        fs::path path;
        const char* title;   // where the whole open opens it (the file name where it read no configuration)
        const char* refusal; // why the check refused the archive, when it did
    } cases[] = {
        {"deflated, first", libzipArchive("first.qvo-soundset", true), "Pack One", nullptr},
        {"deflated, last", libzipArchive("last.qvo-soundset", false), "Pack One", nullptr},
        {"stored", writeZip("stored.qvo-soundset", members), "Pack One", nullptr},
        {"two of the name", writeZip("twice.qvo-soundset", {{"config.json", config}, {"config.json", other}}),
         "Pack One", nullptr},
        {"comment", writeZip("comment.qvo-soundset", members, {"made by hand PK"}), "Pack One", nullptr},
        {"end record in the comment", writeZip("fake.qvo-soundset", members, {endInComment}), "Pack One",
         "several end records"},
        {"zip64 end", writeZip("zip64.qvo-soundset", members, {"", true}), "Pack One", nullptr},
        {"none", writeZip("none.qvo-soundset", {{"Presets/Lead.qmp", preset}, {"Config.json", config}}),
         "none.qvo-soundset", nullptr},
        // libzip opens it and reads its configuration: the record's disk is none it looks at.
        {"configuration on another disk",
         writeBytes("disk.qvo-soundset",
                    zip_fixture::withDirectoryField(zip_fixture::makeZip(members), "config.json", 34, 1)),
         "Pack One", "member on another disk"},
        {"bad CRC", writeBytes("crc.qvo-soundset", damagedConfig), "crc.qvo-soundset",
         "bytes fail their CRC"},
        {"short directory", writeBytes("short.qvo-soundset", shortDirectory), "short.qvo-soundset",
         "directory record cut off"},
        {"no zip", writeBytes("text.qvo-soundset", std::string(100, 'x')), "text.qvo-soundset",
         "no end record"},
    };
    for (const auto& c : cases)
    {
        auto whole = createReader(c.path);
        if (whole->open(c.path, 0, keepAll))
        {
            EXPECT_EQ(whole->getTitle(), c.title) << c.what;
        }
        auto checked = createReader(c.path);
        startLogCapture();
        ASSERT_EQ(checked->openConfigOnly(c.path), c.refusal == nullptr) << c.what;
        const std::string log = capturedLog();
        const auto* zip = dynamic_cast<const ZIP::Reader*>(checked.get());
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip->archive, nullptr) << c.what;
        if (c.refusal)
        {
            EXPECT_NE(checked->lastError.find(c.refusal), std::string::npos)
                << c.what << ": " << checked->lastError;
            EXPECT_NE(log.find("ERROR: Archive " + c.path.string() + " not checked - " + c.refusal),
                      std::string::npos)
                << c.what << ": " << log;
            EXPECT_TRUE(checked->getEntries().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(checked->getTitle(), c.title) << c.what;
        const Entry* listed = whole->findEntry("config.json");
        ASSERT_EQ(checked->getEntries().size(), listed ? 1u : 0u) << c.what;
        if (!listed) continue;
        const Entry& entry = checked->getEntries().front();
        EXPECT_EQ(std::tie(entry.path, entry.size, entry.compressedSize, entry.crc),
                  std::tie(listed->path, listed->size, listed->compressedSize, listed->crc))
            << c.what;
    }
}

// The names alone, for a check that judges a zip by what it holds: they come from the directory as the
// whole open lists them, nothing is decompressed and libzip never opens the archive; a damaged record
// refuses the archive.
TEST_F(ArchiveReaderTest, ANamesOnlyOpenListsTheDirectoryAsTheWholeOpenDoes)
{
    const std::vector<Member> members = {{".previews/", "", 040755},
                                         {".previews/Lead.ogg", "ogg"},
                                         {".previews\\Pad.ogg", "pad ogg"},
                                         {"config.json", R"({"type": "qvo-soundset", "title": "Named"})"}};
    const fs::path path = writeZip("names.zip", members);
    auto whole = openReader(path);
    ASSERT_NE(whole, nullptr);
    auto listed = createReader(path);
    ASSERT_TRUE(listed->openNamesOnly(path));
    EXPECT_EQ(dynamic_cast<const ZIP::Reader&>(*listed).archive, nullptr);
    ASSERT_EQ(listed->getEntries().size(), whole->getEntries().size());
    for (size_t k = 0; k < listed->getEntries().size(); ++k)
    {
        const Entry& entry = listed->getEntries()[k];
        const Entry& expected = whole->getEntries()[k];
        EXPECT_EQ(
            std::tie(entry.path, entry.size, entry.compressedSize, entry.crc, entry.isFile),
            std::tie(expected.path, expected.size, expected.compressedSize, expected.crc, expected.isFile))
            << expected.path;
    }
    EXPECT_EQ(listed->getTitle(), "names.zip") << "the configuration is not read";

    const std::string zip = zip_fixture::makeZip(members);
    for (const auto& [what, damaged] :
         {std::pair{"member on another disk",
                    zip_fixture::withDirectoryField(zip, ".previews/Lead.ogg", 34, 2)},
          std::pair{"member beyond the directory",
                    zip_fixture::withDirectoryField(zip, ".previews/Lead.ogg", 42, 0xFFF0)}})
    {
        const fs::path file = writeBytes("damaged.zip", damaged);
        auto reader = createReader(file);
        startLogCapture();
        EXPECT_FALSE(reader->openNamesOnly(file)) << what;
        EXPECT_TRUE(reader->getEntries().empty()) << what;
        EXPECT_NE(capturedLog().find(std::string("not checked - ") + what), std::string::npos) << what;
    }
}

TEST_F(ArchiveReaderTest, LookUpsFindTheFirstEntryOfAPathWhateverItsSeparators)
{
    ListedReader reader;
    reader.addFile("Presets/Lead.qmp", "first");
    reader.addFile("Presets/Lead.qmp", "second");
    EXPECT_EQ(reader.findEntry("Presets\\Lead.qmp"), &reader.getEntries()[0]);
    EXPECT_EQ(reader.findEntry("Presets//Lead.qmp"), &reader.getEntries()[0]);
    EXPECT_EQ(reader.findEntry("Presets/Pad.qmp"), nullptr);
    // Entries listed after a look-up are found too, also once the list has moved in memory.
    for (int k = 0; k < 100; ++k)
        reader.addFile("Presets/p" + std::to_string(k) + ".qmp", "p");
    EXPECT_EQ(reader.findEntry("Presets/p99.qmp"), &reader.getEntries()[101]);
    EXPECT_EQ(reader.findEntry("Presets/Lead.qmp"), &reader.getEntries()[0]);
}

TEST_F(ArchiveReaderTest, AFolderReadsWhatExists)
{
    const fs::path pack = makePackFolder();
    touch(pack / "empty.qmp");
    auto reader = openReader(pack);
    ASSERT_NE(reader, nullptr);
    auto lead = reader->readEntry("Presets/Lead.qmp");
    ASSERT_TRUE(lead);
    EXPECT_EQ(text(*lead), preset);
    EXPECT_FALSE(reader->readEntry("Presets/missing.qmp"));
    auto empty = reader->readEntry("empty.qmp");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_FALSE(openReader(tmp / "no-such-folder.zip")); // no folder and no archive

    auto missing = createReader(pack);
    std::rename(pack.c_str(), (tmp / "gone").c_str());
    ASSERT_TRUE(missing->open(pack, 0, keepAll)); // a folder that cannot be walked lists nothing
    EXPECT_TRUE(missing->getEntries().empty());
}

TEST_F(ArchiveReaderTest, ZipMembersListWithSlashesAndWithoutTrailingSeparators)
{
    const auto zip = writeZip("pack.qvo-soundset", {{"Presets/", "", 040755},
                                                    {"Presets\\Lead.qmp", preset},
                                                    {"config.json", R"({"type":"qvo-soundset"})"}});
    auto reader = openReader(zip);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->getEntries().size(), 3u);
    EXPECT_EQ(reader->getEntries()[0].path, fs::path("Presets"));
    EXPECT_EQ(reader->getEntries()[0].crc, crcOf(""));
    EXPECT_EQ(reader->getEntries()[1].path, fs::path("Presets/Lead.qmp"));
    EXPECT_EQ(reader->getEntries()[1].crc, crcOf(preset));
    EXPECT_FALSE(reader->getEntries()[0].isFile);
    EXPECT_TRUE(reader->getEntries()[1].isFile);
    EXPECT_EQ(reader->findEntry("Presets\\Lead.qmp"), &reader->getEntries()[1]);
    auto lead = reader->readEntry("Presets\\Lead.qmp");
    ASSERT_TRUE(lead);
    EXPECT_EQ(text(*lead), preset);
    EXPECT_FALSE(reader->readEntry("Presets/missing.qmp"));
    EXPECT_EQ(reader->getTitle(), "pack.qvo-soundset"); // the file has no title

    EXPECT_TRUE(reader->close());
    EXPECT_FALSE(reader->close());
    EXPECT_TRUE(reader->getPath().empty());
    EXPECT_EQ(reader->getEntries().size(), 3u);
}

TEST_F(ArchiveReaderTest, AnEmptyZipMemberIsAFileAndAFolderEndsInASeparator)
{
    const auto zip = writeZip("empty.zip", {{"Pads/", "", 040755}, {"Pads/Empty.qmp", ""}});
    auto reader = openReader(zip);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->getEntries().size(), 2u);
    EXPECT_FALSE(reader->getEntries()[0].isFile);
    EXPECT_TRUE(reader->getEntries()[1].isFile);
    EXPECT_EQ(reader->getEntries()[1].size, 0u);
}

TEST_F(ArchiveReaderTest, SkippedEntriesOfPresetArchives)
{
    const struct
    {
        const char* path;
        bool skipped;
    } cases[] = {
        {"Pads/Lead.qmp", false}, {"config.json", true},
        {"Pads/info.json", true}, {".hidden.qmp", true},
        {"Pads/.DS_Store", true}, {".git/Lead.qmp", true},
        {"__MACOSX", true},       {"__MACOSX/Pads/._Lead.qmp", true},
        {"Pads/json.txt", false}, {"Pads/Lead.JSON", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSkippedEntry(c.path), c.skipped) << c.path;
}

TEST_F(ArchiveReaderTest, SkippedMembersLeaveTheOthersTheirOwnBytes)
{
    const auto zip = writeZip("pack.zip", {{".hidden", "hidden"}, {"a.qmp", "first"}, {"b.qmp", "second"}});
    ZIP::Reader reader;
    ASSERT_TRUE(reader.open(zip, 0, [](const fs::path& path) { return path.string().starts_with("."); }));
    ASSERT_EQ(reader.getEntries().size(), 2u);
    EXPECT_EQ(text(*reader.readEntry("a.qmp")), "first");
    EXPECT_EQ(text(*reader.readEntry("b.qmp")), "second");
}

TEST_F(ArchiveReaderTest, ExtractingRefusesWhatIsInTheWay)
{
    const auto zip = writeZip("pack.zip", {{"Lead.qmp", preset}});
    auto reader = openReader(zip);
    ASSERT_NE(reader, nullptr);
    touch(tmp / "out" / "Lead.qmp", "mine");

    const struct
    {
        const char* entry;
        fs::path destination;
        std::string error;
    } cases[] = {
        {"Lead.qmp", tmp / "out" / "Lead.qmp",
         "Destination file '" + (tmp / "out" / "Lead.qmp").string() + "' already exists."},
        {"Lead.qmp", tmp / "nowhere" / "Lead.qmp",
         "Destination parent directory '" + (tmp / "nowhere").string() + "' does not exist."},
        {"Pad.qmp", tmp / "out" / "Pad.qmp", "Could not read file 'Pad.qmp' from archive."},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(reader->extractEntry(c.entry, c.destination));
        EXPECT_EQ(reader->lastError, c.error);
    }
    EXPECT_EQ(readFile(tmp / "out" / "Lead.qmp"), "mine");
    EXPECT_FALSE(fs::exists(tmp / "out" / "Pad.qmp"));

    // A link planted at the destination is in the way too, even when it points nowhere.
    fs::create_symlink(tmp / "elsewhere", tmp / "out" / "Link.qmp");
    EXPECT_FALSE(reader->extractEntry("Lead.qmp", tmp / "out" / "Link.qmp"));
    EXPECT_FALSE(fs::exists(tmp / "elsewhere"));

    const std::string linkError = reader->lastError;
    EXPECT_TRUE(linkError.ends_with("Link.qmp' already exists.")) << linkError;

    ASSERT_TRUE(reader->extractEntry("Lead.qmp", tmp / "out" / "Copy.qmp"));
    EXPECT_EQ(readFile(tmp / "out" / "Copy.qmp"), preset);
    EXPECT_EQ(reader->lastError, linkError); // kept after a success

    auto folder = openReader(makePackFolder());
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->extractEntry("Presets/Lead.qmp", tmp / "out" / "Lead.qmp"));
    EXPECT_FALSE(folder->lastError.empty());
    EXPECT_EQ(readFile(tmp / "out" / "Lead.qmp"), "mine");
    ASSERT_TRUE(folder->extractEntry("Presets/Lead.qmp", tmp / "out" / "Folder.qmp"));
    EXPECT_EQ(readFile(tmp / "out" / "Folder.qmp"), preset);
}

TEST_F(ArchiveReaderTest, AFullDiskFailsTheExtractionAndLeavesNoPartialFile)
{
    const std::string big(200000, 'x');
    touch(tmp / "Pack" / "big.wav", big);
    const auto zip = writeZip("pack.zip", {{"big.wav", big}});
    fs::create_directories(tmp / "out");
    auto zipReader = openReader(zip);
    auto folderReader = openReader(tmp / "Pack");
    ASSERT_NE(zipReader, nullptr);
    ASSERT_NE(folderReader, nullptr);

    startLogCapture();
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(zipReader->extractEntry("big.wav", tmp / "out" / "zip.wav"));
        EXPECT_FALSE(folderReader->extractEntry("big.wav", tmp / "out" / "folder.wav"));
    }
    const std::string log = capturedLog();
    EXPECT_TRUE(
        zipReader->lastError.starts_with("Could not write file '" + (tmp / "out" / "zip.wav").string()))
        << zipReader->lastError;
    EXPECT_NE(log.find("ERROR: Could not write file"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(tmp / "out" / "zip.wav"));
    EXPECT_FALSE(fs::exists(tmp / "out" / "folder.wav"));
}
