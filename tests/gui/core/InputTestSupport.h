/*
 * Test doubles for driving the view manager without a real plug-in. InputBridge answers parameter
 * queries from its own arrays and logs what the views send back, and InputControl logs the input
 * calls that reach it as short strings, so a test compares plain vectors. A control's port is
 * connected to one of the bridge's ZQ_ParameterInfo entries; a value set through the view then
 * lands in values or block and its index in sent. The bridge has to outlive whatever holds those
 * pointers.
 */
#pragma once
// A bridge with parameters of the test's own (values, data blocks, gestures, host clicks and state
// kept here) and a control that records the mouse, wheel and key calls that reach it, for the undo,
// mouse, edit-mode and keyboard tests.
#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_IPresetList.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Keeps just a name and a suffix, which setCurrentPreset replaces together. Both arguments are
// assigned to std::string, so neither may be null.
class InputPresetList : public ZQ_IPresetList
{
  public:
    const char* getName() const override { return "Presets"; }
    PresetListKind getKind() const override { return PresetListPlugin; }
    const char* getCurrentPresetName() const override { return name.c_str(); }
    const char* getCurrentSuffix() const override { return suffix.c_str(); }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char*, const char*) override {}
    void setCurrentPreset(const char* presetName, const char* extension, int64_t) override
    {
        name = presetName;
        suffix = extension;
    }
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 0; }

    std::string name = "Init";
    std::string suffix = "qmp";
};

class InputBridge : public DetachedBridge
{
  public:
    // Size in bytes of the data block; view_setParameter copies exactly this many, so a caller's
    // buffer must hold at least four.
    static constexpr int32_t blockSize = 4;

    // count float parameters of module 0, automatable; parameter `binaryIndex` (when in range) holds a
    // data block of blockSize bytes.
    explicit InputBridge(int32_t count = 24, int32_t binaryIndex = -1) : params(size_t(count)), values(size_t(count))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Filled in place: params gets its final size in the initialiser list and is not
            // resized here, so the pointers getParamInfo hands out stay valid as long as the
            // bridge.
            ZQ_ParameterInfo& info = params[size_t(i)];
            info = {};
            info.ParamID = i;
            info.type = i == binaryIndex ? ZQ_PARAM_BINARY : ZQ_PARAM_FLOAT;
            // For the binary parameter the maximum is the block's size, 4.0, not a value range.
            info.maxValue = i == binaryIndex ? float(blockSize) : 1.0f;
            info.skew = 0.5f;
            info.flags = ZQ_PF_AUTOMATABLE;
            std::snprintf(info.key, sizeof info.key, "P%d", int(i));
            std::snprintf(info.name, sizeof info.name, "Param %d", int(i));
        }
    }
    int32_t getNumAllParameters() override { return int32_t(params.size()); }
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        return index >= 0 && size_t(index) < params.size() ? &params[size_t(index)] : nullptr;
    }
    void* getParameterValuePtr(int32_t index) override
    {
        if (index < 0 || size_t(index) >= params.size()) return nullptr;
        // There is one block for the whole bridge, so a binary parameter's slot in values stays
        // unused.
        if (params[size_t(index)].kind() == ZQ_PARAM_BINARY) return block;
        return &values[size_t(index)];
    }
    void view_setParameter(int32_t index, const void* value) override
    {
        // The index is not checked here, unlike in the getters: it must lie within params. What
        // value points to depends on the kind, blockSize bytes for binary and one float otherwise.
        if (params[size_t(index)].kind() == ZQ_PARAM_BINARY)
            std::memcpy(block, value, blockSize);
        else
            values[size_t(index)] = *static_cast<const float*>(value);
        // Logged on each call, even when the value is unchanged, so tests can count sends.
        sent.push_back(index);
        ZQ_View_Interface::view_setParameter(index, value);
    }
    bool passParameterClickToHost(int32_t index, int32_t) override
    {
        // The click is logged whichever answer hostTakesClicks then gives.
        hostClicks.push_back(index);
        return hostTakesClicks;
    }
    void setParameterGesture(int32_t index, bool begin) override
    {
        // A gesture on parameter 3 leaves "+3" at its begin and "-3" at its end, so one list shows
        // both order and pairing.
        gestures.push_back((begin ? "+" : "-") + std::to_string(index));
    }
    std::vector<uint8_t> getStateInfo(const char*) override { return state; }
    bool setStateInfo(const uint8_t* bytes, size_t size, const char*, int32_t) override
    {
        state.assign(bytes, bytes + size);
        // Counts loads separately, since loading identical bytes would leave state looking the
        // same.
        ++stateLoads;
        return true;
    }
    ZQ_IPresetList* findPresetList(const char*) override { return &presets; }

    std::vector<ZQ_ParameterInfo> params;
    // Runs parallel to params: the same index addresses both.
    std::vector<float> values;
    uint8_t block[blockSize] = {1, 2, 3, 4};
    std::vector<int32_t> sent;
    std::vector<int32_t> hostClicks;
    bool hostTakesClicks = false;
    std::vector<std::string> gestures;
    std::vector<uint8_t> state;
    int32_t stateLoads = 0;
    InputPresetList presets;
};

// One port, one graphic slot, a factory of its own for clones; what reaches it is recorded as text.
class InputControl : public ZQ_ViewControl
{
  public:
    // The port lists three types, so it can be connected to either kind of parameter InputBridge
    // makes.
    static constexpr int32_t portTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_FLOAT, ZQ_PARAM_BINARY};
    static constexpr ZQ_PortDefinition port0{0, "value", 3, portTypes};
    static constexpr char graphicNames[1][32] = {"Face"};
    // Shared by all instances and not reset in this class; a test should compare against a count
    // it took beforehand.
    static inline int32_t destroyed = 0;

    InputControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 1, &port0, 0, nullptr, 0, nullptr, 1, graphicNames, false);
        // Lets a clone be an InputControl too, with its own empty call log.
        factory = make;
    }
    ~InputControl() override { ++destroyed; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new InputControl(viewMan, bounds);
    }
    const char* getControlType() const override { return "InputControl"; }

    // Gives tests access to the inherited flag.
    void setWheelAccepted(bool on) { acceptsWheel = on; }

    bool mouseDown(ZQ_Point point, int32_t) override
    {
        calls.push_back("down " + at(point));
        return downAnswer;
    }
    void mouseDrag(ZQ_Point point, int32_t) override { calls.push_back("drag " + at(point)); }
    void mouseUp(ZQ_Point point) override { calls.push_back("up " + at(point)); }
    void mouseDoubleClick(ZQ_Point point, int32_t) override { calls.push_back("double " + at(point)); }
    bool mouseEnter(ZQ_Point, ZQ_Point) override
    {
        calls.push_back("enter");
        return enterAnswer;
    }
    void mouseMove(ZQ_Point, ZQ_Point) override { calls.push_back("move"); }
    void mouseLeave(ZQ_Point, ZQ_Point) override { calls.push_back("leave"); }
    void mouseWheel(int32_t amount, int32_t) override { calls.push_back("wheel " + std::to_string(amount)); }
    void beginMouseWheel() override
    {
        // The wheel brackets are logged and then passed to the base class; the other handlers here
        // stop at the log and their answer.
        calls.push_back("begin wheel");
        ZQ_ViewControl::beginMouseWheel();
    }
    void endMouseWheel() override
    {
        calls.push_back("end wheel");
        ZQ_ViewControl::endMouseWheel();
    }
    bool keyDown(int32_t key, int32_t) override
    {
        calls.push_back("key " + std::to_string(key));
        return keyAnswer;
    }
    // Converts by truncation, so 10.9,5.2 is logged as "10,5"; fractions cannot be told apart in
    // calls.
    static std::string at(ZQ_Point point)
    {
        return std::to_string(int(point.x)) + "," + std::to_string(int(point.y));
    }

    std::vector<std::string> calls;
    // The three answers are read at the time of the call, so set them before sending the event.
    bool downAnswer = true;
    bool enterAnswer = true;
    bool keyAnswer = false;
};
