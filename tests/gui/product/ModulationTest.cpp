// The Modulation page: the envelope editors on MSEG1 and MSEG2, the assigners of the LFOs and envelopes,
// and the knobs, which stay plain (no matrix module routes anything to them).
#include "ProductEditor.h"

#include "engine/ZQ_MultiStageEnvelope.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/editors/ZQ_View_MultiStage.h"
#include "gui/modulation/ZQ_View_ModAssigner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class ProductModulationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // As the formats' bridges do, this one lists the modulation sources.
        editor.getBridge().listsModulators = true;
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, 1.0f);
        ProductEditor::showPage(editor, ProductEditor::modulationPage);
    }
    ZQ_Point centreOf(const char* name)
    {
        ZQ_ViewControl* control = editor.findControl(name);
        EXPECT_NE(control, nullptr) << name;
        const ZQ_Rect b = control ? control->getBounds() : ZQ_Rect{};
        return {b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    }
    void dragFromTo(ZQ_Point from, ZQ_Point to)
    {
        editor.advanceClock(1000);
        editor.press(from.x, from.y);
        for (int32_t step = 1; step <= 4; ++step)
            editor.drag(from.x + (to.x - from.x) * float(step) / 4.0f, from.y + (to.y - from.y) * float(step) / 4.0f);
        editor.release(to.x, to.y);
        editor.tick();
    }
    ZQ_MultiStageEnvelope engineEnvelope(const char* module)
    {
        ZQ_MultiStageEnvelope record{};
        std::memcpy(&record, editor.data(module, "Env"), sizeof record);
        return record;
    }

    EditorFixture editor;
};
} // namespace

TEST_F(ProductModulationTest, EachEnvelopeEditorShowsItsOwnEnvelopeBesideItsSettings)
{
    for (const char* module : {"MSEG1", "MSEG2"})
    {
        SCOPED_TRACE(module);
        auto* view = dynamic_cast<ZQ_View_MultiStage*>(editor.findControl((std::string(module) + "Editor").c_str()));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        const ZQ_MultiStageEnvelope shown = view->getEnvelope(view->getCurrentEnvelope());
        const ZQ_MultiStageEnvelope engine = engineEnvelope(module);
        EXPECT_EQ(shown.numSegments, engine.numSegments);
        EXPECT_EQ(std::memcmp(shown.points, engine.points, sizeof shown.points), 0);
        // Time unit, trigger and loop stand beside it in its section.
        for (const char* key : {"TmUn", "Trig", "Lpt"})
            EXPECT_EQ(editor.findControl((std::string(module) + key).c_str())->getParentControl(),
                      view->getParentControl());
    }
}

TEST_F(ProductModulationTest, DraggingTheSecondPointOfMseg1ChangesItsEnvelopeAndUndoRestoresIt)
{
    auto* view = dynamic_cast<ZQ_View_MultiStage*>(editor.findControl("MSEG1Editor"));
    ASSERT_NE(view, nullptr);
    const ZQ_MultiStageEnvelope before = engineEnvelope("MSEG1");
    const ZQ_MultiStageEnvelope other = engineEnvelope("MSEG2");
    ASSERT_GE(before.numSegments, 2);
    const ZQ_MultiStagePoint& second = before.points[1];
    const ZQ_Point at{view->pixelX(second.x), view->pixelY(second.level)};
    dragFromTo(at, {at.x + 12.0f, at.y + 16.0f});
    const ZQ_MultiStageEnvelope after = engineEnvelope("MSEG1");
    EXPECT_NE(std::memcmp(before.points, after.points, sizeof before.points), 0) << "the drag reached the engine";
    EXPECT_EQ(std::memcmp(other.points, engineEnvelope("MSEG2").points, sizeof other.points), 0) << "MSEG2 kept";
    editor.getViewMan().undo();
    editor.tick();
    const ZQ_MultiStageEnvelope undone = engineEnvelope("MSEG1");
    EXPECT_EQ(std::memcmp(before.points, undone.points, sizeof before.points), 0) << "undo restores it";
}

TEST_F(ProductModulationTest, TheLfo1AssignerDroppedOnLine1sTimeSourceSetsItAndUndoRestoresIt)
{
    auto* assigner = dynamic_cast<ZQ_View_ModAssigner*>(editor.findControl("LFO1Assign"));
    ASSERT_NE(assigner, nullptr);
    EXPECT_STREQ(assigner->getSourceName(), "Lfo1");
    const float before = editor.value("ZOFc1", "MSSrc");
    const float lfo1 = float(assigner->resolveSourceIndex());
    ASSERT_GT(lfo1, 0.0f);
    ASSERT_NE(before, lfo1);
    dragFromTo(centreOf("LFO1Assign"), centreOf("LM1MSSrc"));
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "MSSrc"), lfo1);
    editor.getViewMan().undo();
    editor.tick();
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "MSSrc"), before);
}

// ZOF2 routes its modulation through the lines' source selectors and the core's matrix, none of them a
// matrix module the assigners announce to: pressed, an assigner finds no knob to ring.
TEST_F(ProductModulationTest, EveryAssignerNamesItsSourceAndNoKnobGetsARing)
{
    for (const char* name : {"LFO1Assign", "LFO2Assign", "LFO3Assign", "LFO4Assign", "MSEG1Assign", "MSEG2Assign"})
    {
        SCOPED_TRACE(name);
        auto* assigner = dynamic_cast<ZQ_View_ModAssigner*>(editor.findControl(name));
        ASSERT_NE(assigner, nullptr);
        EXPECT_GT(assigner->resolveSourceIndex(), 0) << assigner->getSourceName() << " is a modulator";
        const ZQ_Point at = centreOf(name);
        editor.advanceClock(1000);
        editor.press(at.x, at.y);
        EXPECT_EQ(assigner->getClientCount(), 0u);
        editor.release(at.x, at.y);
    }
}
