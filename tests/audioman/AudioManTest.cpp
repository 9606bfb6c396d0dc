#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_InterComObject.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ObjectHost.h"
#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Calls = std::vector<std::pair<int32_t, int32_t>>;
} // namespace

TEST(AudioManTest, ConstructionDefaultsAndIdentity)
{
    startLogCapture();
    TestProduct product;
    std::string log = capturedLog();
    EXPECT_NE(log.find("Win64"), std::string::npos);
    EXPECT_STREQ(product.getName(), "AudioMan");
    EXPECT_STREQ(product.getHostName(), "unknown");
    EXPECT_STREQ(product.getPluginAPI(), "unknown");
    EXPECT_EQ(product.getEngageState(), ZQ_AudioMan::Constructed);
    EXPECT_EQ(product.getRenderContext(), nullptr);
    EXPECT_EQ(product.getRenderMode(), -1);
    EXPECT_STREQ(product.getHost()->getName(), "AudioHost");
    const ProcessDescription* d = product.getInstanceInfo();
    EXPECT_STREQ(d->makerWord, "q-vo");
    EXPECT_EQ(d->latencySamples, 16);
    EXPECT_EQ(d->inputBusses, 1);
    EXPECT_EQ(d->outputBusses, 1);
    EXPECT_EQ(d->channelsPerBus, 2);
    EXPECT_EQ(product.getPluginID(), ZQ_FourCC("ZOF2"));
}

TEST(AudioManTest, EngageBuildsCoreInterComAndTheProductTree)
{
    startLogCapture();
    TestProduct product;
    product.start();
    std::string log = capturedLog();
    EXPECT_NE(log.find("Starting REVISION 12536"), std::string::npos);
    EXPECT_EQ(product.getEngageState(), ZQ_AudioMan::Engaged);
    EXPECT_EQ(countInLog(log, "is not unique"), 0u) << log;

    ZQ_RenderContext* context = product.getRenderContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context) % 16, 0u);
    EXPECT_EQ(context->tempo, 120.0);
    EXPECT_EQ(context->QuartersPerBar, 4.0f);
    EXPECT_EQ(context->versionWord, 0x20500u);
    EXPECT_EQ(context->midiControlSmoothing, 1) << "the audio preference \"SmoothMidiCtrls\" starts LIGHT";
    EXPECT_EQ(context->numAudioChannels, 10);
    EXPECT_GE(context->numModulationRows, 1);
    EXPECT_GE(context->numModulationSources, 1);

    for (const char* id : {"main", "PCore", "iCom", "Pass"})
        EXPECT_NE(product.findModuleInfo(id), nullptr) << id;
    EXPECT_EQ(product.findModule("iCom"), product.getInterCom());
    EXPECT_EQ(product.findModule("PassThrough"), product.module);
    EXPECT_EQ(product.getInterCom()->parentModule(), reinterpret_cast<ZQ_AudioObject*>(product.getParaMan()));
    EXPECT_TRUE(ZQ_Timer::isRunning(product.getTimerID()));
    EXPECT_NE(product.findParameter("Pass", "Gain"), nullptr);
}

TEST(AudioManTest, EqualLongNamesAreReportedOnceAndEngageCompletes)
{
    auto records = standardRecords();
    records[1] = parameterRecord("Mode", "Gain", ZQ_PARAM_INTEGER, 0, 4, 0);
    startLogCapture();
    TestProduct product(ZQ_FourCC("ZOF2"), records);
    product.start();
    std::string log = capturedLog();
    EXPECT_EQ(countInLog(log, "ERROR! parameter name Gain in module Pass: PassThrough is not unique \n"), 1u);
    EXPECT_EQ(countInLog(log, "short name"), 0u);
    EXPECT_EQ(product.getEngageState(), ZQ_AudioMan::Engaged);
}

TEST(AudioManTest, HostCallbackPassesOnlyAfterEngageAndReturnsTheAdaptersAnswer)
{
    TestProduct product;
    product.setHostCallback(&TestProduct::record, &product);
    EXPECT_EQ(product.callHostCallback(2, 0), 0);
    EXPECT_TRUE(product.callbacks.empty());
    product.start();
    EXPECT_TRUE(product.callbacks.empty()) << "nothing passes while engaging";
    product.callHostCallback(2, 7);
    EXPECT_EQ(product.callbacks, (Calls{{2, 7}}));

    auto answer = [](int32_t code, int32_t value, void*) { return code * 100 + value; };
    product.setHostCallback(answer, nullptr);
    EXPECT_EQ(product.callHostCallback(3, 16), 316);
    product.setHostCallback(nullptr, nullptr);
    EXPECT_EQ(product.callHostCallback(3, 16), 0);
}

TEST(AudioManTest, MidiAssignmentNoticeReachesTheAdapterEvenBeforeEngage)
{
    TestProduct product;
    product.setHostCallback(&TestProduct::record, &product);
    product.receiveMessage(nullptr, ZQ_Message_MidiAssignChanged, 0, nullptr);
    EXPECT_EQ(product.callbacks, (Calls{{8, 0}}));
}

TEST(AudioManTest, HostNameQuirks)
{
    struct Case
    {
        const char* host;
        int32_t mode;
        bool layoutFlag;
    };
    const Case cases[] = {
        {"Cubase 12", 24, true}, {"Nuendo 13", 24, true},     {"Cubase", 24, true},
        {"cubase 12", 1, true},  {"Bitwig Studio", 1, false}, {"Bitwig Studio 5", 1, true},
        {"Reaper", 1, true},
    };
    for (const Case& c : cases)
    {
        TestProduct product;
        startLogCapture();
        product.setHostName(c.host);
        std::string log = capturedLog();
        EXPECT_EQ(product.getNotificationMode(), c.mode) << c.host;
        EXPECT_EQ(product.getChannelLayoutFlag(), c.layoutFlag) << c.host;
        EXPECT_NE(log.find(std::string("Hostname: '") + c.host + "'"), std::string::npos);
        EXPECT_EQ(log.find("Cubase/Nuendo safe reporting activated") != std::string::npos, c.mode == 24);
    }
}

TEST(AudioManTest, LongHostAndInterfaceNamesAreCut)
{
    TestProduct product;
    std::string longName(300, 'x');
    product.setHostName(longName.c_str());
    product.setPluginAPI(longName.c_str());
    EXPECT_EQ(std::string(product.getHostName()), std::string(127, 'x'));
    EXPECT_EQ(std::string(product.getPluginAPI()), std::string(127, 'x'));
}

TEST(AudioManTest, LatencyChangeReachesTheHostOnTheNextTick)
{
    TestProduct product;
    product.start();
    product.setLatency(100);
    EXPECT_TRUE(product.callbacks.empty());
    ZQ_Timer::advance(49);
    EXPECT_TRUE(product.callbacks.empty());
    ZQ_Timer::advance(1);
    EXPECT_EQ(product.callbacks, (Calls{{3, 116}})) << "the base latency buffer adds 16";
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(product.callbacks.size(), 1u) << "reported once";
    product.setLatency(100);
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(product.callbacks.size(), 1u) << "no change, no report";
}

TEST(AudioManTest, TheTickFollowsTheLatencyOfTheModules)
{
    TestProduct product;
    product.withEnvelope = true;
    product.start();
    // A tick finds the tree's latency and the next one reports it.
    const auto changeAndTick = [&](int32_t frames)
    {
        product.module->changeLatency(frames);
        ZQ_Timer::tick(product.getTimerID());
        ZQ_Timer::tick(product.getTimerID());
    };
    ZQ_Timer::tick(product.getTimerID());
    changeAndTick(40);
    EXPECT_EQ(product.callbacks, (Calls{{3, 56}}));
    changeAndTick(40);
    changeAndTick(0);
    changeAndTick(8);
    EXPECT_EQ(product.callbacks, (Calls{{3, 56}, {3, 16}, {3, 24}}));
}

TEST(AudioManTest, CubaseHearsOfLatencyOnlyOnTheLatencyEvents)
{
    TestProduct product;
    product.start("Cubase 12");
    product.setLatency(40);
    for (int i = 0; i < 25; ++i)
        ZQ_Timer::tick(product.getTimerID());
    EXPECT_TRUE(product.callbacks.empty());
    product.raiseLatencyEvent(2);
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(product.callbacks, (Calls{{3, 56}}));
}

TEST(AudioManTest, BaseLatencyOverrideAddsSixteenSamples)
{
    TestProduct product;
    product.start();
    EXPECT_EQ(product.getOverride(1), 1) << "the preference\'s initial choice";
    product.setPreference("BaseLatencyBuffer16", "NO");
    product.setLatency(0);
    ZQ_Timer::tick(product.getTimerID());
    product.setOverride(1, 1);
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(product.getInstanceInfo()->latencySamples, 16);
    product.setOverride(1, 0);
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(product.callbacks, (Calls{{3, 0}, {3, 16}, {3, 0}}));
    EXPECT_EQ(product.getOverride(1), 0);
}

TEST(AudioManTest, DeletionStopsTheTimer)
{
    auto product = std::make_unique<TestProduct>();
    product->start();
    uintptr_t id = product->getTimerID();
    product->beforeDelete();
    EXPECT_FALSE(ZQ_Timer::isRunning(id));
    product.reset();
    EXPECT_FALSE(ZQ_Timer::tick(id));
}

TEST(AudioManTest, RenderModeChangeIsAnnouncedOnce)
{
    TestProduct product;
    product.start();
    startLogCapture();
    product.setRenderMode(1);
    product.setRenderMode(1);
    std::string log = capturedLog();
    EXPECT_EQ(countInLog(log, "ZQ_Message_RenderModeChanged! 1"), 1u);
    EXPECT_EQ(product.getRenderMode(), 1);
}

TEST(AudioManTest, InstancesOfOneIdentifierShareARecord)
{
    auto first = std::make_unique<TestProduct>();
    auto second = std::make_unique<TestProduct>();
    ZQ_InstanceRec* rec = first->getInstanceRec();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec, second->getInstanceRec());
    EXPECT_EQ(first->getInstanceCount(), 2);
    rec->programs = new std::vector<ZQ_MidiProgram>();
    rec->programs->emplace_back("one.qmp", "0:0 one", 0, 0, static_cast<char*>(ZQ_ALLOC(8)));
    second.reset();
    EXPECT_EQ(first->getInstanceCount(), 1);
    EXPECT_NE(rec->programs, nullptr);
    startLogCapture();
    first.reset();
    std::string log = capturedLog();
    EXPECT_EQ(rec->programs, nullptr);
    EXPECT_EQ(rec->instanceCount, 0);
    EXPECT_EQ(rec->pluginID, ZQ_FourCC("ZOF2")) << "the record stays claimed";
    EXPECT_NE(log.find("ZQ_InstanceRecs[ i ].preferences == NULL: 1"), std::string::npos);
}

TEST(AudioManTest, UnknownIdentifierKeepsTheDefaultBuses)
{
    startLogCapture();
    TestProduct product(ZQ_FourCC("ZOFc"));
    std::string log = capturedLog();
    EXPECT_NE(log.find("ALERT! No plug-in definition for Plug-In ID 5A4F4663"), std::string::npos);
    EXPECT_EQ(product.getInstanceInfo()->inputBusses, 1);
    EXPECT_EQ(product.getInstanceInfo()->outputBusses, 1);
    EXPECT_EQ(product.getInstanceInfo()->channelsPerBus, 2);
    EXPECT_NE(product.getInstanceRec(), nullptr);
}

TEST(AudioManTest, SumLanesAddsEvenAndOddLanesFirst)
{
    const float lanes[4] = {1e8f, 1.0f, -1e8f, 2.0f};
    EXPECT_EQ(ZQ_AudioMan::sumLanes4(lanes), 3.0f);
}
