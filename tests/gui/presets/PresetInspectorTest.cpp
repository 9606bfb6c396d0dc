// The preset inspector over the library: what its labels and sections show of the current preset and
// of a selection, the tag captions and backgrounds, the tag-inspector option, the default tag font size,
// rescrolling, renaming by a double click on the name, a database that fails to read and a closed
// section.
#include "InspectorFixture.h"

#include "gui/base/ZQ_ViewProperty.h"
#include "support/CapturedLog.h"

#include <boost/filesystem/operations.hpp>
#include <sqlite3.h>

#include <cstring>

namespace
{
using Captions = std::vector<std::string>;

// Refuses every read of the presets table: the statements that read it fail to prepare.
int refusePresetReads(void*, int action, const char* table, const char*, const char*, const char*)
{
    return action == SQLITE_READ && table && std::strcmp(table, "presets") == 0 ? SQLITE_DENY : SQLITE_OK;
}

class PresetInspectorTest : public InspectorFixture
{
};

struct CaptionCase
{
    bool ownTags;
    std::string categoryText;
    Captions categories;
};

class TagCaptionTest : public PresetInspectorTest, public testing::WithParamInterface<CaptionCase>
{
};
} // namespace

TEST_F(PresetInspectorTest, TwoSelectedPresetsShowTheMultipleSelectionAndOneAgainRebuilds)
{
    open();
    showFolder("Bank A");
    load(bankA(3));
    ASSERT_EQ(textOf(inspector->getNameLabel()), "A03");
    EXPECT_EQ(textOf(inspector->getPathLabel()), "/Local/Bank A");
    EXPECT_EQ(textOf(inspector->getAuthorLabel()), "by Tests");
    EXPECT_EQ(textOf(inspector->getBankLabel()), "in Bank A");

    PresetListItem* other = presets().findPresetItemByPath(bankA(4));
    ASSERT_NE(other, nullptr);
    presets().selectItem(other, 1);
    paint();
    EXPECT_EQ(textOf(inspector->getNameLabel()), "[Multiple Selection]");
    EXPECT_EQ(textOf(inspector->getPathLabel()), "");
    EXPECT_FALSE(inspector->getAuthorLabel()->isVisible());
    EXPECT_FALSE(inspector->getBankLabel()->isVisible());

    // A new stack may take the old one's address, so the old one carries a mark a new one lacks.
    constexpr uint32_t oldContentMark = 0x40000000;
    inspector->getContentStack()->setEditFlags(oldContentMark);
    presets().deselectItem(presets().findPresetItemByPath(bankA(4)), 1);
    paint();
    ASSERT_NE(inspector->getContentStack(), nullptr);
    EXPECT_EQ(inspector->getContentStack()->getEditFlags() & oldContentMark, 0u) << "the content is built anew";
    EXPECT_EQ(textOf(inspector->getNameLabel()), "A03");
    EXPECT_TRUE(inspector->getAuthorLabel()->isVisible());
    EXPECT_EQ(textOf(inspector->getAuthorLabel()), "by Tests");
}

TEST_F(PresetInspectorTest, TheLabelsShowTheMetaTextsOrWhatIsMissing)
{
    open();
    load(bankA(1));
    struct Case
    {
        const char* key;
        std::string text;
        std::string author, bank;
        size_t descriptionLines;
    };
    const Case cases[] = {
        {"MetaA", "", "by [no Author]", "in Bank A", 0},
        {"MetaB", "", "by [no Author]", "in [no Bank]", 0},
        {"MetaA", "Someone", "by Someone", "in [no Bank]", 0},
        {"MetaD", "First line\nSecond line\nThird line", "by Someone", "in [no Bank]", 3},
        {"MetaD", "One line", "by Someone", "in [no Bank]", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " '" + c.text + "'");
        setMetaText(c.key, c.text);
        EXPECT_EQ(textOf(inspector->getAuthorLabel()), c.author);
        EXPECT_EQ(textOf(inspector->getBankLabel()), c.bank);
        const auto* description =
            dynamic_cast<const ZQ_View_Label*>(inspector->getDescriptionSection()->getFirstChildControl());
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->getWrappedLines().size(), c.descriptionLines);
        EXPECT_FLOAT_EQ(description->getBounds().h, 16.0f * float(c.descriptionLines));
    }
}

TEST_P(TagCaptionTest, TagButtonsAreCaptionedByTheirGroupsNameMode)
{
    const CaptionCase& c = GetParam();
    if (c.ownTags) useTags(ownTags);
    open();
    load(bankA(2));
    setMetaText("MetaCat", c.categoryText);
    setMetaText("MetaF", "Drums, Vocals");
    setMetaText("MetaCha", "Dark");
    EXPECT_EQ(captions(ZQ_View_PresetInspector::sectionCategories), c.categories);
    EXPECT_EQ(captions(ZQ_View_PresetInspector::sectionFeatures), (Captions{"Vocals", "Drums"}));
    EXPECT_EQ(captions(ZQ_View_PresetInspector::sectionCharacter), (Captions{"Dark"}));
}

// As the tag pane shows them: with display groups the tag's name, without them its first other name.
INSTANTIATE_TEST_SUITE_P(Models, TagCaptionTest,
                         testing::Values(CaptionCase{false, "Echo:Tape, Modulated:Chorus", {"Tape", "Chorus"}},
                                         CaptionCase{true, "Echo:Tape, Space:Hall", {"Cassette", "Large Hall"}}));

TEST_F(PresetInspectorTest, TagButtonsOfAStoredPresetTakeTheTagBackgroundOthersTheHeaders)
{
    const boost::filesystem::path outside = tmp / "Outside.qmp";
    writePreset(outside, 40, "Elsewhere");
    open();
    ZQ_Colour* tagBackground = inspector->getColour(ZQ_View_PresetInspector::colourTagBackground);
    ZQ_Colour* headerBackground = inspector->getColour(ZQ_View_PresetInspector::colourHeaderBackground);
    ASSERT_TRUE(tagBackground && headerBackground && tagBackground != headerBackground);
    const std::pair<boost::filesystem::path, ZQ_Colour*> cases[] = {{bankA(5), tagBackground},
                                                                    {outside, headerBackground}};
    for (const auto& [file, expected] : cases)
    {
        SCOPED_TRACE(file.filename().string());
        load(file);
        setMetaText("MetaF", "Guitar");
        ZQ_StateButton::Control* button = item(section(ZQ_View_PresetInspector::sectionFeatures), "Guitar");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->states[0].colour(ZQ_StateButton::StateButtonState::colourBackground), expected);
        EXPECT_EQ(button->currentState, 0);
        EXPECT_FLOAT_EQ(button->getFontSize(), 9.0f) << "the script sets no tag font size";
    }
    EXPECT_EQ(presets().getCurrentPresetID(), std::nullopt);
    EXPECT_EQ(textOf(inspector->getPathLabel()), "[Loaded]");
}

TEST_F(PresetInspectorTest, TheTagInspectorOptionHidesOnlyTheCategories)
{
    open();
    load(bankA(6));
    ASSERT_TRUE(presets().isTagInspectorShown());
    ASSERT_TRUE(section(ZQ_View_PresetInspector::sectionCategories)->isVisible());
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown);
        presets().toggleTagInspector();
        paint();
        EXPECT_EQ(section(ZQ_View_PresetInspector::sectionCategories)->isVisible(), shown);
        EXPECT_TRUE(section(ZQ_View_PresetInspector::sectionFeatures)->isVisible());
        EXPECT_TRUE(section(ZQ_View_PresetInspector::sectionCharacter)->isVisible());
    }
}

TEST_F(PresetInspectorTest, ContentShrinkingBelowTheViewBringsThePositionBackToZero)
{
    open();
    load(bankA(7));
    std::string tall;
    for (int line = 0; line < 40; ++line)
        tall += "line " + std::to_string(line) + "\n";
    setMetaText("MetaD", tall);
    paint();
    ASSERT_GT(inspector->getScrollBar().contentSize, 380.0f);
    const ZQ_Rect r = inspector->getBounds();
    editor.wheel(r.x + 100.0f, r.y + 100.0f, -10);
    paint();
    ASSERT_GT(inspector->getScrollBar().position, 0.0f);
    setMetaText("MetaD", "short");
    paint();
    EXPECT_LT(inspector->getScrollBar().contentSize, 380.0f);
    EXPECT_FLOAT_EQ(inspector->getScrollBar().position, 0.0f);
    EXPECT_FLOAT_EQ(inspector->getContentStack()->getBounds().y, r.y);
}

TEST_F(PresetInspectorTest, ADoubleClickOnTheNameRenamesTheCurrentPreset)
{
    open();
    showFolder("Bank B");
    const int64_t preset = load(local / "Bank B/B1.qmp");
    const ZQ_Point name = middleOf(inspector->getNameLabel());
    editor.doubleClick(name.x, name.y);
    editor.type("Warm Tape");
    editor.key(returnKey);
    paint();
    EXPECT_TRUE(boost::filesystem::exists(local / "Bank B/Warm Tape.qmp"));
    EXPECT_FALSE(boost::filesystem::exists(local / "Bank B/B1.qmp"));
    const std::unique_ptr<PresetRecord> record = database().getPresetRecord(preset);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Warm Tape");
    EXPECT_EQ(textOf(inspector->getNameLabel()), "Warm Tape");

    // The input holds the current name: Enter alone changes nothing.
    editor.advanceClock(1000);
    startLogCapture();
    editor.doubleClick(name.x, name.y);
    editor.key(returnKey);
    paint();
    EXPECT_NE(capturedLog().find("no new name given - current preset rename discarded"), std::string::npos);
    EXPECT_TRUE(boost::filesystem::exists(local / "Bank B/Warm Tape.qmp"));
}

TEST_F(PresetInspectorTest, ADatabaseThatFailsToReadLeavesTheLastValues)
{
    open();
    load(bankA(8));
    ASSERT_EQ(textOf(inspector->getNameLabel()), "A08");
    sqlite3* connection = database().getConnection().handle();
    sqlite3_set_authorizer(connection, refusePresetReads, nullptr);
    startLogCapture();
    setMetaText("MetaA", "Changed");
    const std::string log = capturedLog();
    sqlite3_set_authorizer(connection, nullptr, nullptr);
    EXPECT_EQ(textOf(inspector->getNameLabel()), "A08");
    EXPECT_EQ(textOf(inspector->getAuthorLabel()), "by Tests");
    EXPECT_NE(log.find("reading the preset's record failed"), std::string::npos) << log;

    setMetaText("MetaA", "Changed again");
    EXPECT_EQ(textOf(inspector->getAuthorLabel()), "by Changed again") << "reads work again";
}

TEST_F(PresetInspectorTest, ItsNineteenPropertiesHoldTheTagFontSizeAtNineOverItsDefault)
{
    open();
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    ASSERT_EQ(inspector->getProperties(records), 19);
    EXPECT_STREQ(records[5].name, "tag font size");
    EXPECT_FLOAT_EQ(records[5].defaultValue, 2.0f);
    EXPECT_FLOAT_EQ(*static_cast<const float*>(records[5].value), 9.0f);
    EXPECT_STREQ(records[14].name, "content font size");
    EXPECT_FLOAT_EQ(*static_cast<const float*>(records[14].value), 10.0f);
}

TEST_F(PresetInspectorTest, AClosedSectionHidesItsContentAndWhatFollowsMovesUp)
{
    open("PROPERTY control='Inspector' name='header triangle position' id='0' value='left'\n");
    load(bankA(9));
    setMetaText("MetaD", "First line\nSecond line\nThird line");
    setMetaText("MetaF", "Guitar");
    ZQ_View_Header* description = inspector->getDescriptionSection();
    ZQ_ViewControl* text = description->getFirstChildControl();
    ASSERT_TRUE(text && text->isVisible());
    const float usageOpen = inspector->getUsageSection()->getBounds().y;
    const float guitarOpen = item(section(ZQ_View_PresetInspector::sectionFeatures), "Guitar")->getBounds().y;

    // The triangle at the left of the title row.
    const ZQ_Rect row = description->getBounds();
    editor.advanceClock(1000);
    editor.click(row.x + description->getHeaderHeight() / 2.0f, row.y + description->getHeaderHeight() / 2.0f);
    paint();
    ASSERT_TRUE(description->isCollapsed());
    EXPECT_FALSE(text->isVisible());
    EXPECT_FLOAT_EQ(description->getBounds().h, description->getHeaderHeight());
    EXPECT_FLOAT_EQ(inspector->getUsageSection()->getBounds().y, usageOpen - 48.0f);
    EXPECT_FLOAT_EQ(item(section(ZQ_View_PresetInspector::sectionFeatures), "Guitar")->getBounds().y,
                    guitarOpen - 48.0f);

    editor.advanceClock(1000);
    editor.click(row.x + description->getHeaderHeight() / 2.0f, row.y + description->getHeaderHeight() / 2.0f);
    paint();
    EXPECT_FALSE(description->isCollapsed());
    EXPECT_TRUE(text->isVisible());
    EXPECT_FLOAT_EQ(inspector->getUsageSection()->getBounds().y, usageOpen);
}
