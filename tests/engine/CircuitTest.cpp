#include "ModuleTestHost.h"
#include "engine/ZQ_CircuitObject.h"
#include "engine/ZQ_MidiEvent.h"
#include "support/CapturedLog.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A pass-through module with flags of the test's choice, one float parameter and a record of what it saw.
class Probe : public PassThroughModule
{
  public:
    Probe(ZQ_AudioManServices* audioMan, const char* name, int32_t flags = 0, float gain = 0.0f,
          int32_t channels = 2)
        : PassThroughModule(audioMan, name, channels, gain)
    {
        messageMask |= flags;
        numParameters = 1;
        makeParameterInfo(&record, "Amt", "Amount", ZQ_PARAM_FLOAT, 0, 10, 5);
        record.flags |= ZQ_PF_CONTROLLER_TARGET;
    }

    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override { return i == 0 ? &record : nullptr; }
    void* getParameterPointer(int32_t i) override { return i == 0 && paramBlock ? paramBlock : nullptr; }
    void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context) override
    {
        PassThroughModule::process(start, count, entry, context);
        seenParameters = entry->parameters;
        seenAmount = *static_cast<float*>(entry->parameters);
        if (overwriteAmount) *reinterpret_cast<float*>(paramBlock) = 3.0f;
    }
    void prepare() override { ++prepares; }

    ZQ_ParameterInfo record;
    void* seenParameters = nullptr;
    float seenAmount = 0.0f;
    bool overwriteAmount = false;
    int32_t prepares = 0;
};

// Renders chunks of 64 samples with both inputs at 1.0 and returns channel 0 of every chunk.
std::vector<float> renderWithInput(ModuleTestHost& host, int chunks, bool refreshRunList = true)
{
    std::vector<float> out;
    for (int k = 0; k < chunks; ++k)
    {
        for (int c = 0; c < 2; ++c)
            std::fill(host.context.channel(c), host.context.channel(c) + 64, 1.0f);
        host.renderChunk(4, refreshRunList);
        out.insert(out.end(), host.context.channel(0), host.context.channel(0) + 64);
    }
    return out;
}

int32_t switchIndex(ModuleTestHost& host)
{
    return host.findParameterIndex("main", "#LFO1");
}

// The main loop's one switchable module, engaged and running.
Probe* addEngagedSwitchableProbe(ModuleTestHost& host)
{
    auto* probe = new Probe(&host, "LFO1: Lfo1", ZQ_TYPE_Switchable);
    host.addModule(probe);
    host.engage();
    return probe;
}
} // namespace

TEST(CircuitTest, SwitchableModuleGetsAnOnOffParameter)
{
    ModuleTestHost host;
    host.addModule(new Probe(&host, "LFO1: Lfo1", ZQ_TYPE_Switchable));
    host.engage();
    int32_t index = switchIndex(host);
    ASSERT_EQ(index, 3); // after the main loop's own three
    EXPECT_STREQ(host.infos[size_t(index)].name, "Active #LFO1");
    EXPECT_EQ(host.infos[size_t(index)].type, ZQ_PARAM_INTEGER);
    EXPECT_EQ(host.infos[size_t(index)].flags, 0x84u);
    EXPECT_FLOAT_EQ(host.values[size_t(index)], 1.0f);
    const ZQ_ValueName* names = nullptr;
    EXPECT_EQ(host.root->getValueStrings(3, &names), 2);
    EXPECT_STREQ(names[0], "Off");
    EXPECT_STREQ(names[1], "On");
    EXPECT_EQ(host.root->getSwitchCount(), 1);
}

TEST(CircuitTest, SwitchingOffFadesToDryOverTheFadeTimeAndStopsRunning)
{
    ModuleTestHost host;
    Probe* probe = addEngagedSwitchableProbe(host);
    renderWithInput(host, 1);
    EXPECT_FLOAT_EQ(host.context.channel(0)[10], 0.0f); // processed: gain 0

    host.setParameterValue(switchIndex(host), 0.0f, false);
    std::vector<float> out = renderWithInput(host, 150);
    size_t firstDry = 0;
    while (firstDry < out.size() && out[firstDry] != 1.0f)
        ++firstDry;
    EXPECT_EQ(firstDry, 8899u); // 0.1854 s x 48000, truncated
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[4450], 4450.0f / 8899.0f, 1e-3f);
    for (size_t i = 1; i < firstDry; ++i)
        ASSERT_GE(out[i], out[i - 1]) << i;
    for (size_t i = firstDry; i < out.size(); ++i)
        ASSERT_EQ(out[i], 1.0f) << i;

    int32_t calls = probe->calls;
    renderWithInput(host, 3);
    EXPECT_EQ(probe->calls, calls);
    EXPECT_FALSE(probe->isActive());
}

TEST(CircuitTest, SwitchingBackDuringAFadeTurnsRoundWithoutAJump)
{
    ModuleTestHost host;
    Probe* probe = addEngagedSwitchableProbe(host);
    host.setParameterValue(switchIndex(host), 0.0f, false);
    std::vector<float> down = renderWithInput(host, 20);
    int32_t prepares = probe->prepares;
    host.setParameterValue(switchIndex(host), 1.0f, false);
    EXPECT_EQ(probe->prepares, prepares + 1);
    std::vector<float> up = renderWithInput(host, 160);
    float step = 1.0f / 8899.0f;
    EXPECT_NEAR(up[0], down.back(), 2.0f * step);
    EXPECT_LT(up[10], up[0]);
    EXPECT_EQ(up.back(), 0.0f);
    EXPECT_TRUE(probe->isActive());
}

TEST(CircuitTest, AModuleSwitchedOnAfterItsFadeOutFadesInBeforeTheRunListIsRebuilt)
{
    ModuleTestHost host;
    Probe* probe = addEngagedSwitchableProbe(host);
    host.setParameterValue(switchIndex(host), 0.0f, false);
    std::vector<float> down = renderWithInput(host, 150);
    ASSERT_EQ(down.back(), 1.0f) << "faded out to dry";

    // Switched on between two rebuilds of the main loop's run list.
    host.setParameterValue(switchIndex(host), 1.0f, false);
    std::vector<float> up = renderWithInput(host, 150, false);
    const float step = 1.0f / 8899.0f;
    EXPECT_NEAR(up[0], 1.0f, 2.0f * step) << "starts from dry";
    for (size_t i = 1; i < up.size(); ++i)
        ASSERT_LE(up[i], up[i - 1]) << i;
    EXPECT_NEAR(up[4450], 1.0f - 4450.0f / 8899.0f, 1e-3f);
    EXPECT_EQ(up.back(), 0.0f);
    EXPECT_TRUE(probe->isActive());
}

TEST(CircuitTest, ZeroFadeTimeSwitchesAtOnce)
{
    ModuleTestHost host;
    addEngagedSwitchableProbe(host);
    host.root->getRunEntry(0)->fadeTime = 0.0f;
    host.setParameterValue(switchIndex(host), 0.0f, false);
    std::vector<float> out = renderWithInput(host, 2);
    for (float sample : out)
        ASSERT_EQ(sample, 1.0f);
    host.setParameterValue(switchIndex(host), 1.0f, false);
    out = renderWithInput(host, 1);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
}

TEST(CircuitTest, CircuitParametersAreNamedAndReported)
{
    ModuleTestHost host;
    auto* circuit = new ZQ_CircuitObject(&host, "Route: Routing", 2);
    EXPECT_EQ(circuit->addCircuitParameter(3, "", 1), 0);
    EXPECT_EQ(circuit->addCircuitParameter(4, nullptr, 0), 1);
    EXPECT_EQ(circuit->addCircuitParameter(2, "Mode", 0), 2);
    circuit->setCircuitParameterTarget(0, ZQ_ValueNames::restartBars().names);
    circuit->add(new Probe(&host, "X: x"));
    host.addModule(circuit);
    host.engage();
    int32_t first = host.findParameterIndex("Route", "CrcR");
    ASSERT_GE(first, 0);
    EXPECT_STREQ(host.infos[size_t(first)].name, "Circuit Routing ");
    EXPECT_STREQ(host.infos[size_t(first + 1)].key, "CrcR2");
    EXPECT_STREQ(host.infos[size_t(first + 1)].name, "Circuit Routing 2");
    EXPECT_STREQ(host.infos[size_t(first + 2)].key, "CrcR3");
    EXPECT_STREQ(host.infos[size_t(first + 2)].name, "Mode");
    EXPECT_FLOAT_EQ(host.infos[size_t(first + 1)].maxValue, 3.0f);
    const ZQ_ValueName* names = nullptr;
    EXPECT_EQ(circuit->getValueStrings(0, &names), 3);
    EXPECT_STREQ(names[1], "each bar");
    EXPECT_EQ(circuit->getValueStrings(1, &names), 0);

    host.setParameterValue(first + 1, 2.0f, false);
    EXPECT_EQ(circuit->getCircuitParameterValue(1), 2);
    ASSERT_EQ(host.circuitChanges.size(), 1u);
    EXPECT_EQ(host.circuitChanges[0], std::make_pair(1, 2));

    startLogCapture();
    int32_t beyond = 7;
    circuit->parameterChanged(&beyond, nullptr, nullptr);
    EXPECT_NE(capturedLog().find("ALERT: ZQ_CircuitObject got bypass info for non-existing Module"),
              std::string::npos);
}

TEST(CircuitTest, SyncTriggerParameterIsAddedOnce)
{
    ZQ_CircuitObject circuit(nullptr, "C: c", 2);
    circuit.setSyncTriggerParameter(true);
    circuit.setSyncTriggerParameter(true);
    EXPECT_EQ(circuit.getNumParameters(false), 1);
    EXPECT_STREQ(circuit.getParameterInfo(0)->key, "CiTr");
    EXPECT_EQ(circuit.getParameterInfo(0)->flags, 0x104u);
    circuit.setSyncTriggerParameter(false);
    EXPECT_EQ(circuit.getNumParameters(false), 0);
}

TEST(CircuitTest, ModuleNeedingMoreChannelsIsRefused)
{
    ZQ_CircuitObject circuit(nullptr, "C: c", 2);
    Probe wide(nullptr, "W: w", 0, 1.0f, 4);
    startLogCapture();
    circuit.add(&wide);
    EXPECT_NE(
        capturedLog().find("CIRCUIT ERROR: AudioObject W: w needs more Channels than available! 4 vs 2"),
        std::string::npos);
    EXPECT_EQ(circuit.getNumChildren(), 0);
    EXPECT_EQ(circuit.getRunCount(), 0);
}

TEST(CircuitTest, ModuleInUseRunsOnAParameterCopyOthersOnTheirOwnBlock)
{
    ModuleTestHost host;
    auto* probe = new Probe(&host, "P: p", 0, 1.0f);
    host.addModule(probe);
    host.engage();
    host.render(4);
    EXPECT_EQ(probe->seenParameters, probe->getParamBlock());
    EXPECT_EQ(host.root->getHeader()->runFlags[0], 0);

    probe->addUser(true);
    host.render(4);
    EXPECT_NE(probe->seenParameters, probe->getParamBlock());
    EXPECT_FLOAT_EQ(probe->seenAmount, 5.0f);
    EXPECT_EQ(host.root->getHeader()->runFlags[0], 1);
    EXPECT_EQ(host.root->getRunEntry(0)->parameters, probe->getParamBlock());
}

TEST(CircuitTest, ModulationIsAppliedAroundTheRunAndRestored)
{
    ModuleTestHost host;
    auto* probe = new Probe(&host, "P: p", 0, 1.0f);
    host.addModule(probe);
    host.engage();
    host.context.midiControlSmoothing = 0;
    float* amount = static_cast<float*>(probe->getParameterPointer(0));

    // One entry: the mod wheel row at depth 50 on the probe's amount (range 0..10).
    ZQ_ModulationEntry entries[1] = {};
    entries[0].targetIndex = probe->getParameterOffset();
    entries[0].source = host.root->getFirstModRow();
    entries[0].depth = 50.0f;
    entries[0].target = amount;
    entries[0].scale = 0.1f;
    entries[0].minimum = 0.0f;
    entries[0].maximum = 10.0f;
    int32_t counts[1] = {1}, lists[1] = {0}, restoreCounts[1] = {1}, restoreLists[1] = {0};
    host.context.modulationEntries = entries;
    host.context.numModulationEntries = 1;
    host.context.applyCounts = counts;
    host.context.applyLists = lists;
    host.context.restoreCounts = restoreCounts;
    host.context.restoreLists = restoreLists;

    host.midiHead.midiEvent(ZQ_MIDI_MOD_WHEEL, 0, 1.0f, 1.0f, 0);
    host.render(4);
    EXPECT_FLOAT_EQ(probe->seenAmount, 10.0f);
    EXPECT_FLOAT_EQ(*amount, 5.0f);
    EXPECT_EQ(entries[0].applied, 0);

    probe->overwriteAmount = true;
    host.render(4);
    EXPECT_FLOAT_EQ(*amount, 3.0f); // the module's own write stays
}

TEST(CircuitTest, ReplicatedModuleRunsOncePerChannelGroup)
{
    ModuleTestHost host(4);
    auto* circuit = new ZQ_CircuitObject(&host, "Rep: Replicated", 4);
    circuit->setReplicateModules(true);
    auto* probe = new Probe(&host, "P: p", ZQ_TYPE_Replicable, 1.0f);
    circuit->add(probe);
    host.addModule(circuit);
    host.engage();
    ASSERT_EQ(circuit->getRunCount(), 2);
    EXPECT_EQ(probe->getStateChannels(), 2);
    ZQ_ModuleRunEntry* first = circuit->getRunEntry(0);
    ZQ_ModuleRunEntry* second = circuit->getRunEntry(1);
    EXPECT_EQ(first->inputChannel, 0);
    EXPECT_EQ(second->inputChannel, 2);
    EXPECT_EQ(second->outputChannel, 2);
    EXPECT_EQ(first->channelState, probe->getChannelData(0));
    EXPECT_EQ(second->channelState, probe->getChannelData(1));
    host.render(4);
    EXPECT_EQ(probe->calls, 2);
}

TEST(CircuitTest, SetModuleOfAnUnknownNameIsLogged)
{
    ModuleTestHost host;
    auto* circuit = new ZQ_CircuitObject(&host, "C: c", 2);
    circuit->add(new Probe(&host, "P: p"));
    host.addModule(circuit);
    host.engage();
    startLogCapture();
    circuit->setModule("Q: q", 0, 0);
    EXPECT_NE(capturedLog().find("ZQ_CircuitObject::setModule( 'Q: q' ) failed"), std::string::npos);

    circuit->setActiveCount(0);
    circuit->setModule("P: p", 1, 0);
    EXPECT_EQ(circuit->getHeader()->activeCount, 1);
    EXPECT_EQ(circuit->getRunEntry(0)->inputChannel, 1);
}

TEST(CircuitTest, MissingModulationValueIsReportedAndReadAsZero)
{
    ModuleTestHost host;
    struct Source : Probe
    {
        Source(ZQ_AudioManServices* audioMan) : Probe(audioMan, "S: s", 0, 1.0f)
        {
            numModSources = 1;
            numModRows = 1;
        }
        void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                     ZQ_RenderContext* context) override
        {
            Probe::process(start, count, entry, context);
            context->modulationRow(getFirstModRow())[4 * (start + count) - 1] = -5.0f;
        }
    };
    host.addModule(new Source(&host));
    host.engage();
    startLogCapture();
    host.render(4);
    EXPECT_NE(capturedLog().find("ALERT! ModSource value <-> buffer section mismatch main: Main Output 5"),
              std::string::npos);
    EXPECT_EQ(host.context.modulationValues[5], 0.0f);
}

TEST(CircuitTest, RenderingAllocatesNothing)
{
    ModuleTestHost host;
    auto* probe = new Probe(&host, "LFO1: Lfo1", ZQ_TYPE_Switchable);
    probe->addUser(true);
    host.addModule(probe);
    host.engage();
    int before = ZQ_MemoryRecord::processRecord().allocationsMade();
    host.setParameterValue(switchIndex(host), 0.0f, false);
    renderWithInput(host, 20);
    host.setParameterValue(switchIndex(host), 1.0f, false);
    host.midiHead.midiEvent(ZQ_MIDI_PITCH_BEND, 0, 0, 0.5f, 0);
    host.render(400);
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().allocationsMade(), before);
}

namespace
{
// An input source that records its pulls and notices and answers as the test says.
class RecordingSource : public ZQ_InputSource
{
  public:
    explicit RecordingSource(bool hasInput) : hasInput(hasInput) {}
    bool renderInput(ZQ_AudioObject* module, void*, uint8_t inputByte, int32_t modPosition,
                     ZQ_RenderContext*) override
    {
        pulls.push_back({module, inputByte, modPosition});
        return hasInput;
    }
    void inputConsumed(ZQ_AudioObject* module, ZQ_RenderContext*) override { consumedBy.push_back(module); }

    struct Pull
    {
        ZQ_AudioObject* module;
        uint8_t inputByte;
        int32_t modPosition;
    };
    bool hasInput;
    std::vector<Pull> pulls;
    std::vector<ZQ_AudioObject*> consumedBy;
};

class UnmodulatedProbe : public Probe
{
  public:
    using Probe::Probe;
    bool acceptsModulation() override { return false; }
};

// Chains the sources as the module's input links in one chain, each link chained by its caller.
void linkSources(ZQ_AudioObject* module, std::vector<ZQ_InputLink>& links, std::vector<RecordingSource*> sources)
{
    links.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        links[i].source = sources[i];
        if (ZQ_InputLink* previous = module->addInputLink(&links[i], 7)) previous->next = &links[i];
    }
}
} // namespace

TEST(CircuitTest, InputLinksArePulledBeforeTheRunAndTheLastSourceToldAfterIt)
{
    ModuleTestHost host;
    auto* probe = new UnmodulatedProbe(&host, "P: p", 0, 1.0f);
    RecordingSource quiet(false), fresh(true), last(false), chained(false);
    last.nextReceiver = &chained;
    std::vector<ZQ_InputLink> links;
    linkSources(probe, links, {&quiet, &fresh, &last});
    host.addModule(probe);
    host.engage();
    host.root->getRunEntry(0)->inputByte = 9;

    host.render(4); // not in use: never pulled
    EXPECT_TRUE(quiet.pulls.empty());

    probe->addUser(true);
    host.render(4);
    for (RecordingSource* source : {&quiet, &fresh, &last})
    {
        ASSERT_EQ(source->pulls.size(), 1u);
        EXPECT_EQ(source->pulls[0].module, probe);
        EXPECT_EQ(source->pulls[0].inputByte, 9);
        EXPECT_EQ(source->pulls[0].modPosition, 15); // the last modulation value of a 64-sample chunk
    }
    // One source had new input: the last link's source and the receivers behind it hear of the run.
    EXPECT_EQ(last.consumedBy, std::vector<ZQ_AudioObject*>{probe});
    EXPECT_EQ(chained.consumedBy, std::vector<ZQ_AudioObject*>{probe});
    EXPECT_TRUE(fresh.consumedBy.empty());
}

TEST(CircuitTest, InputSourcesWithoutNewInputOrARunOnACopyTellNoOne)
{
    ModuleTestHost host;
    auto* unmodulated = new UnmodulatedProbe(&host, "P: p", 0, 1.0f);
    auto* modulated = new Probe(&host, "Q: q", 0, 1.0f);
    RecordingSource idle(false), fresh(true);
    std::vector<ZQ_InputLink> idleLinks, freshLinks;
    linkSources(unmodulated, idleLinks, {&idle});
    linkSources(modulated, freshLinks, {&fresh});
    host.addModule(unmodulated);
    host.addModule(modulated);
    unmodulated->addUser(true);
    modulated->addUser(true);
    host.engage();
    host.render(8);
    EXPECT_EQ(idle.pulls.size(), 2u);
    EXPECT_TRUE(idle.consumedBy.empty());
    EXPECT_EQ(fresh.pulls.size(), 2u);
    EXPECT_TRUE(fresh.consumedBy.empty()); // it ran on its modulated copy
}

TEST(CircuitTest, InputsPulledOutsideARunAreLoggedAndCircuitsHaveNone)
{
    ModuleTestHost host;
    auto* probe = new UnmodulatedProbe(&host, "P: p", 0, 1.0f);
    RecordingSource fresh(true);
    std::vector<ZQ_InputLink> links;
    linkSources(probe, links, {&fresh});
    host.addModule(probe);
    probe->addUser(true);
    host.engage();
    startLogCapture();
    EXPECT_EQ(host.root->renderInputs(probe, nullptr, 0, &host.context), &fresh);
    EXPECT_NE(capturedLog().find("main: Main Output has inObject P: p with 0 chunks"), std::string::npos);
    EXPECT_EQ(host.root->renderInputs(host.root, nullptr, 0, &host.context), nullptr);
    host.root->notifyInputs(host.root, &fresh, &host.context);
    EXPECT_TRUE(fresh.consumedBy.empty());
}
