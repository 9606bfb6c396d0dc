// What the preset selectors show: both layouts with a loaded preset, a selection, a favourite and a junk
// mark, at GUI scale 1 and 2; and the icon of a mark past the eight of the graphic slots.
#include "SelectorFixture.h"

#include "gui/graphics/ZQ_AGG_Context.h"

namespace
{
class PictureFixture : public SelectorFixture
{
  protected:
    void SetUp() override
    {
        editor.writeImage("Presets/defaultFavIcon1.png", 14, 14, 0xFFE0B040u);
        editor.writeImage("Presets/defaultJunkIcon.png", 14, 14, 0xFF808080u);
        editor.writeImage("Presets/FavIcon-12.png", 14, 14, 0xFFFF2020u);
        SelectorFixture::SetUp();
    }
    void mark(int number, int32_t value)
    {
        if (PresetListItem* item = presets().findPresetItemByPath(bankA(number))) item->record->mark = value;
    }
    uint32_t pixel(int32_t x, int32_t y)
    {
        const ZQ_Context& screen = *editor.getViewMan().getScreenContext();
        return screen.getPixels()[size_t(y) * size_t(screen.getStride()) + size_t(x)];
    }
};

class SelectorPictureTest : public PictureFixture, public testing::WithParamInterface<int>
{
};
class MarkIconTest : public PictureFixture
{
};
} // namespace

TEST_P(SelectorPictureTest, BothLayoutsWithASelectionAndMarks)
{
    click(verticalCell(0, 1));
    click(verticalCell(0, 3), 1);
    mark(6, 1);
    mark(7, 0);
    editor.getViewMan().setGUIScale(float(GetParam()));
    paint();
    EXPECT_TRUE(editor.matchesPicture("preset-views-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, SelectorPictureTest, testing::Values(1, 2));

TEST_F(MarkIconTest, AMarkPastTheSlotsShowsTheThemesIconOfThatMark)
{
    mark(1, 12);
    paint();
    // The icon's middle, left of A01's name.
    const uint32_t shown = pixel(10 + 7, 10 - 2 + 3 + 7);
    EXPECT_EQ(shown & 0x00FFFFFFu, 0x00FF2020u);
}
