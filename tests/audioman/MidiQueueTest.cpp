#include "RenderHost.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_MidiEventFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Midi = PassThroughModule::Midi;

struct Engaged
{
    Engaged()
    {
        product.start();
        product.module->midiEvents.reserve(256);
    }
    TestProduct product;
};

void silentBlock(RenderHost& host, int n)
{
    host.block(n, [](int, int) { return 0.0f; });
}

ZQ_MidiEvent note(int32_t time, float value = 100.0f)
{
    return ZQ_MidiEvent(0, 0, 60.0f, value, time);
}
} // namespace

TEST(MidiQueueTest, TheWriteBeyondCapacityIsRefusedAndTheSwapClamps)
{
    auto fifo = std::make_unique<ZQ_MidiEventFifo>();
    for (int i = 0; i < ZQ_MidiEventFifo::capacity; ++i)
        ASSERT_TRUE(fifo->write(note(i)));
    startLogCapture();
    EXPECT_FALSE(fifo->write(ZQ_MidiEvent(2, 3, 0.0f, 0.5f, 77)));
    EXPECT_FALSE(fifo->write(note(1)));
    std::string log = capturedLog();
    EXPECT_NE(log.find("BAD! difference between write and after-write pointer 0"), std::string::npos) << log;
    EXPECT_NE(log.find("BAD! difference between write and after-write pointer -32"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ZQ_MidiEvent( type 2, id 3, field1 0.00, field2 0.50, timestamp 77 ) "),
              std::string::npos)
        << log;
    fifo->swap();
    EXPECT_EQ(fifo->size(), ZQ_MidiEventFifo::capacity);
    EXPECT_TRUE(fifo->write(note(5))) << "a fresh buffer after the swap";
    fifo->swap();
    EXPECT_EQ(fifo->size(), 1);
}

TEST(MidiQueueTest, SortIsStableAndComparesTimesUnsigned)
{
    auto fifo = std::make_unique<ZQ_MidiEventFifo>();
    for (int count : {5, 32, 33, 700, ZQ_MidiEventFifo::capacity})
    {
        // Times fall in eight classes; the value records the arrival order.
        for (int i = 0; i < count; ++i)
            fifo->write(ZQ_MidiEvent(0, 0, 0.0f, float(i), i % 8 == 7 ? -1 : (count - i) % 7));
        fifo->swap();
        fifo->sortByTimestamp();
        ASSERT_EQ(fifo->size(), count);
        for (const ZQ_MidiEvent* e = fifo->begin() + 1; e < fifo->end(); ++e)
        {
            ASSERT_LE(uint32_t(e[-1].time), uint32_t(e->time)) << count;
            if (e[-1].time == e->time)
            {
                ASSERT_LT(e[-1].value, e->value) << "arrival order kept, " << count;
            }
        }
        if (count >= 8)
        {
            EXPECT_EQ(fifo->end()[-1].time, -1) << "-1 is the largest unsigned time";
        }
    }
}

TEST(MidiQueueTest, WritersOnManyThreadsLoseNothing)
{
    auto fifo = std::make_unique<ZQ_MidiEventFifo>();
    constexpr int writers = 4, perWriter = 2000;
    std::atomic<int> running{writers};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back(
            [&, w]
            {
                for (int i = 0; i < perWriter; ++i)
                    while (!fifo->write(ZQ_MidiEvent(0, w, float(i), 1.0f, i)))
                        std::this_thread::yield();
                running.fetch_sub(1);
            });
    std::vector<int> next(writers, 0);
    auto drain = [&]
    {
        fifo->swap();
        for (const ZQ_MidiEvent* e = fifo->begin(); e < fifo->end(); ++e)
        {
            ASSERT_EQ(int(e->number), next[size_t(e->channel)]) << "each writer's events in order";
            ++next[size_t(e->channel)];
        }
    };
    while (running.load() > 0)
        drain();
    for (auto& t : threads)
        t.join();
    drain();
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(next[size_t(w)], perWriter);
}

TEST(MidiQueueTest, MidiBytesBecomeEvents)
{
    Engaged e;
    RenderHost host(e.product);
    struct Case
    {
        uint8_t bytes[3];
        int32_t length;
        int32_t type, channel;
        float number, value;
    };
    const Case cases[] = {
        {{0x93, 60, 100}, 3, 0, 3, 60, 100},
        {{0x90, 61, 0}, 3, 0, 0, 61, 0},
        {{0x8f, 62, 50}, 3, 0, 15, 62, 0},
        {{0xa1, 64, 127}, 3, 4, 1, 64, 127 * 0.007874016f},
        {{0xd2, 127, 0}, 2, 4, 2, -1, 127 * 0.007874016f},
        {{0xe0, 0, 0}, 3, 2, 0, 0, -1.0f},
        {{0xe0, 0x00, 0x40}, 3, 2, 0, 0, 0.0f},
        {{0xe0, 0x7f, 0x7f}, 3, 2, 0, 0, 8191.0f / 8192.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.product.processMidiBytes(c.bytes, 5), c.length);
    const uint8_t ignored[][3] = {{0x40, 1, 2}, {0xf0, 1, 2}, {0xf8, 0, 0}};
    for (const auto& bytes : ignored)
        EXPECT_EQ(e.product.processMidiBytes(bytes, 5), 0);
    const uint8_t program[] = {0xc0, 5, 0};
    EXPECT_EQ(e.product.processMidiBytes(program, 5), 2);
    EXPECT_EQ(e.product.getMidiActivity(), 1.0f);

    silentBlock(host, 64);
    const auto& got = e.product.module->midiEvents;
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].type, cases[i].type) << i;
        EXPECT_EQ(got[i].channel, cases[i].channel) << i;
        EXPECT_EQ(got[i].number, cases[i].number) << i;
        EXPECT_FLOAT_EQ(got[i].value, cases[i].value) << i;
        EXPECT_EQ(got[i].time, 5) << i;
    }
    EXPECT_FLOAT_EQ(e.product.getMidiActivity(), 0.97f);
}

TEST(MidiQueueTest, DuplicateNotesWithin128SamplesAreRemoved)
{
    Engaged e;
    RenderHost host(e.product);
    e.product.handleMidiEvent(0, 0, 60, 100, 0);
    e.product.handleMidiEvent(0, 0, 60, 90, 10);
    e.product.handleMidiEvent(0, 0, 60, 0, 20);
    e.product.handleMidiEvent(0, 0, 60, 0, 30);
    e.product.handleMidiEvent(0, 1, 60, 100, 40); // another channel stays
    startLogCapture();
    silentBlock(host, 64);
    e.product.idleTick();
    std::string log = capturedLog();
    EXPECT_NE(log.find("Removing 1 duplicate NoteOn/Offs"), std::string::npos) << log;
    const auto& got = e.product.module->midiEvents;
    ASSERT_EQ(got.size(), 5u);
    const int32_t types[] = {0, 18, 18, 0, 0};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].type, types[i]) << i;

    // One on and one off, and a repeat beyond the window, are left alone.
    e.product.module->midiEvents.clear();
    e.product.handleMidiEvent(0, 0, 62, 100, 0);
    e.product.handleMidiEvent(0, 0, 62, 0, 5);
    e.product.handleMidiEvent(0, 0, 64, 100, 0);
    e.product.handleMidiEvent(0, 0, 64, 100, 200);
    e.product.handleMidiEvent(0, 0, 64, 0, 210);
    e.product.handleMidiEvent(0, 0, 64, 0, 220);
    startLogCapture();
    silentBlock(host, 256);
    e.product.idleTick();
    EXPECT_EQ(capturedLog().find("Removing"), std::string::npos);
    for (const Midi& m : e.product.module->midiEvents)
        EXPECT_EQ(m.type, 0);
}

// The render call writes no file: its lines wait in the log ring for the idle tick, in their order.
TEST(MidiQueueTest, TheQueuesLogLinesLeaveFromTheIdleTickInOrder)
{
    Engaged e;
    RenderHost host(e.product);
    for (int32_t n = 0; n < 17; ++n)
        e.product.handleMidiEvent(0, 0, float(40 + n), 100, 0);
    e.product.handleMidiEvent(0, 0, 60, 100, 0);
    e.product.handleMidiEvent(0, 0, 60, 90, 10);
    e.product.handleMidiEvent(0, 0, 60, 0, 20);
    e.product.handleMidiEvent(0, 0, 60, 0, 30);
    startLogCapture();
    silentBlock(host, 64);
    EXPECT_EQ(capturedLog(), "");
    startLogCapture();
    e.product.idleTick();
    EXPECT_EQ(capturedLog(), "Removing 1 duplicate NoteOn/Offs\ntotalNoteOns 17 - totalNoteOffs 0\n");
}

TEST(MidiQueueTest, EventsBeyondTheRenderedSamplesWaitForTheNextBlock)
{
    Engaged e;
    RenderHost host(e.product);
    e.product.handleMidiEvent(0, 0, 60, 100, 10);
    e.product.handleMidiEvent(0, 0, 60, 0, 70);
    e.product.handleMidiEvent(0, 0, 61, 100, 200);
    silentBlock(host, 64);
    auto& got = e.product.module->midiEvents;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].time, 10);
    got.clear();
    silentBlock(host, 64);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].time, 6) << "70 - 64";
    got.clear();
    // A block of 8 renders one unit of 16 ahead; the event lies beyond it.
    silentBlock(host, 8);
    EXPECT_TRUE(got.empty());
    silentBlock(host, 64);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].number, 61.0f);
    EXPECT_EQ(got[0].time, 200 - 128 - 8 - 8) << "counted in rendered samples: 64 + 64 + 16";
}

TEST(MidiQueueTest, UnderAULabEveryEventIsAtTimeZero)
{
    TestProduct product;
    product.start("AULab");
    product.module->midiEvents.reserve(8);
    RenderHost host(product);
    product.handleMidiEvent(0, 0, 60, 100, 50);
    silentBlock(host, 64);
    ASSERT_EQ(product.module->midiEvents.size(), 1u);
    EXPECT_EQ(product.module->midiEvents[0].time, 0);
}
