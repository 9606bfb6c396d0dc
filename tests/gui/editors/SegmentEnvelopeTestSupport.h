#pragma once
// What the segment envelope view's tests share: the view "seg" at (0, 0, 320, 100) on the views test
// product's "Seg: Env", every colour slot named after itself, and the buttons "saw", "sq" and "tri" on the
// switches "Saw", "Sq" and "Tri" linked to its listener ports; with a magnifier also the view "mag" at
// (0, 120, 320, 100), linked by the "magnifier" property and on no parameter of its own.
// A slot of "seg" is 10 pixels wide (a group 40), its level v lies at y = 99 - 98 v. The magnifier shows
// its group from x = 40 to 280, 60 pixels a slot.
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_SegmentEnvelopeData.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_View_SegmentEnvelope.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace SegmentEnvelopeTest
{
inline constexpr const char* slotNames[] = {"Background", "Border", "SeglineLeft",  "SeglineRight", "Line",
                                            "LineSelected", "Fill", "Tool", "ToolSelected"};
inline constexpr int32_t shift = 1, right = 2;
inline constexpr const char* buttons[] = {"saw", "sq", "tri"};
inline constexpr const char* switches[] = {"Saw", "Sq", "Tri"};
inline constexpr const char* listenerPorts[] = {"Saw Shape", "Square Shape", "Triangle Shape"};

inline float yOf(float level)
{
    return 99.0f - 98.0f * level;
}
// The middle of a group's segment of "seg", and of the magnifier's magnified one.
inline float xOfGroup(int32_t group)
{
    return 40.0f * float(group) + 20.0f;
}
inline constexpr float magnifiedX = 160.0f;
inline constexpr float magnifierY = 170.0f;

inline std::string control(const std::string& name, const std::string& bounds, const std::string& lines)
{
    std::string script = "CONTROL type='SegmentEnvelope' name='" + name + "' bounds='" + bounds + "' parent='root'\n";
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += "PROPERTY control='" + name + "' name='colours' id='" + std::to_string(slot) + "' value='" +
                  slotNames[slot] + "'\n";
    return script + lines;
}

// The colours the slots are named after.
inline std::string colourLines()
{
    std::string script;
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += std::string("COLOUR name='") + slotNames[slot] + "' rgba='" + std::to_string(10 + slot) +
                  "2030ff'\n";
    return script;
}

inline std::string viewScript(const std::string& profile, bool withMagnifier, const std::string& extra = "")
{
    std::string script = colourLines();
    script += control("seg", "0 0 320 100",
                      "PROPERTY control='seg' name='usage profile' id='0' value='" + profile +
                          "'\n"
                          "PARAMETER control='seg' port='Envelope' module='Seg' parameter='Env'\n");
    for (int32_t i = 0; i < 3; ++i)
    {
        const std::string name = buttons[i];
        script += "CONTROL type='Button On-Off' name='" + name + "' bounds='" + std::to_string(10 + 40 * i) +
                  " 240 30 14' parent='root'\n"
                  "PARAMETER control='" + name + "' port='Button Value' module='Seg' parameter='" + switches[i] +
                  "'\n"
                  "LISTENER control='seg' port='" + listenerPorts[i] + "' listento='" + name +
                  "' extport='Button Value'\n";
    }
    if (withMagnifier)
        script += control("mag", "0 120 320 100",
                          "PROPERTY control='mag' name='usage profile' id='0' value='" + profile + "'\n") +
                  "PROPERTY control='seg' name='magnifier' id='0' value='mag'\n";
    return script + extra;
}

// A record of eight one-group saws from 1 to 0, curve 0, ratchet 1.
inline ZQ_SegmentEnvelopeData plainRecord()
{
    ZQ_SegmentEnvelopeData made{};
    for (int32_t s = 0; s < ZQ_SegmentEnvelopeData::numSlots; ++s)
    {
        made.active[s] = s % 4 == 0;
        made.startLevel[s] = 1.0f;
        made.ratchet[s] = 1.0f;
    }
    return made;
}

struct SegmentEditor
{
    void open(const std::string& profile, bool withMagnifier = false, const std::string& extra = "")
    {
        editor().writeScript(viewScript(profile, withMagnifier, extra));
        editor().open(400, 300);
        view = dynamic_cast<ZQ_View_SegmentEnvelope*>(editor().findControl("seg"));
        ASSERT_NE(view, nullptr);
        magnifier = dynamic_cast<ZQ_View_SegmentEnvelope*>(editor().findControl("mag"));
        deliver(plainRecord());
    }
    EditorFixture& editor() { return views.editor; }

    // A record from the host's side, as a preset or state brings it.
    void deliver(const ZQ_SegmentEnvelopeData& record)
    {
        const int32_t index = editor().getBridge().find("Seg", "Env")->ParamID;
        editor().getAudioMan().setParameterValueComplex(index, &record, int32_t(sizeof record));
        editor().getBridge().extern_setParameter(index, editor().data("Seg", "Env"), false);
        editor().tick();
    }
    const ZQ_SegmentEnvelopeData& engine()
    {
        return *static_cast<const ZQ_SegmentEnvelopeData*>(editor().data("Seg", "Env"));
    }
    const ZQ_SegmentEnvelopeData& shown() const { return view->getEnvelope(); }
    bool engineMatchesView() { return std::memcmp(&engine(), &shown(), sizeof(ZQ_SegmentEnvelopeData)) == 0; }
    int32_t undoSteps()
    {
        int32_t steps = 0;
        for (ZQ_UndoObject* step = editor().getViewMan().getUndoHistory(); step; step = step->getNextUndo())
            ++steps;
        return steps;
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
    void dragBy(float x, float y, float dx, float dy, int32_t modifiers = 0)
    {
        press(x, y, modifiers);
        editor().drag(x + dx / 2, y + dy / 2);
        editor().drag(x + dx, y + dy);
        editor().release(x + dx, y + dy);
    }
    // The hover that the view manager gives a control before a press.
    void hover(float x, float y) { editor().drag(x, y); }

    ViewsEditor views;
    ZQ_View_SegmentEnvelope* view = nullptr;
    ZQ_View_SegmentEnvelope* magnifier = nullptr;
};

class Fixture : public testing::Test, public SegmentEditor
{
};
} // namespace SegmentEnvelopeTest
