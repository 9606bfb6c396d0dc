#pragma once
// What the step editor's tests share: the view "steps" at (0, 0, 170, 74) on the views test product with
// every colour slot named after itself. Its plot area is (5, 5, 160, 64): value v lies at y = 37 - 32 v,
// and with n steps step i spans x = 5 + i w to 5 + (i + 1) w, w = trunc(160 / n) (5 for LFO1's 32).
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_View_GenericStep.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace GenericStepTest
{
inline constexpr const char* slotNames[] = {"Background", "Border",    "Dot",   "Line",
                                            "Text",       "SelectDot", "Meter", "Fill"};
inline constexpr int32_t shift = 1, right = 2, control = 4, alt = 8;

inline float yOf(float value)
{
    return 37.0f - 32.0f * value;
}

// PARAMETER lines of the view: port name and module key, the module "LFO1" unless given.
struct Connection
{
    std::string port, key, module = "LFO1";
};

inline std::string stepScript(const std::vector<Connection>& connections)
{
    std::string script;
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += std::string("COLOUR name='") + slotNames[slot] + "' rgba='" + std::to_string(10 + slot) +
                  "2030ff'\n";
    script += "CONTROL type='GenericStep' name='steps' bounds='0.00 0.00 170.00 74.00' parent='root'\n";
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += "PROPERTY control='steps' name='colours' id='" + std::to_string(slot) + "' value='" +
                  slotNames[slot] + "'\n";
    for (const Connection& c : connections)
        script += "PARAMETER control='steps' port='" + c.port + "' module='" + c.module + "' parameter='" +
                  c.key + "'\n";
    return script;
}

inline const std::vector<Connection> lfoSteps = {{"Steps", "Stps"}};

struct StepEditor
{
    void open(const std::vector<Connection>& connections = lfoSteps)
    {
        views.editor.writeScript(stepScript(connections));
        views.editor.open(400, 200);
        view = dynamic_cast<ZQ_View_GenericStep*>(views.editor.findControl("steps"));
        ASSERT_NE(view, nullptr);
    }
    EditorFixture& editor() { return views.editor; }

    float width() const { return float(int32_t(160 / view->getStepCount())); }
    // The middle of the step, or its left edge for steps a pixel wide.
    float xOf(int32_t step) const { return 5.0f + width() * float(step) + float(int32_t(width() / 2)); }

    // The engine's steps of LFO1.
    const float* engine() { return static_cast<const float*>(editor().data("LFO1", "Stps")); }
    // Steps from the host's side, the rest 0.
    void deliver(std::initializer_list<float> steps, const char* module = "LFO1", const char* key = "Stps")
    {
        std::vector<float> block(2 * ZQ_View_GenericStep::maxSteps, 0.0f); // room for the 600-byte chunk
        std::copy(steps.begin(), steps.end(), block.begin());
        const ZQ_ParameterInfo* parameter = editor().getBridge().find(module, key);
        const int32_t index = parameter->ParamID;
        editor().getAudioMan().setParameterValueComplex(index, block.data(), int32_t(parameter->maxValue));
        editor().getBridge().extern_setParameter(index, editor().data(module, key), false);
    }
    // A meter's value in its module, as the module's render writes it.
    float* meter(const char* module, const char* key)
    {
        ZQ_AudioObject* owner = editor().getAudioMan().findModule(module);
        for (int32_t i = 0; owner && i < owner->getNumParameters(false); ++i)
            if (const ZQ_ParameterInfo* info = owner->getParameterInfo(i);
                info && std::string(info->key) == key)
                return static_cast<float*>(owner->getParameterPointer(i));
        ADD_FAILURE() << module << " " << key;
        static float none = 0.0f;
        return &none;
    }
    int32_t undoSteps()
    {
        int32_t steps = 0;
        for (ZQ_UndoObject* step = editor().getViewMan().getUndoHistory(); step; step = step->getNextUndo())
            ++steps;
        return steps;
    }
    // Presses and clicks a second apart, so that none makes a double click.
    void press(int32_t step, float value, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().press(xOf(step), yOf(value), modifiers);
    }
    void click(int32_t step, float value, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().click(xOf(step), yOf(value), modifiers);
    }
    void dragTo(int32_t step, float value) { editor().drag(xOf(step), yOf(value)); }
    void releaseAt(int32_t step, float value) { editor().release(xOf(step), yOf(value)); }
    // The context menu's entry (with its submenu first, when it has one).
    void choose(std::vector<std::string> entry)
    {
        editor().chooseInNextMenu(std::move(entry));
        click(0, 0.0f, right);
    }

    ViewsEditor views;
    ZQ_View_GenericStep* view = nullptr;
};

class Fixture : public testing::Test, public StepEditor
{
};
} // namespace GenericStepTest
