#pragma once
// The command line of zof2-host, parsed and checked before any audio is touched.
#include <optional>
#include <string>
#include <vector>

struct ParameterSetting
{
    std::string module;
    std::string key;
    std::string value; // a number or a value name; checked against the parameter by the engine host
};

struct MidiNote
{
    double seconds;
    bool on;
    int channel;  // 1 to 16
    int note;     // 0 to 127
    int velocity; // 0 to 127
};

enum class SignalKind
{
    File,
    Impulse,
    Sine,
    Noise
};

struct HostOptions
{
    std::string command; // "info", "render" or "editor"
    std::string format = "engine";
    std::string pluginPath; // --plugin: the bundle or library to load; empty for the built one
    SignalKind signal = SignalKind::File;
    std::string inputPath;
    double sineHz = 0.0;
    std::optional<double> seconds;
    std::string outputPath;
    int rate = 48000;
    int block = 512;
    double tempo = 120.0;
    bool play = false;
    std::vector<ParameterSetting> settings;
    std::vector<MidiNote> notes;
    std::string presetPath;
    std::string loadStatePath;
    std::string saveStatePath;
    // The editor's picture to write (the editor command's, or after info and render) and its GUI scale
    std::string pngPath;
    double scale = 1.0;
};

// Throws HostError naming the offending option.
HostOptions parseHostOptions(const std::vector<std::string>& arguments);

const char* hostUsage();
