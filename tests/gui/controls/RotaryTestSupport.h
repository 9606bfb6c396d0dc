#pragma once
// What the rotary controls' tests share besides the level tests' recording graphic and engine meters: a
// context that records the lines, arcs and texts drawn into it, the editor over the rotary test product with
// the controls of a script in the main pane, and the process-wide radial state reset between cases.
#include "LevelTestSupport.h"
#include "RotaryTestProduct.h"
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Knob.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ShapeRecordingContext : public ZQ_Context
{
  public:
    struct Arc
    {
        float start, end;
        std::string colour;
    };
    struct Line
    {
        int32_t count;
        float width;
    };
    bool isDrawable() override { return true; }
    void strokePolyline(const ZQ_Point*, int32_t count, float strokeWidth, bool) override
    {
        lines.push_back({count, strokeWidth});
    }
    void fillArc(ZQ_Point, float, float, float startDegrees, float endDegrees) override
    {
        const ZQ_Colour* colour = getPaintColour();
        arcs.push_back({startDegrees, endDegrees, colour && colour != &getPlainColour() ? colour->getName() : "plain"});
    }
    void fillRect(const ZQ_Rect&) override {}
    void strokeRect(const ZQ_Rect&, float) override {}
    void fillCircle(ZQ_Point, float) override {}
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override { texts.emplace_back(text); }

    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<std::string> texts;
};

class RotaryTest : public testing::Test
{
  protected:
    RotaryTest() : editor(std::make_unique<RotaryTestProduct>()) { ZQ_View_Knob::radialDragActive = 0; }
    ~RotaryTest() override { ZQ_View_Knob::radialDragActive = 0; }

    // Opens the editor on the script's controls and answers the named one.
    template <typename Control> Control* open(const std::string& script, const char* name)
    {
        editor.writeScript(inMainPane(script));
        editor.open();
        auto* control = dynamic_cast<Control*>(editor.findControl(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    float value(const char* module, const char* key) { return editor.value(module, key); }
    // Presses apart from each other, so none makes a double click.
    void pause() { editor.advanceClock(1000); }
    void dragBy(float x, float y, float dy, int32_t modifiers = 0)
    {
        pause();
        editor.press(x, y, modifiers);
        editor.drag(x, y - dy);
        editor.release(x, y - dy);
    }

    // Graphics outlive the editor: its controls retain them.
    std::vector<std::unique_ptr<RecordingGraphic>> graphics;
    EditorFixture editor;

    RecordingGraphic* makeGraphic(float width = 10.0f, float height = 10.0f)
    {
        graphics.push_back(std::make_unique<RecordingGraphic>(width, height));
        return graphics.back().get();
    }
    // The editor paints too: a test's own drawing starts from here.
    void forgetDraws()
    {
        for (const auto& graphic : graphics) graphic->draws.clear();
    }
};
