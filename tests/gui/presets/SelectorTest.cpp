// The preset selector: its two layouts, the hit test, selection, loading, the wheel, the keys and its
// script records.
#include "SelectorFixture.h"

#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_Object.h"
#include "gui/controls/TextRecordingContext.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <utility>

namespace
{
class SelectorTest : public SelectorFixture
{
};

std::vector<std::string> drawnTexts(ZQ_View_PresetSelector& selector)
{
    TextRecordingContext context;
    selector.draw(&context);
    return context.lines;
}
} // namespace

TEST_F(SelectorTest, TheLayoutsMakeColumnsRowsAndBarsOfTheirItems)
{
    EXPECT_EQ(presets().getItems().size(), 25u);
    EXPECT_EQ(vertical->getOrientation(), ZQ_View_PresetSelector::vertical);
    EXPECT_EQ(vertical->getTotal(), 13) << "25 items in two columns";
    EXPECT_EQ(vertical->getVisibleRows(), 10);
    EXPECT_GT(vertical->getStep(), 0.0f) << "a bar";
    EXPECT_FLOAT_EQ(vertical->getScrollBarRect().x, 10.0f + 2 * 142.0f + 2.5f);

    // Auto with three columns scrolls horizontally, and the bar takes one of five rows.
    EXPECT_EQ(horizontal->getOrientation(), ZQ_View_PresetSelector::horizontal);
    EXPECT_EQ(horizontal->getVisibleRows(), 4);
    const float columnStep = (horizontal->getScrollBarRect().w - 1) / 7;
    EXPECT_FLOAT_EQ(horizontal->getStep(), columnStep) << "7 columns of four";
    EXPECT_FLOAT_EQ(horizontal->getThumbRect().w, 3 * columnStep);

    const std::vector<std::string> texts = drawnTexts(*vertical);
    ASSERT_EQ(texts.size(), 20u) << "ten rows of both columns";
    EXPECT_EQ(texts.front(), "A01");
    EXPECT_EQ(texts[10], "A14");

    showFolder("Empty");
    EXPECT_EQ(drawnTexts(*vertical), std::vector<std::string>{"folder empty"});
}

TEST_F(SelectorTest, AClickLoadsThePresetDrawnThereInEveryLayout)
{
    struct Case
    {
        const char* name;
        ZQ_Point at;
        float wet;
    } cases[] = {
        {"horizontal", horizontalCell(2, 1), 10},
        {"vertical, first column", verticalCell(0, 2), 3},
        // The right column's left edge, where the width less the bar puts it.
        {"vertical, second column's edge", {10 + 142 + 2, 10 + 5 * 16 + 8}, 19},
    };
    for (const Case& c : cases)
    {
        click(c.at);
        EXPECT_FLOAT_EQ(wet(), c.wet) << c.name;
    }
    // Without a bar the columns still leave the bar's width free: a click takes the item drawn there.
    vertical->setColumns(3);
    paint();
    ASSERT_EQ(vertical->getStep(), 0.0f) << "three columns of ten rows fit";
    click({10 + 2 * 94 + 3, 10 + 8});
    EXPECT_FLOAT_EQ(wet(), 21) << "the third column's first item";
    click({10 + 3 * 94 + 4, 10 + 8});
    EXPECT_FLOAT_EQ(wet(), 21) << "no item where the bar would be";
}

TEST_F(SelectorTest, ShiftAltAndEmptySpaceBuildAndClearTheSelection)
{
    // No current preset: Shift adds the item.
    ASSERT_EQ(presets().findCurrentPreset().item, nullptr);
    click(verticalCell(0, 4), 1);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"A05"});

    click(verticalCell(0, 1)); // loads A02: the current preset, selected alone
    click(verticalCell(0, 4), 1);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A02", "A03", "A04", "A05"}));
    click(verticalCell(0, 2), 1);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A02", "A03"})) << "trimmed back to the item";

    click(verticalCell(0, 7), 8);
    click(verticalCell(0, 2), 8);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A02", "A08"})) << "Alt toggles";

    // A press on a selected item of several keeps them for a drag.
    click(verticalCell(0, 7));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A02", "A08"}));
    EXPECT_FLOAT_EQ(wet(), 2);

    int32_t announced = 0;
    struct Counter : ZQ_Object
    {
        Counter(ZQ_ObjectHost* host, int32_t& count) : ZQ_Object(host), count(count) {}
        void receiveMessage(ZQ_Object*, int32_t message, int32_t, void*) override
        {
            if (message == ZQ_Message_PresetSelectionChanged) ++count;
        }
        int32_t& count;
    } counter(editor.getViewMan().getViewHost(), announced);
    click({10 + 2 * 142 + 1, 50}); // between the columns and the bar
    EXPECT_TRUE(selectedNames().empty()) << "empty space clears";
    EXPECT_EQ(announced, 1);
}

TEST_F(SelectorTest, TheWheelScrollsFromTheFirstRowAndFollowsTheHorizontalPreference)
{
    editor.wheel(100, 50, 3);
    EXPECT_EQ(vertical->getFirst(), 0) << "never above the first row";
    editor.wheel(100, 50, -2);
    EXPECT_EQ(vertical->getFirst(), 2);

    editor.wheel(100, 230, -1);
    paint();
    EXPECT_EQ(horizontal->getFirst(), 0);
    editor.wheel(100, 230, 2);
    paint();
    EXPECT_EQ(horizontal->getFirst(), 2);
    editor.getViewMan().storePreference("All", "Scroll Horizontal", "inverted", 0, 1, false);
    editor.wheel(100, 230, 1);
    paint();
    EXPECT_EQ(horizontal->getFirst(), 1) << "inverted";
}

TEST_F(SelectorTest, TheArrowKeysStepThroughThePresetsAndScrollToThem)
{
    constexpr uint32_t vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27, vkDown = 0x28;
    click(verticalCell(0, 9)); // A10 on the last visible row
    editor.key(vkDown);
    paint();
    EXPECT_FLOAT_EQ(wet(), 11);
    EXPECT_EQ(vertical->getFirst(), 1) << "row 11 of two columns is scrolled into view";
    editor.key(vkUp);
    editor.key(vkUp);
    paint();
    EXPECT_FLOAT_EQ(wet(), 9);

    editor.key(vkRight);
    paint();
    EXPECT_FLOAT_EQ(wet(), 19) << "one column on";
    editor.key(vkLeft);
    paint();
    EXPECT_FLOAT_EQ(wet(), 9);

    vertical->setColumns(1);
    paint();
    editor.key(vkRight);
    editor.key(vkLeft);
    paint();
    EXPECT_FLOAT_EQ(wet(), 9) << "one column";
}

TEST_F(SelectorTest, ItsScriptRecordsComeBackFromTheLinesItWrites)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    horizontal->outputControl(file);
    std::fclose(file);
    const std::string written(text, size);
    std::free(text);
    for (const char* line : {"name='Columns' id='1' value='3'", "name='ScrollType' id='1' value='auto'",
                             "name='mLabelTextSize' id='0' value='11.00'",
                             "name='mLabelTextVOffset' id='0' value='-2.00'",
                             "name='labeltext' id='0' value='PresetSelector"})
        EXPECT_NE(written.find(line), std::string::npos) << line;

    horizontal->setProperty("ScrollType", 1, "sideways");
    EXPECT_EQ(horizontal->getScrollType(), ZQ_View_PresetSelector::scrollAuto) << "an unknown type is ignored";
    horizontal->setProperty("Columns", 1, "1");
    EXPECT_EQ(horizontal->getOrientation(), ZQ_View_PresetSelector::vertical) << "auto with one column";
    horizontal->setProperty("ScrollType", 1, "horizontal");
    EXPECT_EQ(horizontal->getOrientation(), ZQ_View_PresetSelector::horizontal);
}

TEST_F(SelectorTest, TheBarsPageStepAndDragTheList)
{
    // Vertical: below the thumb a page on, above it a page back, the thumb drags by whole rows.
    const ZQ_Rect thumb = vertical->getThumbRect();
    const int32_t page = int32_t(thumb.h / vertical->getStep());
    const ZQ_Point below{thumb.x + 5, thumb.y + thumb.h + 2};
    click(below);
    EXPECT_EQ(vertical->getFirst(), 3) << "a page of " << page << ", pulled back to the last rows";
    click({thumb.x + 5, vertical->getScrollBarRect().y + 2});
    EXPECT_EQ(vertical->getFirst(), 0);
    const ZQ_Rect moved = vertical->getThumbRect();
    editor.advanceClock(1000);
    editor.press(moved.x + 5, moved.y + 5);
    editor.drag(moved.x + 5, moved.y + 5 + 2.5f * vertical->getStep());
    EXPECT_EQ(vertical->getFirst(), 2);
    editor.drag(moved.x + 5, moved.y + 500);
    EXPECT_EQ(vertical->getFirst(), 3) << "never past the last rows";
    editor.release(moved.x + 5, moved.y + 500);

    // Horizontal: a column a press beside the thumb, and a double click there acts as a press.
    const ZQ_Rect bar = horizontal->getScrollBarRect();
    click({bar.x + bar.w - 5, bar.y + 5});
    EXPECT_EQ(horizontal->getFirst(), 1);
    editor.advanceClock(1000);
    editor.doubleClick(bar.x + bar.w - 5, bar.y + 5);
    paint();
    EXPECT_EQ(horizontal->getFirst(), 3);
    click({bar.x + 2, bar.y + 5});
    EXPECT_EQ(horizontal->getFirst(), 2);
}

TEST_F(SelectorTest, TheEditMenuSetsTheColumnsAndTheOrientationFollows)
{
    vertical->setProperty("ScrollType", 1, "auto");
    for (const auto& [columns, orientation] :
         {std::pair{3, ZQ_View_PresetSelector::horizontal}, std::pair{1, ZQ_View_PresetSelector::vertical}})
    {
        ZQ_MenuEntry entry;
        entry.value = (columns << 16) | 5;
        vertical->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry);
        EXPECT_EQ(vertical->getColumns(), columns);
        EXPECT_EQ(vertical->getOrientation(), orientation) << columns;
    }
}
