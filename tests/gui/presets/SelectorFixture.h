#pragma once
// The preset views' script open on "Bank A": "Vertical" at (10, 10), 300 x 160, two columns of 142
// points and ten rows; "Horizontal" at (10, 200), 480 x 80, three columns of 160 points and four rows
// above its bar.
#include "PresetViewsFixture.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PresetSelector.h"

class SelectorFixture : public PresetViewsFixture
{
  protected:
    void SetUp() override
    {
        PresetViewsFixture::SetUp();
        openEditor();
        showFolder("Bank A");
        paint();
        vertical = selector("Vertical");
        horizontal = selector("Horizontal");
        ASSERT_TRUE(vertical && horizontal);
    }

    // Draws the editor now: the selectors' geometry comes from their last draw.
    void paint()
    {
        editor.tick();
        editor.getViewMan().repaintAll();
    }
    // The middle of a cell of the vertical selector's column and visible row.
    static ZQ_Point verticalCell(int32_t column, int32_t row)
    {
        return {10.0f + float(column) * 142.0f + 70.0f, 10.0f + float(row) * 16.0f + 8.0f};
    }
    static ZQ_Point horizontalCell(int32_t column, int32_t row)
    {
        return {10.0f + float(column) * 160.0f + 80.0f, 200.0f + float(row) * 16.0f + 8.0f};
    }
    // A click of its own: never the second of a double click.
    void click(ZQ_Point at, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.click(at.x, at.y, modifiers);
        paint();
    }
    // The names of the selected presets, in selection order.
    std::vector<std::string> selectedNames()
    {
        std::vector<std::string> names;
        for (const boost::filesystem::path& path : presets().getSelection())
            names.push_back(path.stem().string());
        return names;
    }
    float wet() { return editor.value("ZOF2", "Wet"); }

    ZQ_View_PresetSelector* vertical = nullptr;
    ZQ_View_PresetSelector* horizontal = nullptr;
};
