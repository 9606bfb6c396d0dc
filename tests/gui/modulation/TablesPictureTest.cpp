// The gallery's Tables page as the editor shows it at GUI scales 1 and 2: the header, rows with a
// selected, a disabled and a bipolar one, the add row, the scroll bar and the toolbar; and a drag on a
// slider cell that changes its row and the picture.
#include "TableTestSupport.h"

#include "gui/graphics/ZQ_AGG_Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Twelve rows and the add row, scrolled to the end (rows 6 to 13): a selected row (7), a bipolar one at
// its centre (8) and below it (9), a disabled one (10), one at its default (11) and one near its end.
void showRows(TablesPage& page)
{
    page.fill(12);
    std::vector<TestTableControl::Row>& rows = page.table->rows;
    rows[6].mode = 1;
    rows[7] = {0.0f, -1.0f, 1.0f, 0.0f, 2, false};
    rows[8] = {-0.6f, -1.0f, 1.0f, 0.0f, 0, false};
    rows[9].disabled = true;
    rows[10].value = 0.0f;
    rows[11].value = 0.95f;
    page.table->showAddRow(true);
    page.table->selectRow(1, true, true);
    page.views.editor.tick();
}

std::vector<uint32_t> screenPixels(TablesPage& page)
{
    const auto& screen = *page.views.editor.getViewMan().getScreenContext();
    return {screen.getPixels(), screen.getPixels() + size_t(screen.getStride()) * size_t(screen.getHeight())};
}
} // namespace

TEST(TablesPictureTest, TheTablesPageAtScaleOneAndTwo)
{
    for (const int32_t scale : {1, 2})
    {
        TablesPage page{float(scale)};
        ASSERT_NE(page.table, nullptr);
        showRows(page);
        EXPECT_TRUE(page.views.editor.matchesPicture("gallery-Tables-x" + std::to_string(scale), 1));
    }
}

TEST(TablesPictureTest, ADragOnASliderCellChangesItsRowAndThePicture)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    showRows(page);
    const std::vector<uint32_t> before = screenPixels(page);
    const float start = page.table->rows[5].value;
    const ZQ_Point level = page.cell(152, 120, 0); // row 6
    page.views.editor.press(level.x, level.y);
    page.views.editor.drag(level.x + 20, level.y);
    page.views.editor.release(level.x + 20, level.y);
    page.views.editor.tick();
    EXPECT_FLOAT_EQ(page.table->rows[5].value, start + 20 * 0.25f * 0.01f);
    EXPECT_NE(screenPixels(page), before);
}
