#pragma once
// What the platform view manager supplies, as the GUI tests need it: a drawing context over a pixel
// map the window presents, scripted menu and overwrite answers, recorded text input, an in-memory
// clipboard and a fixed screen. TestControl is a plain control type for trees built by hand.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/TestContext.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class TestControl : public ZQ_ViewControl
{
  public:
    explicit TestControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds = {}, uint32_t extraFlags = 0,
                         bool withTimer = false)
        : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(extraFlags, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, withTimer);
    }
    const char* getControlType() const override { return "TestControl"; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new TestControl(viewMan, bounds);
    }
};

// The window's pixel map: resized by the GUI scale as a back end resizes it, and its clip reset to the
// whole surface when drawing begins.
class PlatformTestContext : public TestContext
{
  public:
    void resize(int32_t width, int32_t height)
    {
        if (width == getWidth() && height == getHeight() && getPixels()) return;
        pixels.assign(size_t(width) * size_t(height), 0xff000000u);
        bindPixels(pixels.data(), width, height);
    }
    void setScale(float newScale, float width, float height) override
    {
        ZQ_Context::setScale(newScale, width, height);
        if (width > 0.0f && height > 0.0f) resize(int32_t(std::ceil(width)), int32_t(std::ceil(height)));
    }
    void beginDraw() override
    {
        clipDepth = 0;
        clipStack[0] = {0.0f, 0.0f, float(width) / scale, float(height) / scale};
        clipRect = clipStack[0];
    }

  private:
    std::vector<uint32_t> pixels;
};

class TestPlatformViewMan : public ZQ_ViewMan
{
  public:
    explicit TestPlatformViewMan(ZQ_View_Interface* bridge) : ZQ_ViewMan(bridge) {}

    // A root control when there is none yet.
    ZQ_ViewControl* makeRoot(const ZQ_Rect& bounds = {})
    {
        if (!getRootControl()) addControl(new TestControl(this, bounds), 0);
        return getRootControl();
    }
    void initialize(ZQ_Rect& bounds) override
    {
        makeRoot(bounds);
        ZQ_ViewMan::initialize(bounds);
        context.resize(std::max(0, int32_t(std::ceil(bounds.w * getGUIScale()))),
                       std::max(0, int32_t(std::ceil(bounds.h * getGUIScale()))));
    }

    ZQ_Context* getDrawingContext() override { return &context; }
    ZQ_Context* createContext(int32_t width, int32_t height) override
    {
        auto* made = new TestContext;
        made->setSize(width, height);
        return made;
    }
    int32_t showMenu(ZQ_Point) override { return menuAnswer; }
    // The field opens at once; a commit hands the target the typed text.
    void startTextInput(ZQ_ViewControl* control, int32_t mode, const char* text, void* userData) override
    {
        textInputs.push_back(text ? text : "");
        ZQ_ViewMan::startTextInput(control, mode, text, userData);
        setTextInputActive(true);
    }
    void cancelTextInput() override
    {
        setTextInputActive(false);
        abortTextInput(0);
    }
    void commitTextInput() override
    {
        setTextInputActive(false);
        finishTextInput(1, typed.data());
    }
    int32_t copyTextToClipboard(const char* text) override
    {
        clipboard = text ? text : "";
        return 1;
    }
    std::string getClipboardText() override { return clipboard; }
    ZQ_Rect getScreenRect() override { return screen; }
    bool askOverwritePreset(const char*) override { return overwriteAnswer; }

    int32_t menuAnswer = 0;
    bool overwriteAnswer = false;
    std::vector<std::string> textInputs;
    std::string typed;
    std::string clipboard;
    ZQ_Rect screen{0, 0, 1920, 1080};

  private:
    PlatformTestContext context;
};
