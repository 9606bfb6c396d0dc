#pragma once
// What the multipoint editor's tests share: the view "mp" at (0, 0, 330, 170) on the views test product,
// every colour slot named after itself ("Line" shows in colour 'Line'), its ports on module "MP". Its
// inner rectangle is (5, 5, 320, 160): a point (x, y) lies at (5 + 320 x, 85 + 80 y), table sample k at
// x = 5.5 + 320 k / 127 and value v at y = 85.5 - 80 v.
#include "engine/ZQ_MultipointCurveSet.h"
#include "engine/ZQ_MultipointWaveTables.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_MultipointOrderView.h"
#include "gui/editors/ZQ_View_Multipoint.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace MultipointTest
{
inline constexpr const char* slotNames[] = {"Background", "Border",    "Dot",        "Line",
                                            "Text",       "SelectDot", "MorphCurve", "Curve Fill"};
inline constexpr int32_t shift = 1, right = 2, control = 4, alt = 8;
inline constexpr int32_t periodic = 0, oneShot = 1, tables = 2;

inline float xOf(float x)
{
    return 5.0f + 320.0f * x;
}
inline float yOf(float y)
{
    return 85.0f + 80.0f * y;
}
// The middle of table sample k's column.
inline float sampleX(int32_t k)
{
    return 5.0f + (float(k) + 0.5f) * 320.0f / 127.0f;
}
inline float valueY(float v)
{
    return 85.0f - 80.0f * v;
}

struct Connection
{
    std::string port, key;
};
inline const std::vector<Connection> allPorts = {
    {"Curve", "Crv"}, {"Wavetables", "Tab"}, {"Select", "Sel"}, {"Mode", "Mode"}};

inline std::string viewLines(const std::string& name, float top, const std::vector<Connection>& connections)
{
    std::string script = "CONTROL type='MultiPoint' name='" + name + "' bounds='0.00 " + std::to_string(top) +
                         " 330.00 170.00' parent='root'\n";
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += "PROPERTY control='" + name + "' name='colours' id='" + std::to_string(slot) + "' value='" +
                  slotNames[slot] + "'\n";
    for (const Connection& c : connections)
        script +=
            "PARAMETER control='" + name + "' port='" + c.port + "' module='MP' parameter='" + c.key + "'\n";
    return script;
}

inline std::string colourLines()
{
    std::string script;
    for (int32_t slot = 0; slot < int32_t(std::size(slotNames)); ++slot)
        script += std::string("COLOUR name='") + slotNames[slot] + "' rgba='" + std::to_string(10 + slot) +
                  "2030ff'\n";
    return script;
}

// A wave set whose waves all hold these points (x, y), curvatures 0.
inline ZQ_MultipointCurveSet makeSet(std::initializer_list<std::pair<float, float>> points)
{
    ZQ_MultipointCurveSet set{};
    for (int32_t wave = 0; wave < ZQ_MultipointCurveSet::numWaves; ++wave)
    {
        int32_t i = 0;
        for (const auto& [x, y] : points)
        {
            set.pointX[wave][i] = x;
            set.pointY[wave][i++] = y;
        }
        set.numPoints = i;
    }
    return set;
}

// Points at i / count, their values going up and down, different in every wave.
inline ZQ_MultipointCurveSet spreadSet(int32_t count)
{
    ZQ_MultipointCurveSet set{};
    set.numPoints = count;
    for (int32_t wave = 0; wave < ZQ_MultipointCurveSet::numWaves; ++wave)
        for (int32_t i = 0; i < count; ++i)
        {
            set.pointX[wave][i] = float(i) / float(count);
            set.pointY[wave][i] = float((i * 7 + wave * 3) % 11) / 5.5f - 1.0f;
            set.inCurvature[wave][i] = float(wave % 3) / 3.0f;
            set.outCurvature[wave][i] = float(i % 3) / 3.0f - 0.5f;
        }
    return set;
}

// A spy of the wave services' calls into an attached order view.
struct OrderViewSpy : ZQ_MultipointOrderView
{
    void markWaveDirty(int32_t wave) override { dirty.push_back(wave); }
    void selectWave(int32_t wave) override { selected.push_back(wave); }
    void forgetClient(ZQ_View_Multipoint* client) override { forgotten = client; }
    std::vector<int32_t> dirty, selected;
    ZQ_View_Multipoint* forgotten = nullptr;
};

// An editor on the views test product with the view, and what its tests do with it.
struct MultipointEditor
{
    void open(const std::vector<Connection>& connections = allPorts, const std::string& more = "")
    {
        views.editor.writeScript(colourLines() + viewLines("mp", 0.0f, connections) + more);
        views.editor.open(400, 400);
        view = dynamic_cast<ZQ_View_Multipoint*>(views.editor.findControl("mp"));
        ASSERT_NE(view, nullptr);
    }
    EditorFixture& editor() { return views.editor; }

    // A record from the host's side, as a preset or state brings it.
    void deliver(const char* key, const void* record)
    {
        const ZQ_ParameterInfo* parameter = editor().getBridge().find("MP", key);
        ASSERT_NE(parameter, nullptr);
        editor().getAudioMan().setParameterValueComplex(parameter->ParamID, record,
                                                        int32_t(parameter->maxValue));
        editor().getBridge().extern_setParameter(parameter->ParamID, editor().data("MP", key), false);
    }
    void deliver(const ZQ_MultipointCurveSet& set) { deliver("Crv", &set); }
    void deliver(const ZQ_MultipointWaveTables& tables) { deliver("Tab", &tables); }
    void setMode(float mode) { editor().setValue("MP", "Mode", mode); }
    // The "Select" value above its minimum.
    void moveSelect(float position) { editor().setValue("MP", "Sel", position - 2.0f); }

    const ZQ_MultipointCurveSet& engineCurve()
    {
        return *static_cast<const ZQ_MultipointCurveSet*>(editor().data("MP", "Crv"));
    }
    const ZQ_MultipointWaveTables& engineTables()
    {
        return *static_cast<const ZQ_MultipointWaveTables*>(editor().data("MP", "Tab"));
    }
    bool engineMatchesView()
    {
        return std::memcmp(&engineCurve(), &view->getCurveSet(), sizeof(ZQ_MultipointCurveSet)) == 0 &&
               std::memcmp(&engineTables(), &view->getWaveTables(), sizeof(ZQ_MultipointWaveTables)) == 0;
    }
    int32_t undoSteps()
    {
        int32_t steps = 0;
        for (ZQ_UndoObject* step = editor().getViewMan().getUndoHistory(); step; step = step->getNextUndo())
            ++steps;
        return steps;
    }
    float x(int32_t point) const { return view->getCurveSet().pointX[view->getCurrentWave()][point]; }
    float y(int32_t point) const { return view->getCurveSet().pointY[view->getCurrentWave()][point]; }
    // Presses and clicks a second apart, so that none makes a double click.
    void press(float px, float py, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().press(px, py, modifiers);
    }
    void click(float px, float py, int32_t modifiers = 0)
    {
        editor().advanceClock(1000);
        editor().click(px, py, modifiers);
    }
    // A press on the point's dot, a drag to (x, y) in two steps, and the release there.
    void dragPoint(int32_t point, float toX, float toY, int32_t modifiers = 0)
    {
        const ZQ_Point from = view->dotPosition(point);
        press(from.x, from.y, modifiers);
        editor().drag((from.x + xOf(toX)) / 2, (from.y + yOf(toY)) / 2);
        editor().drag(xOf(toX), yOf(toY));
        editor().release(xOf(toX), yOf(toY));
    }
    // The context menu's entry, from a right click at the place.
    void choose(const std::string& entry, ZQ_Point at)
    {
        editor().chooseInNextMenu({entry});
        click(at.x, at.y, right);
    }

    ViewsEditor views;
    ZQ_View_Multipoint* view = nullptr;
};

class Fixture : public testing::Test, public MultipointEditor
{
};
} // namespace MultipointTest
