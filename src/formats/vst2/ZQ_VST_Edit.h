#pragma once
// The final VST 2.4 effect: the adapter with its editor and the NKS extension that NKS hosts speak
// over the vendor-specific calls. The host asks for properties; the effect sends key colours, the
// states of pressed keys and its controller assignments as messages.
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Messages.h"

#include <cstdint>

class ZQ_VST_Edit final : public ZQ_VST_base
{
  public:
    // Messages to the host (ZQ_NksMessage): index nksMessageBase + number, the byte count as value, the
    // bytes as pointer.
    static constexpr VstInt32 nksMessageBase = 0x4B490000; // 'K' 'I'
    // Kinds of the host's property requests, in the request's high 16 bits.
    static constexpr int32_t propertyGet = 0x4E49;
    static constexpr int32_t propertyInfo = 0x4E69;
    static constexpr int32_t propertySet = 0x6E69;

    ZQ_VST_Edit(audioMasterCallback hostCallback, int32_t pluginID);
    ~ZQ_VST_Edit() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    // `request`: kind and property; `size` and `data`: the host's value and pointer.
    VstIntPtr vendorSpecific(VstInt32 request, VstIntPtr size, void* data, float opt) override;
    // Beyond the base's notices: 4 key colours (value the level in percent), 5 controller
    // assignments, 7 key states.
    void hostCallback(int32_t type, int32_t value) override;
    // False when the host takes no NKS messages; otherwise whether it answered 1.
    bool sendNksVendorSpecific(int32_t number, const void* bytes, int32_t count);

  private:
    bool hostTakesNks();
    static VstIntPtr getProperty(int32_t property, void* data);
    static VstIntPtr describeProperty(int32_t property, void* data);
    static VstIntPtr setProperty(int32_t property, VstIntPtr size, const void* data);
    void sendKeyColours(int32_t percent);
    void sendControllerAssignments();
    void sendKeyStates();

    // The last packed controller assignments the host was given.
    void* nksAssignmentBuffer = nullptr;
    // The key bits the host was last told of.
    uint8_t keyStateCache[16] = {};
};
