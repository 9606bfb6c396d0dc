// zof2-host: renders audio through the plug-in and lists its parameters, for people and for tests.
// Every failure is one line on standard error and exit status 1.
#include "HostError.h"
#include "PluginHost.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double defaultSeconds = 2.0;

HostAudio makeInput(const HostOptions& options)
{
    const size_t frames = size_t(std::llround(options.seconds.value_or(defaultSeconds) * options.rate));
    switch (options.signal)
    {
    case SignalKind::Impulse:
        return makeImpulse(options.rate, frames);
    case SignalKind::Sine:
        return makeSine(options.rate, frames, options.sineHz);
    case SignalKind::Noise:
        return makeNoise(options.rate, frames);
    case SignalKind::File:
        break;
    }
    HostAudio input = readWav(options.inputPath);
    if (input.fileChannels > 2)
        std::fprintf(stderr,
                     "zof2-host: '%s' has %d channels: the first two are used, the other %d are left out\n",
                     options.inputPath.c_str(), input.fileChannels, input.fileChannels - 2);
    if (input.rate != options.rate)
        throw HostError("'" + options.inputPath + "' is at " + std::to_string(input.rate) +
                        " Hz; pass --rate " + std::to_string(input.rate));
    // A longer duration than the file's lets the echoes ring out.
    if (options.seconds)
    {
        input.left.resize(frames);
        input.right.resize(frames);
    }
    return input;
}

void printLevels(const char* label, const HostAudio& audio)
{
    LevelReport report = measure(audio);
    std::printf("%s: peak %.6f (%.2f dB), RMS %.2f dB\n", label, report.peak, report.peakDb, report.rmsDb);
}

int run(const HostOptions& options)
{
    HostAudio input;
    if (options.command == "render") input = makeInput(options); // bad input fails before the engine starts
    std::unique_ptr<PluginHost> host = openPluginHost(options);
    if (!options.presetPath.empty()) host->loadStateFile(options.presetPath, 0);
    if (!options.loadStatePath.empty()) host->loadStateFile(options.loadStatePath, 1);
    for (const ParameterSetting& setting : options.settings)
        host->apply(setting);

    if (options.command == "info")
        host->printInfo();
    else if (options.command == "render")
    {
        HostAudio output = host->render(input, options);
        writeWav(options.outputPath, output);
        std::printf("latency: %d samples\n", host->latency());
        printLevels("input", input);
        printLevels("output", output);
    }
    if (!options.pngPath.empty()) host->showEditor(options);
    if (!options.saveStatePath.empty()) host->saveStateFile(options.saveStatePath);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h"))
    {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    try
    {
        return run(parseHostOptions(arguments));
    }
    catch (const HostError& error)
    {
        std::fprintf(stderr, "zof2-host: %s\n", error.what());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zof2-host: internal error: %s\n", error.what());
    }
    return 1;
}
