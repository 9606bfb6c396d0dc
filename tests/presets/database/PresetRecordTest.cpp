/*
 * Checks how preset records become list items and how format numbers, extensions and field names
 * map to each other. An item owns its record and derives a display name from the record's name and
 * extension when it is made, while the file path is put together from the record on request.
 * Moving an item hands over the record, so the source must not be used as a filled item
 * afterwards. The format tables decide which suffix is shown and which files a list accepts.
 */
#include "presets/database/PresetFormat.h"
#include "presets/database/PresetListItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = boost::filesystem;

namespace
{
PresetFolder* const someFolder = reinterpret_cast<PresetFolder*>(0x1234); // only stored, never used

std::unique_ptr<PresetRecord> record(const std::string& name, const std::string& extension)
{
    auto made = std::make_unique<PresetRecord>();
    made->name = name;
    made->extension = extension;
    made->directory = "/presets/User";
    return made;
}
} // namespace

TEST(PresetListItem, DisplayNameBySuffixTable)
{
    // Own formats leave the display name empty, so whoever shows an item must fall back to the
    // record's name. Known host suffixes turn into a label, and an unknown one is appended as it
    // is. Matching is by case: .FXP is unknown and gives "Lead 1.FXP".
    const std::pair<const char*, const char*> cases[] = {
        {".fxp", "Lead 1 (VST)"},
        {".qmp", ""},
        {".tun", ""},
        {".aupreset", "Lead 1 (AU)"},
        {".vstpreset", "Lead 1 (VST3)"},
        {".nksf", "Lead 1 (NKS)"},
        {".nksfx", "Lead 1 (NKSFX)"},
        {".tfx", "Lead 1 (TFX)"},
        {".bak", "Lead 1.bak"},
        {".FXP", "Lead 1.FXP"},
        {"", "Lead 1"},
    };
    for (const auto& [extension, shown] : cases)
    {
        PresetListItem item(record("Lead 1", extension), someFolder);
        EXPECT_EQ(item.displayName, shown) << extension;
        EXPECT_EQ(item.getFilePath(), fs::path("/presets/User") / (std::string("Lead 1") + extension));
    }
}

TEST(PresetListItem, FromAFileOfADirectoryListing)
{
    PresetListItem item(3, "/presets/User/Keys/Lead 1.fxp", "\\User\\Keys", someFolder);
    ASSERT_NE(item.record, nullptr);
    EXPECT_EQ(item.record->presetID, 3);
    EXPECT_EQ(item.record->name, "Lead 1");
    EXPECT_EQ(item.record->extension, ".fxp");
    EXPECT_EQ(item.record->directory, fs::path("/presets/User/Keys"));
    EXPECT_EQ(item.record->browserPath, fs::path("\\User\\Keys"));
    // A file from a directory listing has no mark, which is -1 because 0 is a valid mark.
    EXPECT_EQ(item.record->mark, -1);
    EXPECT_TRUE(item.record->wideName.empty());
    EXPECT_EQ(item.displayName, "Lead 1 (VST)");
    EXPECT_EQ(item.folder, someFolder);
    EXPECT_EQ(item.getFilePath(), fs::path("/presets/User/Keys/Lead 1.fxp"));

    // The display name is made once; a renamed record keeps it until it is made again.
    item.record->name = "Lead 2";
    EXPECT_EQ(item.displayName, "Lead 1 (VST)");
    EXPECT_EQ(item.getFilePath(), fs::path("/presets/User/Keys/Lead 2.fxp"));
    item.makeDisplayName();
    EXPECT_EQ(item.displayName, "Lead 2 (VST)");
}

TEST(PresetListItem, WideNameIsMadeWhenFirstAskedFor)
{
    PresetRecord made;
    // The UTF-8 bytes hold an accented letter and a character beyond 16 bits. The latter becomes a
    // surrogate pair, so the wide name has seven units for six characters.
    made.name = "Caf\xC3\xA9 \xF0\x9F\x8E\xB9";
    EXPECT_TRUE(made.wideName.empty());
    EXPECT_EQ(made.getWideName(), u"Caf\u00e9 \U0001F3B9");
    // The result is kept in the record, so the conversion need not run again.
    EXPECT_EQ(made.wideName, u"Caf\u00e9 \U0001F3B9");
}

// Under AddressSanitizer this also shows that moved-from items destroy cleanly.
TEST(PresetListItem, AMovedFromItemHoldsNothing)
{
    std::vector<PresetListItem> items;
    PresetListItem source(record("Bass", ".fxp"), someFolder);
    items.push_back(std::move(source));
    EXPECT_EQ(source.record, nullptr);
    // A defaulted move would copy the raw folder pointer and promise nothing about the text, so
    // the move has to clear both itself.
    EXPECT_EQ(source.displayName, "");
    EXPECT_EQ(source.folder, nullptr);
    ASSERT_NE(items[0].record, nullptr);
    EXPECT_EQ(items[0].displayName, "Bass (VST)");
    EXPECT_EQ(items[0].folder, someFolder);

    PresetListItem target(record("Pad", ".qmp"), nullptr);
    // Assignment frees the record the target held before, here "Pad", and takes over the one of
    // the source.
    target = std::move(items[0]);
    EXPECT_EQ(target.record->name, "Bass");
    EXPECT_EQ(items[0].record, nullptr);
    items.clear();
}

TEST(PresetListItem, RecordsBecomeItemsInOrderOrSorted)
{
    // Each call makes a new set, because the conversion takes ownership of the records and leaves
    // none for a second run.
    auto records = []
    {
        std::vector<std::unique_ptr<PresetRecord>> made;
        for (const char* name : {"Pad 10", "pad 2", "Pad 1"})
            made.push_back(record(name, ".qmp"));
        made.push_back(record("Pad 3", ".fxp")); // sorted by its display name "Pad 3 (VST)"
        return made;
    };
    auto names = [](const std::vector<PresetListItem>& items)
    {
        std::vector<std::string> shown;
        for (const auto& item : items)
        {
            EXPECT_EQ(item.folder, someFolder);
            shown.push_back(item.record->name);
        }
        return shown;
    };
    EXPECT_EQ(names(convertRecordsToItems(records(), someFolder)),
              (std::vector<std::string>{"Pad 10", "pad 2", "Pad 1", "Pad 3"}));
    // Numbers compare by value and case is ignored, so "pad 2" comes before "Pad 10". The .qmp
    // items have an empty display name, so their order must come from the record's name; "Pad 3
    // (VST)" still lands between them.
    EXPECT_EQ(names(convertRecordsToItems(records(), someFolder, compareItemsNaturally)),
              (std::vector<std::string>{"Pad 1", "pad 2", "Pad 3", "Pad 10"}));
}

TEST(PresetFormat, NumbersExtensionsAndFieldNames)
{
    // The function takes a bare extension, a dotted one or a whole path. The NKS extensions give 0
    // although formats 2 and 6 name them below, so the mapping does not run both ways.
    const std::pair<const char*, int32_t> fromExtension[] = {
        {"tfx", 7},
        {".tfx", 7},
        {"qmp", 1},
        {"/p/Lead.qmp", 1},
        {"/p/Lead.aupreset", 3},
        {"/p/Lead.fxp", 4},
        {"x.vstpreset", 5},
        {"/p/Lead.nksf", 0},
        {"/p/Lead.nksfx", 0},
        {"/p/Lead", 0},
        {"/p/Lead.QMP", 0},
        {"", 0},
    };
    for (const auto& [text, format] : fromExtension)
        EXPECT_EQ(presetFormatFromExtension(text), format) << text;

    const char* extensions[] = {"", ".qmp", ".nksf", ".aupreset", ".fxp", ".vstpreset", ".nksfx", ".tfx", ""};
    // The index is the format number. The loop steps one past the last format, 7, to show that 0,
    // 8 and negative numbers give an empty text instead of reading outside the table.
    for (int32_t format = 0; format <= 8; ++format)
        EXPECT_STREQ(presetFormatExtension(format), extensions[format]) << format;
    EXPECT_STREQ(presetFormatExtension(-1), "");

    const char* fields[] = {"", "Author", "Description", "Usage", "Name", "Path", "Tag", "Bank", ""};
    for (int32_t kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(presetFieldName(kind), fields[kind]) << kind;
    EXPECT_EQ(presetFieldName(-3), "");
}

TEST(PresetFormat, FileFiltersOfTheListKinds)
{
    const struct
    {
        const char* path;
        bool anyFormat, qmp, tuning;
    } cases[] = {
        {"a/Lead.qmp", true, true, false},       {"a/Lead.fxp", true, false, false},
        {"a/Lead.aupreset", true, false, false}, {"a/Lead.vstpreset", true, false, false},
        {"a/Lead.nksf", true, false, false},     {"a/Lead.nksfx", true, false, false},
        {"a/Lead.tfx", true, false, false},      {"a/Scale.tun", false, false, true},
        {"a/Lead.QMP", false, false, false},     {"a/Lead.qmp.bak", false, false, false},
        {"a/qmp", false, false, false},          {"a/Lead", false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isPresetFileOfAnyFormat(c.path), c.anyFormat) << c.path;
        EXPECT_EQ(isQmpFile(c.path), c.qmp) << c.path;
        EXPECT_EQ(isTuningFile(c.path), c.tuning) << c.path;
    }
    EXPECT_TRUE(hasExtension("a/b.c/Lead.fxp", ".fxp"));
    // Only the last path element counts: the ".fxp" in the directory name does not make Lead a
    // preset.
    EXPECT_FALSE(hasExtension("a/b.fxp/Lead", ".fxp"));
}
