/*
 * Checks what the preset database answers when it is read: directories mapped to browser paths and
 * back, preset IDs found by name, format and path, records with their mark and extension, grouped
 * tags and single text fields. The tests that need presets first put rows and marks in through the
 * base fixture, then ask through impl or database. Tags and marks share one table, told apart by
 * their ID range, and the scan roots decide whether a row's browser path leads to a directory at
 * all.
 */
#include "PresetEditsFixture.h"

#include "foundation/ZQ_NaturalCompare.h"
#include "presets/database/ZQ_PresetMetaWriter.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/fstream.hpp>

using namespace database_fixture;

namespace
{
class PresetLookups : public PresetEditsFixture
{
  protected:
    void SetUp() override
    {
        PresetEditsFixture::SetUp();
        // This root is meant to lose. The first test still counts two roots and finds \Local at
        // tmp/Presets, so a browser path keeps the directory it was first registered with.
        database->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), tmp / "Elsewhere");
    }
};
} // namespace

TEST_F(PresetLookups, PathsMapThroughTheScanRootsAtElementBoundaries)
{
    EXPECT_EQ(impl->getScanRoots().size(), 2u);
    // A trailing slash changes nothing. Presets2 and Pre share leading text with the root Presets
    // but are other path elements, so neither is mapped.
    const std::pair<fs::path, std::string> toDb[] = {
        {tmp / "Presets", "\\Local"},
        {tmp / "Presets/", "\\Local"},
        {tmp / "Presets/Pads/Soft", "\\Local\\Pads\\Soft"},
        {tmp / "User/Mine", "\\User\\Mine"},
        {tmp / "Presets2/a", "<none>"},
        {tmp / "Pre", "<none>"},
        {"/elsewhere/Presets", "<none>"},
    };
    for (const auto& [directory, browserPath] : toDb)
    {
        const std::optional<ZQ_Presets::BrowserPath> mapped = impl->toDbPath(directory);
        EXPECT_EQ(mapped ? mapped->getText() : "<none>", browserPath) << directory;
    }
    EXPECT_EQ(impl->toFsPath(ZQ_Presets::BrowserPath("\\Local\\Pads\\Soft")), tmp / "Presets/Pads/Soft");
    EXPECT_EQ(impl->toFsPath(ZQ_Presets::BrowserPath("\\Local/Pads")), tmp / "Presets/Pads");
    EXPECT_EQ(impl->toFsPath(ZQ_Presets::BrowserPath("\\Local")), tmp / "Presets");
    // \Localised merely begins with the text of \Local. A browser path under no root gives an
    // empty path.
    EXPECT_EQ(impl->toFsPath(ZQ_Presets::BrowserPath("\\Localised\\Pads")), fs::path());
    // A "\" inside a file name survives the way there and back.
    const fs::path odd = tmp / "Presets/a\\b";
    // The two separators swap roles: the name "a\b" is stored as "a/b", because "\" divides
    // elements in a browser path, and toFsPath swaps it back.
    EXPECT_EQ(impl->toDbPath(odd)->getText(), "\\Local\\a/b");
    EXPECT_EQ(impl->toFsPath(*impl->toDbPath(odd)), odd);

    EXPECT_EQ(impl->rootFsPathFor(ZQ_Presets::BrowserPath("\\User\\Mine")), tmp / "User");
    // Without a matching root, both root lookups hand back the path they were given, so a caller
    // cannot take the result as proof that a root exists.
    EXPECT_EQ(impl->rootFsPathFor(ZQ_Presets::BrowserPath("\\Bank")), fs::path("\\Bank"));
    EXPECT_EQ(impl->rootDbPathFor(ZQ_Presets::BrowserPath("\\User\\Mine")).getText(), "\\User");
    EXPECT_EQ(impl->rootDbPathFor(ZQ_Presets::BrowserPath("\\Bank")).getText(), "\\Bank");
}

TEST_F(PresetLookups, NamesDifferingInCaseAreTwoFiles)
{
    insert(1, "lead", "\\Local\\Pads");
    const ZQ_Presets::BrowserPath pads("\\Local\\Pads");
    // With only "lead" stored, lookupPresetID falls back to a match that ignores case, while
    // findPresetIDs takes the exact name only. Extension and folder must match in either case.
    EXPECT_EQ(impl->lookupPresetID("Lead", ".qmp", pads), 1);
    EXPECT_EQ(impl->findPresetIDs("Lead", ".qmp"), std::vector<int64_t>{});
    EXPECT_EQ(impl->lookupPresetID("Lead", ".fxp", pads), std::nullopt);
    EXPECT_EQ(impl->lookupPresetID("Lead", ".qmp", ZQ_Presets::BrowserPath("\\Local")), std::nullopt);

    insert(2, "Lead", "\\Local\\Pads");
    // Once both spellings exist, the exact one wins in each direction, so the fallback never hides
    // a file.
    EXPECT_EQ(impl->lookupPresetID("Lead", ".qmp", pads), 2);
    EXPECT_EQ(impl->lookupPresetID("lead", ".qmp", pads), 1);
    EXPECT_EQ(impl->findPresetIDs("Lead", ".qmp"), std::vector<int64_t>{2});
    EXPECT_EQ(impl->findPresetByPath(tmp / "Presets/Pads/Lead.qmp"), 2);
    EXPECT_EQ(impl->findPresetByPath(tmp / "Presets2/Pads/Lead.qmp"), std::nullopt);
}

TEST_F(PresetLookups, RecordsCarryTheirMarkAndFormat)
{
    insert(1, "Pad 10", "\\Local\\Pads");
    insert(2, "Pad 2", "\\Local\\Pads", 4);
    insert(3, "pad 1", "\\Nowhere");
    // Preset 2 gets a mark and a tag in the same table. Mark 0 is a real mark; a preset without
    // one reads as -1.
    mark(2, 0);
    mark(2, tag("Echo:Tape"));

    std::unique_ptr<PresetRecord> plain = impl->getPresetRecord(1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mark, -1);
    EXPECT_EQ(plain->extension, ".qmp");
    EXPECT_EQ(plain->directory, tmp / "Presets/Pads");
    std::unique_ptr<PresetRecord> junk = impl->getPresetRecord(2);
    ASSERT_TRUE(junk);
    EXPECT_EQ(junk->mark, 0);
    EXPECT_EQ(junk->extension, ".fxp");
    EXPECT_FALSE(impl->getPresetRecord(99));

    const ZQ_Presets::RecordComparison natural = [](const std::u16string& a, const std::u16string& b)
    { return ZQ_STD::naturalCompare(a.c_str(), b.c_str()) < 0; };
    // The columns are read by position: ID, name, path, format, mark. The join takes IDs below
    // 10000 only, otherwise the Echo:Tape tag would give preset 2 a second row. The NULL format
    // leaves the extension empty.
    const std::vector<std::unique_ptr<PresetRecord>> sorted = impl->queryPresets(
        "SELECT p.presetID, p.name, p.path, NULL, m.tagID FROM presets p LEFT JOIN tagMap m ON m.presetID = "
        "p.presetID AND m.tagID < 10000;",
        natural);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->name + "|" + sorted[1]->name + "|" + sorted[2]->name, "pad 1|Pad 2|Pad 10");
    EXPECT_EQ(sorted[0]->extension, "");
    // \Nowhere lies under no scan root, so the record has no directory.
    EXPECT_EQ(sorted[0]->directory, fs::path());
    EXPECT_EQ(sorted[1]->mark, 0);

    // The strings are bound to the question marks in order, so the quote in O'Neil cannot end the
    // SQL text. It matches nothing and one row remains.
    const std::vector<std::unique_ptr<PresetRecord>> found = impl->queryPresetsWithStrings(
        "SELECT presetID, name, path, format, NULL FROM presets WHERE name = ? OR name = ?;",
        {"Pad 2", "O'Neil"}, nullptr);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->presetID, 2);
    EXPECT_EQ(impl->queryCountWithStrings("SELECT count(*) FROM presets WHERE path = ?;", {"\\Local\\Pads"}),
              2);
    EXPECT_EQ(database->queryCount("SELECT count(*) FROM presets;"), 3u);
    EXPECT_EQ(database->queryCount("SELECT NULL;"), 0u);
    EXPECT_EQ(impl->queryDistinctStrings("SELECT DISTINCT path FROM presets ORDER BY path;"),
              (std::vector<std::string>{"\\Local\\Pads", "\\Nowhere"}));
    EXPECT_EQ(impl->getPresetPath(3).getText(), "\\Nowhere");
    EXPECT_TRUE(impl->getPresetPath(99).empty());
}

TEST_F(PresetLookups, MetaDataGroupsTheTagsAndLeavesTheMarksOut)
{
    insert(1, "Lead", "\\Local");
    const int64_t tape = tag("Echo:Tape");
    const int64_t digital = tag("Echo:Digital");
    const int64_t dark = tag("Character:Dark");
    ASSERT_GT(tape, 0);
    ASSERT_GT(digital, 0);
    ASSERT_GT(dark, 0);
    // Five IDs go in and three come out: 0 and 990000 lie outside the tags and are dropped.
    for (const int64_t id : {int64_t(0), tape, digital, dark, int64_t(990000)})
        mark(1, id);

    const std::unique_ptr<PresetMetaData> meta = impl->getPresetMetaData(1);
    EXPECT_EQ(meta->author, "Someone");
    EXPECT_EQ(meta->bank, "Factory");
    ASSERT_EQ(meta->tags.size(), 2u);
    const int64_t echoGroup = impl->getTagDescription().owningGroup(tape)->tagGroupID;
    // Tags of a group come in rising ID order. Taking min and max keeps the test independent of
    // which of the two has the lower ID.
    EXPECT_EQ(meta->tags.at(echoGroup),
              (std::vector<int64_t>{std::min(tape, digital), std::max(tape, digital)}));
    EXPECT_EQ(meta->tags.at(impl->getTagDescription().owningGroup(dark)->tagGroupID),
              std::vector<int64_t>{dark});

    // The database form of the meta writer names the tags through the database's tag model.
    const fs::path preset = tmp / "Lead.qmp";
    fs::ofstream(preset, std::ios::binary) << "#ZQ=1\n";
    ASSERT_TRUE(writePresetMetaData(preset, *meta, *database));
    fs::ifstream in(preset, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(written.find("Echo:Digital, Echo:Tape"), std::string::npos) << written;
    EXPECT_NE(written.find("'Dark'"), std::string::npos) << written;
}

TEST_F(PresetLookups, TextFieldsByKind)
{
    insert(1, "Lead", "\\Local");
    EXPECT_EQ(impl->getBank(1, 1), "Someone");
    EXPECT_EQ(impl->getBank(7, 1), "Factory");
    EXPECT_EQ(impl->getBank(4, 1), "Lead");
    EXPECT_EQ(impl->getBank(2, 1), "");
    EXPECT_EQ(impl->getBank(7, 2), "");
    startLogCapture();
    // Kind 5 has no column here, so the statement is built with a gap and SQLite rejects it. The
    // result is "" just as for an empty field or an unknown preset; only the log tells them apart.
    EXPECT_EQ(impl->getBank(5, 1), "");
    const std::string log = capturedLog();
    EXPECT_NE(
        log.find("ERROR: Database::Impl::getBank() query 'select  FROM main.presets WHERE presetID = ?;' "
                 "sqlite error:"),
        std::string::npos)
        << log;
}
