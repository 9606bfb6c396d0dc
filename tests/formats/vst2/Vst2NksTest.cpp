// The NKS extension over the vendor-specific calls: the host's property requests, and the key colours,
// key states and controller assignments the effect sends when the audio manager reports them.
#include "Vst2Effect.h"
#include "content/ControllerAssignmentChunk.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/vst2/ZQ_VST_Edit.h"
#include "formats/vst2/ZQ_VST_Entry.h"
#include "foundation/ZQ_Messages.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* nksAbility = "NIMKPIVendorSpecificCallbacks";

struct NksInstance
{
    explicit NksInstance(bool nksHost)
    {
        if (nksHost) host.answers.abilities = {nksAbility};
        AEffect* e = host.open(ZQ_VST_Entry::createEffect);
        EXPECT_NE(e, nullptr);
        adapter = static_cast<ZQ_VST_Edit*>(static_cast<AudioEffect*>(e->object));
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        host.dispatch(effMainsChanged, 0, 1);
    }
    VstIntPtr request(int32_t kind, int32_t property, VstIntPtr size, void* data) const
    {
        return host.dispatch(effVendorSpecific, VstInt32((uint32_t(kind) << 16) | uint32_t(property)), size, data);
    }
    void notify(int32_t type, int32_t value) { adapter->getAudioMan()->callHostCallback(type, value); }
    // One block that carries a note on or off.
    void note(int32_t key, bool on)
    {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = char(on ? 0x90 : 0x80);
        event.midiData[1] = char(key);
        event.midiData[2] = char(on ? 100 : 0);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        host.dispatch(effProcessEvents, 0, 0, &events);
        std::vector<float> silence(64, 0.0f), left(64), right(64);
        float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {left.data(), right.data()};
        AEffect* e = host.effect();
        e->processReplacing(e, in, out, 64);
    }
    // The two-byte messages of one number the host got since the last call.
    std::vector<std::pair<int, int>> takeMessages(int32_t number)
    {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& message : host.recorded.vendorMessages)
        {
            EXPECT_EQ(message.index, ZQ_VST_Edit::nksMessageBase + number);
            EXPECT_EQ(message.bytes.size(), 2u);
            if (message.bytes.size() == 2) pairs.emplace_back(message.bytes[0], message.bytes[1]);
        }
        host.recorded.vendorMessages.clear();
        return pairs;
    }

    Vst2Effect host;
    ZQ_VST_Edit* adapter = nullptr;
};
} // namespace

TEST(Vst2Nks, TheEffectSaysItCanDoNksCallbacks)
{
    NksInstance instance(false);
    EXPECT_TRUE(instance.host.canDo("NKSCallbacks"));
    EXPECT_TRUE(instance.host.canDo("receiveVstEvents")) << "the other abilities still answer";
    EXPECT_FALSE(instance.host.canDo("NKSCallbacks2"));
}

TEST(Vst2Nks, PropertiesAnswerWithTheirValueSizeAndWhetherTheyAreSettable)
{
    NksInstance instance(true);
    using E = ZQ_VST_Edit;
    struct Case
    {
        int32_t property;
        uint64_t value; // as the property's bytes give it
        uint64_t size;
        bool settable;
    } cases[] = {{12, 3, 4, false}, {13, 0, 4, true}, {28, 1, 1, false}, {32, 1, 8, true}};
    for (const Case& c : cases)
    {
        uint8_t data[16];
        std::memset(data, 0xEE, sizeof data);
        EXPECT_EQ(instance.request(E::propertyGet, c.property, 0, data), 1) << c.property;
        uint64_t value = 0;
        std::memcpy(&value, data, size_t(c.size));
        EXPECT_EQ(value, c.value) << c.property;
        EXPECT_EQ(data[c.size], 0xEE) << "nothing past the value of " << c.property;
        EXPECT_EQ(instance.request(E::propertyGet, c.property, 0, nullptr), 0) << c.property;

        std::memset(data, 0xEE, sizeof data);
        EXPECT_EQ(instance.request(E::propertyInfo, c.property, 0, data), 1) << c.property;
        uint64_t size = 0;
        std::memcpy(&size, data, sizeof size);
        EXPECT_EQ(size, c.size) << c.property;
        EXPECT_EQ(data[8], c.settable ? 1 : 0) << c.property;
        EXPECT_EQ(instance.request(E::propertyInfo, c.property, 0, nullptr), 1) << c.property;
    }
    uint8_t data[16] = {};
    for (const int32_t kind : {E::propertyGet, E::propertyInfo, E::propertySet})
        EXPECT_EQ(instance.request(kind, 99, 4, data), 0) << "an unknown property of kind " << kind;
    EXPECT_EQ(instance.request(0x1234, 12, 4, data), 0) << "an unknown kind";
}

TEST(Vst2Nks, SettingsOfTheViewAndTheHostsVersionNeedTheirExactSize)
{
    NksInstance instance(true);
    using E = ZQ_VST_Edit;
    struct Case
    {
        int32_t property;
        int64_t value;
        VstIntPtr size;
        VstIntPtr answer;
        const char* logged; // null: nothing of it logged
    } cases[] = {
        {13, 1, 4, 1, "Set the plugin to big view"},
        {13, 2, 4, 1, "Set the plugin to compact view"},
        {13, 0, 4, 1, "Set the plugin to not embedded view"},
        {13, 1, 3, 0, nullptr},
        {13, 1, 8, 0, nullptr},
        {32, 2, 8, 1, "Current nks version of the host is: 2"},
        {32, 2, 4, 0, nullptr},
        {34, 0, 5, 1, "nks::vse::CONTROLLER_ASSIGNMENTS_CHANGED 5"},
        {34, 0, 0, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        int64_t data = c.value;
        startLogCapture();
        EXPECT_EQ(instance.request(E::propertySet, c.property, c.size, &data), c.answer) << c.property << " " << c.size;
        const std::string log = capturedLog();
        EXPECT_NE(log.find("nks::vse::PROPERTY_SET"), std::string::npos);
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged;
        }
        else
        {
            EXPECT_EQ(log.find("Set the plugin"), std::string::npos);
            EXPECT_EQ(log.find("Current nks version"), std::string::npos);
        }
    }
    EXPECT_EQ(instance.request(E::propertySet, 13, 4, nullptr), 0) << "no data";
}

TEST(Vst2Nks, KeyColoursGoToAnNksHostForEveryKeyAtTheLevelGiven)
{
    struct Case
    {
        int32_t percent;
        int level;
    } cases[] = {{100, 15}, {50, 7}, {0, 0}};
    for (const Case& c : cases)
    {
        NksInstance instance(true);
        instance.notify(4, c.percent);
        const std::vector<std::pair<int, int>> messages = instance.takeMessages(ZQ_NksMessage_KeyColour);
        ASSERT_EQ(messages.size(), 128u) << c.percent;
        for (int key = 0; key < 128; ++key)
            EXPECT_EQ(messages[size_t(key)], std::make_pair(key, c.level)) << c.percent;
    }
    NksInstance plain(false);
    plain.notify(4, 100);
    plain.notify(7, 0);
    plain.notify(5, 0);
    EXPECT_TRUE(plain.host.recorded.vendorMessages.empty()) << "a host without NKS messages gets none";
}

TEST(Vst2Nks, KeyStatesTellOnlyWhatChangedSinceTheLastNotice)
{
    NksInstance instance(true);
    instance.note(60, true);
    instance.note(64, true);
    instance.notify(7, 0);
    EXPECT_EQ(instance.takeMessages(ZQ_NksMessage_KeyState),
              (std::vector<std::pair<int, int>>{{60, 127}, {64, 127}}));
    instance.notify(7, 0);
    EXPECT_TRUE(instance.takeMessages(ZQ_NksMessage_KeyState).empty()) << "nothing changed";
    instance.note(60, false);
    instance.notify(7, 0);
    EXPECT_EQ(instance.takeMessages(ZQ_NksMessage_KeyState), (std::vector<std::pair<int, int>>{{60, 0}}));
}

TEST(Vst2Nks, ControllerAssignmentsGoAsOnePackedChunkOfTheLayoutsPages)
{
    NksInstance instance(true);
    instance.notify(5, 0);
    ASSERT_EQ(instance.host.recorded.vendorMessages.size(), 1u);
    const Vst2HostRecord::VendorMessage message = instance.host.recorded.vendorMessages[0];
    EXPECT_EQ(message.index, ZQ_VST_Edit::nksMessageBase + ZQ_NksMessage_ControllerAssignments);
    ControllerAssignmentChunk chunk;
    ASSERT_TRUE(chunk.unpack(reinterpret_cast<const char*>(message.bytes.data()), message.bytes.size()));
    const int32_t published = instance.adapter->getAudioMan()->getNumParameters(true);
    EXPECT_EQ(chunk.pages.size(), size_t((published + 7) / 8));
    for (const auto& page : chunk.pages)
        EXPECT_EQ(page.size(), ControllerAssignmentChunk::slotsPerPage);

    instance.notify(5, 0);
    ASSERT_EQ(instance.host.recorded.vendorMessages.size(), 2u);
    EXPECT_EQ(instance.host.recorded.vendorMessages[1].bytes, message.bytes) << "the same layout again";
}
