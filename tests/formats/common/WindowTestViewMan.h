#pragma once
// A view manager that records what its window hands it, on a bridge without an instance.
#include "formats/common/ZQ_View_Interface.h"
#include "support/TestPlatformViewMan.h"

#include <string>
#include <vector>

class DetachedBridge : public ZQ_View_Interface
{
  public:
    int32_t getNumAllParameters() override { return 0; }
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override {}
    bool setStateInfo(const uint8_t*, size_t, const char*, int32_t) override { return false; }
    FxpProgramImage exportFxpPreset() override { return {}; }
};

class WindowTestViewMan : public TestPlatformViewMan
{
  public:
    explicit WindowTestViewMan(ZQ_View_Interface* bridge) : TestPlatformViewMan(bridge) {}

    void timer() override { ++timerSteps; }
    bool handleKeyEvent(int32_t character, int32_t modifiers) override
    {
        keys.push_back({character, modifiers});
        return true;
    }
    bool handleMouseDown(ZQ_Point point, int32_t modifiers) override
    {
        presses.push_back(std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + "/" +
                          std::to_string(modifiers));
        return takePresses;
    }
    void handleMouseUp(ZQ_Point) override { ++releases; }
    void handleMouseWheel(ZQ_Point point, int32_t, float direction) override
    {
        wheels.push_back({point.x, direction});
    }
    void present(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        presented.push_back({x, y, width, height});
        TestPlatformViewMan::present(x, y, width, height);
    }

    int32_t timerSteps = 0;
    std::vector<std::pair<int32_t, int32_t>> keys;
    std::vector<std::string> presses;
    bool takePresses = false;
    int32_t releases = 0;
    std::vector<std::pair<float, float>> wheels;
    struct Rect
    {
        int32_t x, y, width, height;
        bool operator==(const Rect&) const = default;
    };
    std::vector<Rect> presented;
};
