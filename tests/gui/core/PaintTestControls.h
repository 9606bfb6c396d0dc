#pragma once
// Controls and a context for the painting tests: a control that fills its colour slot 0 (an overlay
// when lifted), a port holding a parameter record of the test's own, and a context that records the
// texts and fills it is asked for.
#include "formats/common/WindowTestViewMan.h"
#include "support/TestPlatformViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class FillControl : public ZQ_ViewControl
{
  public:
    static constexpr char colourNames[1][32] = {"Fill"};
    static constexpr ZQ_PortDefinition port{0, "value", 0, nullptr};

    FillControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, ZQ_Colour* fill = nullptr,
                bool isContainer = false)
        : ZQ_ViewControl(viewMan, bounds)
    {
        container = isContainer;
        setupControl(0, 1, &port, 0, nullptr, 1, colourNames, 0, nullptr, false);
        colours[0] = fill;
    }
    const char* getControlType() const override { return "FillControl"; }
    void draw(ZQ_Context* context) override
    {
        ++draws;
        if (!colours[0]) return;
        context->setPaintColour(colours[0]);
        context->fillRect(bounds);
    }
    void drawOverlay(ZQ_Context* context, const ZQ_Rect&) override
    {
        overlayDraws.push_back(getName());
        draw(context);
    }
    bool coversRect(const ZQ_Rect& r) override
    {
        return covers && r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w &&
               r.y + r.h <= bounds.y + bounds.h;
    }
    void overlayListChanged(ZQ_ViewControl* const*, void**, bool added, int32_t argument) override
    {
        listChanges.push_back({added, argument});
    }
    void setFill(ZQ_Colour* fill) { colours[0] = fill; }
    // Port 0 holds the record as if connected.
    void holdParameter(const ZQ_ParameterInfo* info) { ports[0].parameter = info; }
    void setRound(bool on) { round = on; }
    bool isRound() const override { return round; }

    int32_t draws = 0;
    bool covers = false;
    bool round = false;
    static inline std::vector<std::string> overlayDraws;
    std::vector<std::pair<bool, int32_t>> listChanges;
};

inline ZQ_ParameterInfo parameterRecord(int32_t index, uint32_t flags)
{
    ZQ_ParameterInfo info{};
    info.ParamID = index;
    info.type = 1;
    info.maxValue = 1.0f;
    info.flags = flags;
    return info;
}

class RecordingContext : public TestContext
{
  public:
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t alignment, int32_t) override
    {
        texts.push_back(text ? text : "");
        textRects.push_back(rectangle);
        alignments.push_back(alignment);
    }
    void fillRect(const ZQ_Rect& rectangle) override
    {
        fills.push_back(rectangle);
        ZQ_Context::fillRect(rectangle);
    }
    void strokeRect(const ZQ_Rect& rectangle, float lineWidth) override
    {
        strokes.push_back({rectangle, lineWidth});
        ZQ_Context::strokeRect(rectangle, lineWidth);
    }
    void setColourRGBA(uint32_t rgba) override
    {
        colours.push_back(rgba);
        ZQ_Context::setColourRGBA(rgba);
    }

    std::vector<std::string> texts;
    std::vector<ZQ_Rect> textRects;
    std::vector<int32_t> alignments;
    std::vector<ZQ_Rect> fills;
    std::vector<std::pair<ZQ_Rect, float>> strokes;
    std::vector<uint32_t> colours;
};

// A view manager whose context records, so tests see what each paint asked for.
class PaintRecordingViewMan : public WindowTestViewMan
{
  public:
    explicit PaintRecordingViewMan(ZQ_View_Interface* bridge) : WindowTestViewMan(bridge)
    {
        pixels.assign(size_t(400 * 300), 0);
        recorder.bindPixels(pixels.data(), 400, 300);
    }
    ZQ_Context* getDrawingContext() override { return withContext ? &recorder : nullptr; }
    void timer() override { ZQ_ViewMan::timer(); }

    RecordingContext recorder;
    std::vector<uint32_t> pixels;
    bool withContext = true;
};

class SizeBridge : public DetachedBridge
{
  public:
    void requestWindowSize(int32_t width, int32_t height) override { sizes.push_back({width, height}); }
    std::vector<std::pair<int32_t, int32_t>> sizes;
};

// A shown root of 400 x 300 outside edit mode on a recording view manager.
class ControlTreeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = new FillControl(&viewMan, {0, 0, 400, 300});
        viewMan.addControl(root, 0);
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        root->setEditMode(false);
        FillControl::overlayDraws.clear();
    }
    // Outside edit mode, like the root.
    FillControl* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds, bool isContainer = false)
    {
        auto* child = new FillControl(&viewMan, bounds, nullptr, isContainer);
        parent->addChildControl(child);
        child->setEditMode(false);
        return child;
    }
    int32_t storedRects() const
    {
        int32_t n = 0;
        for (const ZQ_Rect& r : viewMan.getDirtyRects())
            n += r.w * r.h >= 1.0f;
        return n;
    }
    // Paints and forgets what the paint did.
    void emptyStore()
    {
        viewMan.drawRect(nullptr);
        viewMan.presented.clear();
        FillControl::overlayDraws.clear();
    }

    SizeBridge bridge;
    PaintRecordingViewMan viewMan{&bridge};
    FillControl* root = nullptr;
};
