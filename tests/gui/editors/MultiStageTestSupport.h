#pragma once
// What the MSEG view's tests share: the view "mseg" at (0, 0, 330, 156) on the views test product, with
// every colour slot named after itself ("Line" shows in colour 'Line'), the three mode icons 14 x 10 and
// the envelope and phase ports of MSEG1 and MSEG2 connected. Its plot area is (5, 12, 320, 128): at the
// start view (16 units from 0) time t lies at x = 5 + 20 t and level v at y = 140 - 128 v.
#include "effect/ZQ_MultiStage.h"
#include "engine/ZQ_MultiStageEnvelope.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_View_MultiStage.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace MultiStageTest
{
inline constexpr const char* slotNames[] = {"Background", "Border",    "Dot",        "Line",       "Text",
                                            "SelectDot",  "Grid",      "SelectLoop", "LoopRegion", "ShadeEnv",
                                            "LoopPoint",  "PhaseLine", "OffLine",    "Fill"};

// Mouse modifiers, and the receivers of the view interface's broadcasts.
inline constexpr int32_t shift = 1, right = 2, control = 4, alt = 8;
inline constexpr int32_t viewGraphics = 0x800;

inline float xOf(float time)
{
    return 5.0f + 20.0f * time;
}
inline float yOf(float level)
{
    return 140.0f - 128.0f * level;
}

// The control's lines: the colours, the mode icons, and the connections named by the PARAMETER lines.
inline std::string viewScript(const std::string& parameterLines)
{
    std::string script;
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += std::string("COLOUR name='") + slotNames[slot] + "' rgba='" + std::to_string(10 + slot) +
                  "2030ff'\n";
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        const std::string name = "drag" + std::to_string(mode);
        script += "GRAPHIC name='" + name +
                  "' path='1' type='rounded rect'\n"
                  "GR_PROPERTY graphic='" +
                  name +
                  "' name='width' id='0' value='14'\n"
                  "GR_PROPERTY graphic='" +
                  name + "' name='height' id='0' value='10'\n";
    }
    script += "CONTROL type='MultiStage' name='mseg' bounds='0.00 0.00 330.00 156.00' parent='root'\n";
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += "PROPERTY control='mseg' name='colours' id='" + std::to_string(slot) + "' value='" +
                  slotNames[slot] + "'\n";
    for (int32_t mode = 0; mode < 3; ++mode)
        script += "PROPERTY control='mseg' name='graphics' id='" + std::to_string(mode + 1) +
                  "' value='drag" + std::to_string(mode) + "'\n";
    return script + parameterLines;
}

inline std::string connectionLines(std::initializer_list<int32_t> envelopes)
{
    std::string lines;
    for (int32_t e : envelopes)
    {
        const std::string module = "MSEG" + std::to_string(e);
        lines += "PARAMETER control='mseg' port='" + module + "' module='" + module +
                 "' parameter='Env'\n"
                 "PARAMETER control='mseg' port='Phase" +
                 std::to_string(e) + "' module='" + module + "' parameter='Phs'\n";
    }
    return lines;
}

// A record of points at the times and levels, bends 0 and curveY -0.3 as the module's.
inline ZQ_MultiStageEnvelope makeEnvelope(std::initializer_list<ZQ_MultiStagePoint> points, int32_t loopStart,
                                          int32_t loopEnd, int32_t editSettings = 0)
{
    ZQ_MultiStageEnvelope made{};
    int32_t i = 0;
    for (const ZQ_MultiStagePoint& p : points)
        made.points[i++] = p;
    made.numSegments = i - 1;
    made.loopStart = loopStart;
    made.loopEnd = loopEnd;
    made.editorSettings = editSettings;
    return made;
}

// Points at times 0, 1, 2, ... at level 0.5.
inline ZQ_MultiStageEnvelope unitEnvelope(int32_t segments, int32_t loopStart, int32_t loopEnd,
                                          int32_t settings = 0)
{
    ZQ_MultiStageEnvelope made{};
    for (int32_t i = 0; i <= segments; ++i)
        made.points[i] = {float(i), 0.5f, 0.0f, 0.0f};
    made.numSegments = segments;
    made.loopStart = loopStart;
    made.loopEnd = loopEnd;
    made.editorSettings = settings;
    return made;
}

// An editor on the views test product with the view, and what its tests do with it.
struct MultiStageEditor
{
    void open(const std::string& parameterLines = connectionLines({1, 2}))
    {
        views.editor.writeScript(viewScript(parameterLines));
        views.editor.open(400, 200);
        view = dynamic_cast<ZQ_View_MultiStage*>(views.editor.findControl("mseg"));
        ASSERT_NE(view, nullptr);
    }
    EditorFixture& editor() { return views.editor; }

    // A record from the host's side, as a preset or state brings it.
    void deliver(int32_t envelope, const ZQ_MultiStageEnvelope& record)
    {
        const char* module = envelope == 0 ? "MSEG1" : "MSEG2";
        const int32_t index = editor().getBridge().find(module, "Env")->ParamID;
        editor().getAudioMan().setParameterValueComplex(index, &record, int32_t(sizeof record));
        editor().getBridge().extern_setParameter(index, editor().data(module, "Env"), false);
    }
    const ZQ_MultiStageEnvelope& engine(int32_t envelope)
    {
        return *static_cast<const ZQ_MultiStageEnvelope*>(
            editor().data(envelope == 0 ? "MSEG1" : "MSEG2", "Env"));
    }
    bool engineMatchesView(int32_t envelope)
    {
        return std::memcmp(&engine(envelope), &view->getEnvelope(envelope), sizeof(ZQ_MultiStageEnvelope)) ==
               0;
    }
    // The module's playback position, as its render writes it.
    void setPhase(int32_t envelope, float phase)
    {
        ZQ_AudioObject* module = editor().getAudioMan().findModule(envelope == 0 ? "MSEG1" : "MSEG2");
        ASSERT_NE(module, nullptr);
        *static_cast<float*>(module->getParameterPointer(ZQ_MultiStage::kPhaseMeter)) = phase;
    }
    // The steps of the undo history.
    int32_t undoSteps()
    {
        int32_t steps = 0;
        for (ZQ_UndoObject* step = editor().getViewMan().getUndoHistory(); step; step = step->getNextUndo())
            ++steps;
        return steps;
    }
    const ZQ_MultiStagePoint& point(int32_t index) const
    {
        return view->getEnvelope(view->getCurrentEnvelope()).points[index];
    }
    // Presses and clicks a second after the last one, so that none makes a double click.
    void press(float x, float y, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().press(x, y, modifiers);
    }
    void click(float x, float y, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().click(x, y, modifiers);
    }
    // A press on the point, a drag to (time, level) in steps, and the release there.
    void dragPoint(int32_t index, float time, float level, int32_t modifiers = 0)
    {
        const float x = xOf(point(index).x), y = yOf(point(index).level);
        press(x, y, modifiers);
        editor().drag((x + xOf(time)) / 2, (y + yOf(level)) / 2);
        editor().drag(xOf(time), yOf(level));
        editor().release(xOf(time), yOf(level));
    }

    ViewsEditor views;
    ZQ_View_MultiStage* view = nullptr;
};

class Fixture : public testing::Test, public MultiStageEditor
{
};
} // namespace MultiStageTest
