#pragma once
// A view manager and controls that record what reaches them from the test bridge.
#include "foundation/ZQ_Object.h"
#include "gui/core/ZQ_ViewControl.h"
#include "support/TestPlatformViewMan.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

class RecordingViewMan : public TestPlatformViewMan
{
  public:
    explicit RecordingViewMan(ZQ_View_Interface* bridge) : TestPlatformViewMan(bridge) { makeRoot(); }
    void receiveCom(const char* subject, const char* text) override
    {
        received.push_back(std::string(subject) + ":" + text);
    }
    void animateGraphics(float value) override { animated.push_back(value); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        broadcasts.push_back({message, param});
        TestPlatformViewMan::receiveMessage(sender, message, param, data);
    }

    std::vector<std::string> received;
    std::vector<float> animated;
    std::vector<std::pair<int32_t, int32_t>> broadcasts;
};

class RecordingControl : public ZQ_ViewControl
{
  public:
    // One port, number 0.
    static constexpr ZQ_PortDefinition port0{0, "value", 0, nullptr};

    RecordingControl(ZQ_ViewMan* viewMan, const char* name, uint32_t classMask = flagGuiObject)
        : ZQ_ViewControl(viewMan, ZQ_Rect{0, 0, 10, 10})
    {
        setName(name);
        setupControl(0, 1, &port0, 0, nullptr, 0, nullptr, 0, nullptr, false);
        // A host keeps the flags an object registers with; the controls join through their parent.
        setObjectFlags(classMask);
    }
    const char* getControlType() const override { return "RecordingControl"; }
    void setParameterValue(int32_t port, const void* value) override
    {
        float number;
        std::memcpy(&number, value, sizeof number);
        values.push_back({port, number});
    }
    void showValueStatus(int32_t port, const void*) override { statusPorts.push_back(port); }
    void receiveCom(const char* subject, const char* text) override
    {
        received.push_back(std::string(subject) + ":" + text);
    }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        messages.push_back({message, param});
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }

    std::vector<std::pair<int32_t, float>> values;
    std::vector<int32_t> statusPorts;
    std::vector<std::string> received;
    std::vector<std::pair<int32_t, int32_t>> messages;
};
