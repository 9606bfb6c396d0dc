#include "formats/vst2/ZQ_VST_Edit.h"

#include "content/ControllerAssignmentChunk.h"
#include "content/ZQ_Exception.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ControllerLayout.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32_t keyBytes = 16;

// The NKS properties this effect answers, with their size in bytes and whether the host may set them.
struct Property
{
    int32_t number;
    uint64_t size;
    bool settable;
};
constexpr Property properties[] = {{12, 4, false}, {13, 4, true}, {28, 1, false}, {32, 8, true}};

const Property* findProperty(int32_t number)
{
    for (const Property& property : properties)
        if (property.number == number) return &property;
    return nullptr;
}

template <typename T> void store(void* data, T value)
{
    std::memcpy(data, &value, sizeof value);
}

template <typename T> T load(const void* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}
} // namespace

ZQ_VST_Edit::ZQ_VST_Edit(audioMasterCallback hostCallback, int32_t pluginID) : ZQ_VST_base(hostCallback, pluginID)
{
}

ZQ_VST_Edit::~ZQ_VST_Edit()
{
    if (nksAssignmentBuffer) ZQ_FREE(nksAssignmentBuffer);
}

VstIntPtr ZQ_VST_Edit::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effCanDo && ptr && std::strcmp(static_cast<const char*>(ptr), "NKSCallbacks") == 0)
    {
        ZQ_STD::logPrintf("nks::vse::effect_can_nks_string()");
        return 1;
    }
    return ZQ_VST_base::dispatcher(opcode, index, value, ptr, opt);
}

// ---------------------------------------------------------------------------------------------
// The host's property requests

VstIntPtr ZQ_VST_Edit::vendorSpecific(VstInt32 request, VstIntPtr size, void* data, float)
{
    const int32_t kind = int32_t(uint32_t(request) >> 16);
    const int32_t property = int32_t(uint32_t(request) & 0xFFFF);
    switch (kind)
    {
    case propertyGet:
        ZQ_STD::logPrintf("nks::vse::PROPERTY_GET");
        return getProperty(property, data);
    case propertyInfo:
        ZQ_STD::logPrintf("nks::vse::PROPERTY_INFO");
        return describeProperty(property, data);
    case propertySet:
        ZQ_STD::logPrintf("nks::vse::PROPERTY_SET");
        return setProperty(property, size, data);
    default:
        return 0;
    }
}

VstIntPtr ZQ_VST_Edit::getProperty(int32_t property, void* data)
{
    if (!findProperty(property) || !data) return 0;
    switch (property)
    {
    case 12:
        store<int32_t>(data, 3);
        break;
    case 13:
        store<int32_t>(data, 0);
        break;
    case 28:
        store<uint8_t>(data, 1);
        break;
    default:
        store<int64_t>(data, 1);
        break;
    }
    return 1;
}

VstIntPtr ZQ_VST_Edit::describeProperty(int32_t number, void* data)
{
    const Property* property = findProperty(number);
    if (!property) return 0;
    if (data)
    {
        store<uint64_t>(data, property->size);
        store<uint8_t>(static_cast<char*>(data) + sizeof(uint64_t), property->settable ? 1 : 0);
    }
    return 1;
}

VstIntPtr ZQ_VST_Edit::setProperty(int32_t property, VstIntPtr size, const void* data)
{
    switch (property)
    {
    case 13:
    {
        if (!data || size != 4) return 0;
        const int32_t mode = load<int32_t>(data);
        ZQ_STD::logPrintf("Set the plugin to %s view", mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded");
        return 1;
    }
    case 32:
        if (!data || size != 8) return 0;
        ZQ_STD::logPrintf("Current nks version of the host is: %d", int(load<int64_t>(data)));
        return 1;
    case 34:
        if (size != 0) ZQ_STD::logPrintf("nks::vse::CONTROLLER_ASSIGNMENTS_CHANGED %d", int(size));
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Messages to the host

bool ZQ_VST_Edit::hostTakesNks()
{
    char ability[] = "NIMKPIVendorSpecificCallbacks";
    return canHostDo(ability) == 1;
}

bool ZQ_VST_Edit::sendNksVendorSpecific(int32_t number, const void* bytes, int32_t count)
{
    if (!hostTakesNks()) return false;
    return callHost(audioMasterVendorSpecific, nksMessageBase + number, count, const_cast<void*>(bytes)) == 1;
}

void ZQ_VST_Edit::hostCallback(int32_t type, int32_t value)
{
    ZQ_VST_base::hostCallback(type, value);
    switch (type)
    {
    case 4:
        sendKeyColours(value);
        break;
    case 5:
        sendControllerAssignments();
        break;
    case 7:
        sendKeyStates();
        break;
    default:
        break;
    }
}

void ZQ_VST_Edit::sendKeyColours(int32_t percent)
{
    const uint8_t level = uint8_t(percent * 15 / 100);
    for (int32_t key = 0; key < 128; ++key)
    {
        const uint8_t message[2] = {uint8_t(key), level};
        sendNksVendorSpecific(ZQ_NksMessage_KeyColour, message, 2);
    }
}

void ZQ_VST_Edit::sendControllerAssignments()
{
    if (!hostTakesNks() || !editor || !audioMan) return;
    std::vector<ZQ_ControllerLayoutPage> pages;
    audioMan->reserved105(5, ControllerAssignmentChunk::slotsPerPage, pages);
    std::string packed;
    try
    {
        ControllerAssignmentChunk(pages).pack(packed);
    }
    catch (const ZQ_Exception& error)
    {
        // The host keeps the assignments it has rather than a broken chunk.
        ZQ_STD::logPrintf("Error while trying to send the NKS controller assignments! %s", error.what());
        return;
    }
    if (nksAssignmentBuffer) ZQ_FREE(nksAssignmentBuffer);
    nksAssignmentBuffer = ZQ_ALLOC(packed.size());
    if (!nksAssignmentBuffer) return;
    std::memcpy(nksAssignmentBuffer, packed.data(), packed.size());
    sendNksVendorSpecific(ZQ_NksMessage_ControllerAssignments, nksAssignmentBuffer, int32_t(packed.size()));
}

void ZQ_VST_Edit::sendKeyStates()
{
    if (!hostTakesNks() || keyPressedParameter <= 0 || !audioMan) return;
    const auto* keys = static_cast<const uint8_t*>(audioMan->getParameterValueComplex(keyPressedParameter));
    if (!keys) return;
    for (int32_t b = 0; b < keyBytes; ++b)
    {
        const uint8_t changed = uint8_t(keys[b] ^ keyStateCache[b]);
        for (int32_t k = 0; k < 8; ++k)
        {
            if (!(changed & (1 << k))) continue;
            const uint8_t message[2] = {uint8_t(8 * b + k), uint8_t(keys[b] & (1 << k) ? 127 : 0)};
            sendNksVendorSpecific(ZQ_NksMessage_KeyState, message, 2);
        }
        keyStateCache[b] = keys[b];
    }
}
