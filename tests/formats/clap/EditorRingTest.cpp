#include "ClapTestHost.h"

#include "formats/clap/ZQ_CLAP_Entry.h"
#include "formats/clap/ZQ_CLAP_ParameterRing.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using Entry = ZQ_CLAP_ParameterRing::Entry;
using Kind = ZQ_CLAP_ParameterRing::Kind;

TEST(ClapEditorRing, HoldsThirtyOneEntriesInOrderAcrossTheWrap)
{
    ZQ_CLAP_ParameterRing ring;
    Entry out{};
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 31; ++i)
            ASSERT_TRUE(ring.tryPush({i, i * 0.5, Kind::Value})) << round << " " << i;
        EXPECT_FALSE(ring.tryPush({99, 0.0, Kind::Value})) << "the 32nd entry is refused";
        EXPECT_EQ(ring.pending(), 31u);
        for (int i = 0; i < 31; ++i)
        {
            ASSERT_TRUE(ring.tryPop(out));
            EXPECT_EQ(out.publishedIndex, i);
            EXPECT_EQ(out.value, i * 0.5);
        }
        EXPECT_FALSE(ring.tryPop(out));
        ASSERT_TRUE(ring.tryPush({round, 0.0, Kind::GestureBegin})); // moves the start of the next round
        ASSERT_TRUE(ring.tryPop(out));
    }
}

TEST(ClapEditorRing, AFullRingAsksTheHostToFlushInsteadOfWaiting)
{
    ClapTestHost host;
    ZQ_CLAP_Entry::init(nullptr);
    auto* plugin = new ZQ_CLAP_Plugin(&host.record, 0, ZQ_CLAP_Entry::descriptor(0));
    const clap_plugin* record = plugin->clapPlugin();
    ASSERT_TRUE(record->init(record));
    ASSERT_TRUE(record->activate(record, 48000.0, 1, 512));

    const auto* params =
        static_cast<const clap_plugin_params*>(record->get_extension(record, CLAP_EXT_PARAMS));
    int32_t wet = -1;
    for (uint32_t i = 0; i < params->count(record) && wet < 0; ++i)
    {
        clap_param_info info{};
        params->get_info(record, i, &info);
        if (std::string(info.name) == "Wet") wet = int32_t(info.id);
    }
    ASSERT_GE(wet, 0);

    ASSERT_TRUE(plugin->queueEditorChange({wet, 0.0, Kind::GestureBegin}));
    for (int i = 0; i < 29; ++i)
        ASSERT_TRUE(plugin->queueEditorChange({wet, 40.0 + i, Kind::Value}));
    ASSERT_TRUE(plugin->queueEditorChange({wet, 0.0, Kind::GestureEnd}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(plugin->queueEditorChange({wet, 1.0, Kind::Value}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(host.flushRequests, 1);

    // The next flush reports every entry, gestures included, and applies the values.
    ClapOutputEvents out;
    host.onAudioThread = true;
    params->flush(record, nullptr, &out.list);
    host.onAudioThread = false;
    ASSERT_EQ(out.events.size(), 31u);
    EXPECT_EQ(out.header(0).type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.header(1).type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.header(30).type, CLAP_EVENT_PARAM_GESTURE_END);
    const auto& last = reinterpret_cast<const clap_event_param_value&>(out.header(29));
    EXPECT_EQ(last.param_id, clap_id(wet));
    EXPECT_EQ(last.value, 68.0);
    double value = 0.0;
    ASSERT_TRUE(params->get_value(record, clap_id(wet), &value));
    EXPECT_EQ(value, 68.0);
    EXPECT_TRUE(plugin->queueEditorChange({wet, 1.0, Kind::Value}));

    record->deactivate(record);
    record->destroy(record);
    ZQ_CLAP_Entry::deinit();
}
