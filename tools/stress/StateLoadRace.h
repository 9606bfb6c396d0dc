#pragma once
// What a host does when the user picks a preset while automation plays, or a session loads during
// playback: states load on the main thread while the audio thread processes blocks with parameter
// changes at every sample. Shared by the format tests (briefly, under ThreadSanitizer) and by
// zof2-stress (for minutes, on the release bundles). Each format's part drives the plug-in through its
// own interface only.
#include "formats/clap/abi/ClapExtensions.h"
#include "formats/vst2/abi/AEffect.h"
#include "formats/vst3/abi/Vst3Controller.h"
#include "formats/vst3/abi/Vst3Processor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace StateLoadRace
{
// The text of every ".qmp" file under `folder`, in path order.
std::vector<std::string> presetsIn(const std::string& folder);

// One automatable parameter as the host sees it: its id and the range the host sends in.
struct Automated
{
    uint32_t id;
    double low, high;
};

// The changes of one block: `perSample` at each of its `frames` frames, the parameters in turn, each
// value a step further through its range than the last.
struct Automation
{
    std::vector<Automated> parameters;
    uint32_t frames = 64;
    uint32_t perSample = 2;
    // Change k (counted from the first block): the parameter's id and value.
    std::pair<uint32_t, double> change(uint64_t k) const;
};

// How long the race runs: until `loads` loads are done or `duration` has passed, whichever is first.
struct Limits
{
    int loads = 40;
    std::chrono::steady_clock::duration duration = std::chrono::hours(1);
};

struct Outcome
{
    uint32_t blocks = 0; // processed while the loads ran
    int loads = 0;
    int refused = 0;    // loads the plug-in refused
    bool finite = true; // every output sample was a number
};

// The two threads' parts. `block` runs on the audio thread for blocks 0, 1, 2 ... and says whether its
// output was finite; `begin` and `end` run there before the first and after the last. `load` runs on
// this thread 2 ms apart, each state in turn, and says whether the plug-in took it. `started` gets the
// audio thread's id before that thread makes any call.
struct Parts
{
    std::function<void(std::thread::id)> started = [](std::thread::id) {};
    std::function<void()> begin = [] {};
    std::function<bool(uint32_t)> block;
    std::function<void()> end = [] {};
    std::function<bool(const std::string&)> load;
};

Outcome run(const std::vector<std::string>& states, const Limits& limits, const Parts& parts);

namespace Clap
{
std::vector<Automated> automatable(const clap_plugin* plugin, const clap_plugin_params* params);
bool processBlock(const clap_plugin* plugin, const Automation& automation, uint32_t block);
bool load(const clap_plugin* plugin, const clap_plugin_state* state, const std::string& text);
} // namespace Clap

namespace Vst3
{
// The automatable parameters below the program, unit and MIDI-mapping ids, in the normalised range.
std::vector<Automated> automatable(vst3::IEditController* controller);
bool processBlock(vst3::IAudioProcessor* processor, const Automation& automation, uint32_t block);
bool load(vst3::IComponent* component, const std::string& text);
} // namespace Vst3

// VST 2 hosts set each change as it comes, then process the block.
namespace Vst2
{
std::vector<Automated> automatable(AEffect* effect);
bool processBlock(AEffect* effect, const Automation& automation, uint32_t block);
bool load(AEffect* effect, const std::string& text);
} // namespace Vst2
} // namespace StateLoadRace
