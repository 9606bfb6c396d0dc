/*
 * Plays the host against the plugin's C interface and checks what comes back, from the entry and
 * factory through activation, processing, parameters, state and teardown. Tests that need control
 * over creation or activation use ClapTestHost directly; the others take a ClapTestInstance, which
 * comes up already activated. Parameter changes go in as events, through a block or a flush, and
 * are read back as values or as lines the host logged. No test starts a thread: the host's
 * onAudioThread flag says which thread a call counts as coming from, so it must be set around
 * audio-thread calls and cleared before main-thread ones.
 */
#include "ClapTestInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Options = ClapTestHost::Options;
using Instance = ClapTestInstance;
} // namespace

TEST(ClapEntry, TheFactoryOffersOneDelayEffect)
{
    const clap_plugin_entry& entry = ClapTestHost::entry();
    EXPECT_TRUE(clap_version_is_compatible(entry.clap_version));
    EXPECT_EQ(entry.get_factory("clap.preset-discovery-factory"), nullptr);
    const clap_plugin_factory& factory = ClapTestHost::factory();
    ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
    // With a count of 1 the only valid index is 0, so index 1 is the first that must give null.
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
    const clap_plugin_descriptor* d = factory.get_plugin_descriptor(&factory, 0);
    EXPECT_STREQ(d->id, "com.q-vo.ZOF2");
    EXPECT_STREQ(d->name, "ZOF2");
    EXPECT_STREQ(d->vendor, "q-vo");
    EXPECT_STREQ(d->version, "2.5.0") << "the version every format reports";
    std::vector<std::string> features;
    // The feature list carries no length; a null pointer ends it.
    for (const char* const* f = d->features; *f; ++f)
        features.push_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "delay", "stereo"}));
}

TEST(ClapEntry, CreatesOnlyForACompatibleHostAndAKnownId)
{
    // CLAP counts each version from 1.0.0 up as compatible and the 0.x ones as not, so 1.9.3
    // passes although it is newer than 1.2.0, while 0.16.0 fails. The id must match as a whole: a
    // bare prefix, another vendor and one extra trailing character are each refused under a
    // version that is accepted.
    struct Case
    {
        clap_version_t version;
        const char* id;
        bool created;
    } cases[] = {
        {{1, 2, 0}, "com.q-vo.ZOF2", true},   {{1, 0, 0}, "com.q-vo.ZOF2", true},
        {{1, 9, 3}, "com.q-vo.ZOF2", true},   {{0, 15, 0}, "com.q-vo.ZOF2", false},
        {{0, 16, 0}, "com.q-vo.ZOF2", false}, {{1, 2, 0}, "com.q-vo.ZOFc", false},
        {{1, 2, 0}, "com.q-vo.", false},      {{1, 2, 0}, "org.other.ZOF2", false},
        {{1, 2, 0}, "com.q-vo.ZOF2x", false},
    };
    for (const Case& c : cases)
    {
        Options options;
        options.version = c.version;
        ClapTestHost host(options);
        const clap_plugin* plugin = host.create(c.id);
        EXPECT_EQ(plugin != nullptr, c.created) << c.id << " " << c.version.major << "." << c.version.minor;
        if (plugin) plugin->destroy(plugin);
    }
}

// CLAP lets the latency change only inside activate, with latency.changed; the host asks for it when
// activate returns. Each rate's own latency arrives so, once, and never as a restart later.
TEST(ClapPlugin, TheLatencyOfEachRateReachesTheHostInsideActivate)
{
    ClapTestHost host;
    const clap_plugin* plugin = host.create();
    ASSERT_NE(plugin, nullptr);
    // CLAP's latency.changed callback hands over only the host, not the plugin. Both fields are
    // therefore filled before the first activate, the earliest point at which a change can be
    // reported.
    host.latencyExtension = host.extension<clap_plugin_latency>(plugin, CLAP_EXT_LATENCY);
    host.latencyPlugin = plugin;
    // A block between two activations, as hosts run: resets before any block come together in one.
    const auto runBlock = [&host, plugin]
    {
        // Both input channels may point at the same silent samples because input is only read; the
        // outputs need a buffer each.
        std::vector<float> in(64, 0.0f), outLeft(64), outRight(64);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
        // A steady time of -1 means the host has no running sample counter, and a null transport
        // means free running. The block carries no events in either direction.
        const clap_process block{-1, 64, nullptr, &inPort, &outPort, 1, 1, nullptr, nullptr};
        host.onAudioThread = true;
        plugin->start_processing(plugin);
        plugin->process(plugin, &block);
        plugin->stop_processing(plugin);
        host.onAudioThread = false;
    };
    std::vector<uint32_t> afterActivate;
    // 96000 comes twice to show that an unchanged latency is not announced again: four activations
    // give 25, 22, 22, 25, but only the three changes 25, 22, 25 reach the host.
    for (double rate : {48000.0, 96000.0, 96000.0, 44100.0})
    {
        ASSERT_TRUE(plugin->activate(plugin, rate, 1, 512));
        afterActivate.push_back(host.latencyExtension->get(plugin));
        runBlock();
        // The idle ticks that follow have nothing left to tell.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        host.runTimers(plugin, 60);
        plugin->deactivate(plugin);
    }
    EXPECT_EQ(afterActivate, (std::vector<uint32_t>{25, 22, 22, 25}))
        << "16 and the clipper's 9 at 4x, 6 at 2x";
    EXPECT_EQ(host.latencyChanges, (std::vector<uint32_t>{25, 22, 25}));
    EXPECT_EQ(host.restartRequests, 0);
    plugin->destroy(plugin);
}

TEST(ClapPlugin, OffersItsExtensions)
{
    Instance i;
    ASSERT_TRUE(i.plugin && i.active);
    for (const char* id :
         {CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_THREAD_POOL, CLAP_EXT_STATE,
          CLAP_EXT_AUDIO_PORTS, CLAP_EXT_NOTE_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_REMOTE_CONTROLS,
          CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT, CLAP_EXT_GUI})
        EXPECT_NE(i.plugin->get_extension(i.plugin, id), nullptr) << id;
    EXPECT_EQ(i.plugin->get_extension(i.plugin, "clap.gui-win32"), nullptr);

    const auto* latency = i.host.extension<clap_plugin_latency>(i.plugin, CLAP_EXT_LATENCY);
    EXPECT_EQ(latency->get(i.plugin), 25u) << "the base 16 and the output clipper's 9 at 48 kHz";

    const auto* notes = i.host.extension<clap_plugin_note_ports>(i.plugin, CLAP_EXT_NOTE_PORTS);
    ASSERT_EQ(notes->count(i.plugin, true), 1u);
    EXPECT_EQ(notes->count(i.plugin, false), 0u);
    clap_note_port_info note{};
    ASSERT_TRUE(notes->get(i.plugin, 0, true, &note));
    // Compared as a whole, so offering a further dialect would fail here too.
    EXPECT_EQ(note.supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);

    const auto* audio = i.host.extension<clap_plugin_audio_ports>(i.plugin, CLAP_EXT_AUDIO_PORTS);
    ASSERT_EQ(audio->count(i.plugin, true), 1u);
    ASSERT_EQ(audio->count(i.plugin, false), 1u);
    clap_audio_port_info in{}, out{};
    ASSERT_TRUE(audio->get(i.plugin, 0, true, &in));
    ASSERT_TRUE(audio->get(i.plugin, 0, false, &out));
    // Index 1 is past the single port. The call gets the already filled `in`, whose fields are
    // checked below, so a refusal that overwrote them would show up there.
    EXPECT_FALSE(audio->get(i.plugin, 1, true, &in));
    EXPECT_STREQ(in.name, "Main Input");
    EXPECT_STREQ(out.name, "Main Output");
    EXPECT_EQ(in.channel_count, 2u);
    EXPECT_STREQ(out.port_type, CLAP_PORT_STEREO);
    // Masked, so the port may carry other flags as well.
    EXPECT_EQ(in.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_NE(in.id, out.id);
}

TEST(ClapPlugin, ParameterInfoAndText)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    const clap_id filter = i.find("ZOFc1", "Filter");
    ASSERT_NE(filter, CLAP_INVALID_ID);
    EXPECT_EQ(i.text(filter, 1.0), "Lowpass");
    // "Mtrx" is not published: no CLAP id names it.
    EXPECT_EQ(i.find("ZOF2", "Matrix"), CLAP_INVALID_ID);

    clap_param_info info{};
    // get_info takes an index, yet it is given an id here. The test thus relies on each of these
    // ids being equal to its parameter's index.
    ASSERT_TRUE(i.params->get_info(i.plugin, filter, &info));
    EXPECT_EQ(info.flags, CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE);
    const clap_id wet = i.find("ZOF2", "Wet");
    ASSERT_TRUE(i.params->get_info(i.plugin, wet, &info));
    EXPECT_EQ(info.flags, CLAP_PARAM_IS_AUTOMATABLE);
    EXPECT_STREQ(info.module, "ZOF2: ZOF2") << "the owning module's name";

    // The text is of the value passed, not of the current one.
    EXPECT_EQ(i.text(wet, 12.5), "12.50");
    // Makes the check above meaningful: if the current value were 12.5 too, the text could have
    // come from either.
    EXPECT_NE(i.value(wet), 12.5);
    char buffer[8];
    // As ids run like indices, the count itself is the first number that names no parameter.
    const uint32_t count = i.params->count(i.plugin);
    EXPECT_FALSE(i.params->value_to_text(i.plugin, count, 1.0, buffer, sizeof buffer));
    // A valid id, but with no room for even the terminating zero.
    EXPECT_FALSE(i.params->value_to_text(i.plugin, wet, 1.0, buffer, 0));
    EXPECT_FALSE(i.params->get_info(i.plugin, count, &info));
    double ignored;
    EXPECT_FALSE(i.params->get_value(i.plugin, count, &ignored));
    // Refused although the id is valid and the text is a plain number: values cannot be entered as
    // text.
    EXPECT_FALSE(i.params->text_to_value(i.plugin, wet, "12", &ignored));
    // Selector names outside the list, and values without an integer, fall back to the number.
    EXPECT_EQ(i.text(filter, 999.0), "999.00");
    EXPECT_EQ(i.text(filter, std::nan("")), "nan");
}

TEST(ClapPlugin, StateSaveWritesTheTextAndLoadRestoresEveryValue)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    const std::string saved = i.save();
    const size_t header = saved.find("#ZQ=ZOF2");
    ASSERT_NE(header, std::string::npos);
    // The header either opens the text or follows a leading meta comment; rfind with position 0
    // tests only the start of the string.
    EXPECT_TRUE(header == 0 || saved.rfind("/*@meta", 0) == 0) << saved.substr(0, 80);
    const std::vector<double> before = i.values();

    ClapInputEvents changes;
    changes.addValue(i.find("ZOF2", "Wet"), 77.0);
    changes.addValue(i.find("ZOFc1", "Filter"), 3.0);
    changes.addValue(i.find("ZOFc1", "MilliSec"), 250.0);
    ASSERT_NE(i.run(512, &changes), CLAP_PROCESS_ERROR);
    // Without this, the comparison after loading would also pass if the events had never been
    // applied.
    EXPECT_NE(i.values(), before);

    ASSERT_TRUE(i.load(saved));
    // Exact equality of doubles, so the saved text must hold enough digits to give back each value
    // unchanged.
    EXPECT_EQ(i.values(), before);
}

TEST(ClapPlugin, AnUnknownParameterEventIsReportedAndChangesNothing)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    const std::vector<double> before = i.values();
    ClapInputEvents events;
    // One id lies just past the end and one near the top of the 32-bit range, where adding an
    // offset could wrap round to a valid one. Each must yield its own report, hence two.
    events.addValue(i.params->count(i.plugin) + 5, 1.0);
    events.addValue(0xFFFFFFF0u, 1.0);
    ASSERT_NE(i.run(64, &events), CLAP_PROCESS_ERROR);
    int reports = 0;
    for (const auto& line : i.host.lines)
        if (line.text == "host automating unknown parameter" && line.severity == CLAP_LOG_HOST_MISBEHAVING)
            ++reports;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(i.values(), before);
}

TEST(ClapPlugin, AnEmptyBlockAppliesItsEventsWithoutBuffers)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    const clap_id wet = i.find("ZOF2", "Wet");
    ClapInputEvents events;
    events.addValue(wet, 55.0);
    ASSERT_NE(i.run(0, &events), CLAP_PROCESS_ERROR);
    EXPECT_EQ(i.value(wet), 55.0);
    // A normal block afterwards shows that the empty one left the plugin able to process.
    EXPECT_NE(i.run(512), CLAP_PROCESS_ERROR);
}

TEST(ClapPlugin, FlushOnTheAudioThreadWithoutAnOutputList)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    const clap_id wet = i.find("ZOF2", "Wet");
    ClapInputEvents events;
    events.addValue(wet, 42.0);
    // CLAP wants flush on the audio thread while the plugin is active, as it is here. The flag is
    // dropped again before the value is read, since get_value belongs to the main thread.
    i.host.onAudioThread = true;
    i.params->flush(i.plugin, &events.list, nullptr);
    i.host.onAudioThread = false;
    EXPECT_EQ(i.value(wet), 42.0);
    EXPECT_FALSE(i.host.logged("wrong thread"));
}

TEST(ClapPlugin, TimerRegistrationFollowsTheHostsTimerSupport)
{
    // Level 0 leads to neither a timer nor a message, 1 to a message but no timer, and 2 to one
    // timer that is registered and later unregistered.
    struct Case
    {
        int timerSupport;
        size_t registered;
        bool partial;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}};
    for (const Case& c : cases)
    {
        Options options;
        options.timerSupport = c.timerSupport;
        std::vector<uint32_t> registered;
        std::vector<clap_id> unregistered;
        bool partial = false;
        {
            Instance i(options);
            ASSERT_TRUE(i.active) << c.timerSupport;
            i.plugin->deactivate(i.plugin);
            // The deactivate call went straight to the plugin, so the instance's own record of
            // being active is brought into line by hand.
            i.active = false;
            // Copied out because the instance and its host end with this scope. The copies are
            // taken before destruction, so the timer must already be unregistered by the time
            // deactivate returns.
            registered = i.host.registeredTimers;
            unregistered = i.host.unregisteredTimers;
            partial = i.host.logged("clap_timer_support is partially implemented");
        }
        EXPECT_EQ(registered.size(), c.registered) << c.timerSupport;
        EXPECT_EQ(unregistered.size(), c.registered) << c.timerSupport;
        // A failed EXPECT does not stop the test, and in two of the cases the list is meant to be
        // empty, so the first element may be read only after this check.
        if (!registered.empty())
        {
            EXPECT_EQ(registered[0], 33u);
        }
        EXPECT_EQ(partial, c.partial) << c.timerSupport;
    }
}

TEST(ClapPlugin, ReportsCallsOnTheWrongThreadAndOutOfOrder)
{
    Instance i;
    ASSERT_TRUE(i.plugin);
    i.host.onAudioThread = true;
    // Only the log line matters, so the result is dropped; count is a main-thread call.
    i.params->count(i.plugin);
    i.host.onAudioThread = false;
    EXPECT_TRUE(i.host.logged("host called clap_plugin_params.count on the wrong thread"));
    // The instance is already active, so a second activate must return false and leave a message.
    EXPECT_FALSE(i.plugin->activate(i.plugin, 48000.0, 1, 512));
    EXPECT_TRUE(i.host.logged("already active"));
}

TEST(ClapPlugin, AHostMayDestroyAPluginItNeverInitialised)
{
    ClapTestHost host;
    const clap_plugin_factory& factory = ClapTestHost::factory();
    // Made straight from the factory, with no init call before destroy. The plugin is given a
    // pointer to host.record, so the host has to outlive it.
    const clap_plugin* plugin = factory.create_plugin(&factory, &host.record, "com.q-vo.ZOF2");
    ASSERT_NE(plugin, nullptr);
    // Refused; the report goes to standard error, since host extensions are looked up at init.
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 512));
    plugin->destroy(plugin);
}
