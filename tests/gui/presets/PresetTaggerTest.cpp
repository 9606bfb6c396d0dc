// The preset tagger over the library's tags: the cells its parameter's text sets, pairs, the
// sub-category rules, the category limit with its message box, the grid's columns and rounding, rows,
// message 195 and paired cells cut off at the bounds.
#include "TagViewsFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_View_IModalMessageBox.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/presets/ZQ_View_PresetTagger.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <cmath>

namespace
{
using Tags = std::vector<int64_t>;

// "Cats" in sub-category mode at (10, 10), 300 x 200; "Feats" at (320, 10) and the paired "Chars" at
// (320, 120), each 270 x 100.
const char* const taggerScript =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'\n"
    "CONTROL type='PresetTagger' name='Cats' bounds='10.00 10.00 300.00 200.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PARAMETER control='Cats' port='meta text' module='PCore' parameter='MetaCat'\n"
    "CONTROL type='PresetTagger' name='Feats' bounds='320.00 10.00 270.00 100.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PARAMETER control='Feats' port='meta text' module='PCore' parameter='MetaF'\n"
    "CONTROL type='PresetTagger' name='Chars' bounds='320.00 120.00 270.00 100.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PARAMETER control='Chars' port='meta text' module='PCore' parameter='MetaCha'\n";

// Features of eleven tags, and a sub-category of fourteen that needs thirteen rows on the right.
const char* const gridTags = "Favourites: 3\n"
                             "Categories:\n"
                             "'Echo:Analog, Digital,\n"
                             "Space:Hall, Room, Plate, Spring, Chamber, Cave, Stairs, Garage, Tunnel, Canyon, "
                             "Arena, Dome, Vault'\n"
                             "Features:\n'Vocals, Guitar, Drums, Bass, Keys, Synth, Pads, Plucks, Strings, Mixbus, "
                             "Mastering'\n"
                             "Character:\n'Dark, Bright'\n";

// Receives the tree's broadcasts of message 195.
class ShownListener : public ZQ_ViewControl
{
  public:
    using ZQ_ViewControl::ZQ_ViewControl;
    const char* getControlType() const override { return "ShownListener"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_TaggerShown) heard.emplace_back(param, data);
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    std::vector<std::pair<int32_t, void*>> heard;
};

class PresetTaggerTest : public TagViewsFixture
{
  protected:
    void open()
    {
        openEditor(taggerScript);
        cats = tagger("Cats");
        feats = tagger("Feats");
        chars = tagger("Chars");
        ASSERT_TRUE(cats && feats && chars);
        paint();
    }
    ZQ_View_PresetTagger* tagger(const char* name)
    {
        return dynamic_cast<ZQ_View_PresetTagger*>(editor.findControl(name));
    }
    // Makes the preset current; its database ID.
    int64_t load(const boost::filesystem::path& file)
    {
        presets().loadPresetFile(file);
        paint();
        EXPECT_TRUE(presets().getCurrentPresetID().has_value());
        return presets().getCurrentPresetID().value_or(-1);
    }
    void setMetaText(const char* key, const std::string& text)
    {
        EditorBridge& bridge = editor.getBridge();
        bridge.setStringParameter(bridge.findParameter("PCore", key), text.c_str());
        paint();
    }
    std::string metaText(const char* key) { return static_cast<const char*>(editor.data("PCore", key)); }
    void clickCell(ZQ_View_PresetTagger* view, int32_t column, int32_t index)
    {
        const ZQ_Rect r = view->cellRect(column, index);
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
        paint();
    }
    ZQ_Presets::Database::Impl& database() { return presets().getDatabase()->getImpl(); }
    // The tags the database holds for the preset, of those given.
    Tags held(int64_t preset, const Tags& candidates)
    {
        Tags found;
        for (const int64_t tag : candidates)
            if (database().hasTag(preset, tag)) found.push_back(tag);
        return found;
    }

    ZQ_View_PresetTagger* cats = nullptr;
    ZQ_View_PresetTagger* feats = nullptr;
    ZQ_View_PresetTagger* chars = nullptr;
};
} // namespace

TEST_F(PresetTaggerTest, TheMetaTextSetsTheCellsItNames)
{
    open();
    ASSERT_NE(feats->getGroup(), nullptr);
    EXPECT_EQ(feats->getGroup()->name, "Features");
    EXPECT_FALSE(feats->isSubCategoryMode());
    setMetaText("MetaF", "Keys, Vocals, Nothing");
    EXPECT_EQ(feats->getPresetTags(), (Tags{tagID("Features", "Vocals"), tagID("Features", "Keys")}));
    setMetaText("MetaF", "");
    EXPECT_TRUE(feats->getPresetTags().empty());
    // Another group's text leaves it alone.
    setMetaText("MetaCha", "Dark");
    EXPECT_TRUE(feats->getPresetTags().empty());
    EXPECT_EQ(chars->getPresetTags(), (Tags{tagID("Character", "Dark")}));
}

TEST_F(PresetTaggerTest, SettingOneTagOfAPairClearsItsPartnerInTheListAndTheDatabase)
{
    open();
    const int64_t preset = load(bankA(1));
    const int64_t dark = tagID("Character", "Dark"), bright = tagID("Character", "Bright");
    ASSERT_EQ(chars->cellTag(0), dark);
    ASSERT_EQ(chars->cellTag(1), bright);
    clickCell(chars, 0, 0);
    EXPECT_EQ(chars->getPresetTags(), (Tags{dark}));
    EXPECT_EQ(held(preset, {dark, bright}), (Tags{dark}));
    EXPECT_EQ(metaText("MetaCha"), "Dark");
    EXPECT_NE(readFile(bankA(1)).find("Character:\n'Dark'"), std::string::npos);
    clickCell(chars, 0, 1);
    EXPECT_EQ(chars->getPresetTags(), (Tags{bright}));
    EXPECT_EQ(held(preset, {dark, bright}), (Tags{bright}));
    EXPECT_EQ(metaText("MetaCha"), "Bright");
}

TEST_F(PresetTaggerTest, SubCategoryClicksFollowTheirRules)
{
    open();
    ASSERT_TRUE(cats->isSubCategoryMode());
    const int64_t preset = load(bankA(2));
    const int64_t echo = tagID("Echo", "Echo"), analog = tagID("Echo", "Analog");
    const int64_t digital = tagID("Echo", "Digital"), tape = tagID("Echo", "Tape");
    const Tags echoTags = {echo, analog, digital, tape};
    // The right column holds the tags after the sub-category's own: Analog 0, Digital 1, Tape 2.
    clickCell(cats, 0, 1);
    ASSERT_EQ(cats->getSelectedSubCategory(), 1);

    struct Step
    {
        int32_t column, index;
        Tags shown;
        int32_t selected;
    };
    const Step steps[] = {
        // A first click on another sub-category only moves the arrow.
        {0, 0, {}, 0},
        // On the selected one it sets the sub-category's own tag.
        {0, 0, {echo}, 0},
        // A specific tag replaces it; clearing the last specific tag sets it again.
        {1, 2, {tape}, 0},
        {1, 2, {echo}, 0},
        {1, 0, {analog}, 0},
        {1, 1, {analog, digital}, 0},
        // The selected sub-category with specific tags set clears those and sets nothing.
        {0, 0, {}, 0},
        {0, 0, {echo}, 0},
        // Its own tag set: a click clears it.
        {0, 0, {}, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "column " << step.column << ", cell " << step.index);
        clickCell(cats, step.column, step.index);
        EXPECT_EQ(cats->getPresetTags(), step.shown);
        EXPECT_EQ(held(preset, echoTags), step.shown);
        EXPECT_EQ(cats->getSelectedSubCategory(), step.selected);
    }
}

TEST_F(PresetTaggerTest, AnEleventhCategoryTagIsRefusedAndTenRemain)
{
    const boost::filesystem::path full = writeFullPreset();
    open();
    const int64_t preset = load(full);
    ASSERT_EQ(database().countCategoryTags(preset), 10);
    presets().updateTagTextParameter(tagID("Echo", "Analog"));
    paint();
    ASSERT_EQ(cats->getPresetTags().size(), 10u);
    const std::string before = readFile(full);

    // "Modulated" holds none of them: selected by the first click, tagged by the second.
    clickCell(cats, 0, 2);
    editor.advanceClock(1000);
    const ZQ_Rect r = cats->cellRect(0, 2);
    editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    paint();
    const ZQ_View_IModalMessageBox* box = editor.getViewMan().getCurrentMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getHeadline(), "Tag could not be set.");
    EXPECT_EQ(box->getMessage(), "Preset exceeded maximum number of category tags.");
    EXPECT_EQ(box->getConfirmText(), "OK");
    EXPECT_EQ(database().countCategoryTags(preset), 10);
    EXPECT_EQ(cats->getPresetTags().size(), 10u);
    EXPECT_FALSE(database().hasTag(preset, tagID("Modulated", "Modulated")));
    EXPECT_EQ(readFile(full), before);
}

TEST_F(PresetTaggerTest, ThePlainGridAddsAColumnForEveryRowsCells)
{
    useTags(gridTags);
    open();
    ASSERT_EQ(feats->cellCount(), 11);
    const ZQ_Rect b = feats->getBounds();
    struct Case
    {
        const char* rows;
        float cellWidth;
        ZQ_Point lastCell;
    };
    // The last cell's column and row; 11 entries in 11 rows still give two columns, the second empty.
    const Case cases[] = {
        {"10", 135.0f, {b.x + 135.0f, b.y}},
        {"11", 135.0f, {b.x, std::floor((b.y + 10.0f * b.h / 11.0f) * 20.0f) / 20.0f}},
        {"5", 90.0f, {b.x + 180.0f, b.y}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows);
        feats->setProperty("Rows", 0, c.rows);
        const ZQ_Rect last = feats->cellRect(0, 10);
        EXPECT_FLOAT_EQ(last.w, c.cellWidth);
        EXPECT_NEAR(last.x, c.lastCell.x, 0.05f);
        EXPECT_NEAR(last.y, c.lastCell.y, 0.05f);
    }
}

TEST_F(PresetTaggerTest, CellRectanglesAreMultiplesOfAFiftieth)
{
    open();
    for (ZQ_View_PresetTagger* view : {cats, feats, chars})
    {
        SCOPED_TRACE(view->getName());
        view->setBounds({10.33f, 17.71f, 263.37f, 151.13f});
        for (int32_t column = 0; column < 2; ++column)
            for (int32_t index = 0; index < 12; ++index)
            {
                const ZQ_Rect r = view->cellRect(column, index);
                for (const float value : {r.x, r.y, r.w, r.h})
                    EXPECT_NEAR(value * 20.0f, std::round(value * 20.0f), 1e-3f) << value;
            }
    }
}

TEST_F(PresetTaggerTest, RowsAreTenAfterConstructionAndRiseForTheSubCategories)
{
    useTags(gridTags);
    open();
    // Fourteen tags in "Space": thirteen on the right.
    EXPECT_EQ(cats->getRows(), 13);
    ZQ_View_PresetTagger made(&editor.getViewMan(), {10.0f, 220.0f, 300.0f, 100.0f});
    ASSERT_NE(made.getGroup(), nullptr);
    EXPECT_EQ(made.getGroup()->name, "Categories");
    EXPECT_EQ(made.getRows(), 10);
    made.connectParameterPort(0, editor.getBridge().findParameter("PCore", "MetaCat"));
    EXPECT_TRUE(made.isSubCategoryMode());
    EXPECT_EQ(made.getRows(), 13);
    made.connectParameterPort(0, nullptr);
}

TEST_F(PresetTaggerTest, ShowingAndHidingTellTheTreeInSubCategoryModeOnly)
{
    open();
    auto* listener = new ShownListener(&editor.getViewMan(), {0.0f, 0.0f, 1.0f, 1.0f});
    editor.findControl("Main")->addChildControl(listener);
    const std::pair<ZQ_View_PresetTagger*, std::vector<std::pair<int32_t, void*>>> cases[] = {
        {cats, {{0, cats}, {1, cats}}},
        {feats, {}},
    };
    for (const auto& [view, expected] : cases)
    {
        SCOPED_TRACE(view->getName());
        listener->heard.clear();
        view->setVisible(false, ZQ_ViewControl::allLayers, false);
        view->setVisible(true, ZQ_ViewControl::allLayers, false);
        EXPECT_EQ(listener->heard, expected);
    }
}

TEST_F(PresetTaggerTest, PairedCellsBelowTheBoundsAreCutOff)
{
    // Twelve character tags in five rows: the sixth pair would lie below the tagger, from y 110 to 130.
    openEditor("COLOUR name='cellBack' rgba='ff0000ff'\n"
               "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' "
               "layerMask='ffffffff'\n"
               "CONTROL type='PresetTagger' name='Pairs' bounds='10.00 10.00 200.00 100.00' parent='Main' "
               "layerMask='ffffffff'\n"
               "PROPERTY control='Pairs' name='colours' id='0' value='cellBack'\n"
               "PROPERTY control='Pairs' name='Rows' id='0' value='5'\n"
               "PARAMETER control='Pairs' port='meta text' module='PCore' parameter='MetaCha'\n");
    ZQ_View_PresetTagger* pairs = tagger("Pairs");
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->cellCount(), 12);
    ASSERT_EQ(pairs->getRows(), 5);
    ASSERT_GE(pairs->cellRect(0, 10).y, 110.0f);
    paint();
    const ZQ_Context* screen = editor.getViewMan().getScreenContext();
    const auto pixel = [screen](int32_t x, int32_t y)
    { return screen->getPixels()[size_t(y) * size_t(screen->getStride()) + size_t(x)] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(13, 13), 0xFF0000u) << "a cell within the bounds";
    EXPECT_NE(pixel(13, 113), 0xFF0000u) << "the cell below them";
    EXPECT_NE(pixel(113, 125), 0xFF0000u);
}
