// The gallery's "Modulation" page while the Lfo1 assigner's beam is dragged onto a knob (beam, target
// marker, the knob's highlight), and after the release with the spots and depth rings of its routes, at
// GUI scale 1 and 2; beside them the modulation table on Lfo1 with two rows and its add row.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ModulationPictureTest : public testing::TestWithParam<int32_t>
{
  protected:
    void SetUp() override
    {
        openGallery(editor, "Modulation", float(GetParam()));
        // Lfo1 reaches T2 by 40 and T3 by -25.
        editor.setValue("MM1", "Source", 11);
        editor.setValue("MM1", "Dest1", float(editor.getBridge().find("Tgt", "T2")->ParamID));
        editor.setValue("MM1", "Depth1", 40);
        editor.setValue("MM1", "Dest2", float(editor.getBridge().find("Tgt", "T3")->ParamID));
        editor.setValue("MM1", "Depth2", -25);
        // The table on Lfo1: MM1's Source (no depth) and S1 by 40, with its add row.
        editor.setValue("ZOFc1", "RTSrc", 0);
        editor.setValue("ZOFc2", "RTSrc", 0);
        editor.setValue("Mods", "S1", 11);
        editor.setValue("Mods", "D1", 40);
        if (auto* table = dynamic_cast<ZQ_View_AbstractTableControl*>(editor.findControl("modTable")))
        {
            table->refreshRows();
            table->showAddRow(true);
        }
        editor.tick();
    }
    // Gallery points: the page lies 20 below the window's top.
    void press(float x, float y) { editor.press(x, y + 20); }
    void drag(float x, float y) { editor.drag(x, y + 20); }
    void release(float x, float y) { editor.release(x, y + 20); }
    std::string picture(const char* state) const
    {
        return std::string("gallery-Modulation") + state + "-x" + std::to_string(GetParam());
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
};
} // namespace

TEST_P(ModulationPictureTest, TheBeamOnAKnobAndThenTheRoutesSpotsAndRings)
{
    // From the assigner's centre onto the knob on T4.
    press(52, 28);
    drag(200, 80);
    drag(314, 104);
    editor.tick();
    EXPECT_TRUE(editor.matchesPicture(picture("-drag"), 1));

    release(314, 104);
    editor.tick();
    EXPECT_TRUE(editor.matchesPicture(picture(""), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, ModulationPictureTest, testing::Values(1, 2));
