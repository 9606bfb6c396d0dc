#include "HostOptions.h"

#include "HostError.h"

#include <charconv>
#include <cmath>

namespace
{
double parseNumber(const std::string& text, const std::string& what)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
        throw HostError("bad " + what + " '" + text + "'");
    return value;
}

int parseInteger(const std::string& text, const std::string& what, int minimum, int maximum)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < minimum || value > maximum)
        throw HostError("bad " + what + " '" + text + "' (" + std::to_string(minimum) + " to " +
                        std::to_string(maximum) + ")");
    return value;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// MODULE:KEY=VALUE
ParameterSetting parseSetting(const std::string& text)
{
    size_t colon = text.find(':');
    size_t equals = text.find('=');
    if (colon == std::string::npos || equals == std::string::npos || colon == 0 || equals < colon + 2 ||
        equals + 1 == text.size())
        throw HostError("malformed --set '" + text + "' (expected MODULE:KEY=VALUE)");
    return {text.substr(0, colon), text.substr(colon + 1, equals - colon - 1), text.substr(equals + 1)};
}

// TIME:on|off:CHANNEL:NOTE:VELOCITY, TIME in seconds
MidiNote parseNote(const std::string& text)
{
    std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 5 || (parts[1] != "on" && parts[1] != "off"))
        throw HostError("malformed --midi '" + text + "' (expected TIME:on|off:CHANNEL:NOTE:VELOCITY)");
    MidiNote note{};
    note.seconds = parseNumber(parts[0], "MIDI time");
    if (note.seconds < 0.0) throw HostError("bad MIDI time '" + parts[0] + "'");
    note.on = parts[1] == "on";
    note.channel = parseInteger(parts[2], "MIDI channel", 1, 16);
    note.note = parseInteger(parts[3], "MIDI note", 0, 127);
    note.velocity = parseInteger(parts[4], "MIDI velocity", 0, 127);
    return note;
}

class ArgumentReader
{
  public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments(arguments) {}

    bool done() const { return at >= arguments.size(); }
    const std::string& next() { return arguments[at++]; }
    const std::string& valueOf(const std::string& option)
    {
        if (done()) throw HostError("option " + option + " needs a value");
        return next();
    }

  private:
    const std::vector<std::string>& arguments;
    size_t at = 0;
};

void setSignal(HostOptions& options, bool& chosen, SignalKind kind, const std::string& option)
{
    if (chosen) throw HostError("choose one input: --in, --impulse, --sine or --noise (" + option + ")");
    chosen = true;
    options.signal = kind;
}
} // namespace

HostOptions parseHostOptions(const std::vector<std::string>& arguments)
{
    ArgumentReader reader(arguments);
    HostOptions options;
    if (reader.done()) throw HostError("missing command (info, render or editor); try --help");
    options.command = reader.next();
    if (options.command != "info" && options.command != "render" && options.command != "editor")
        throw HostError("unknown command '" + options.command + "' (info, render or editor)");

    bool signalChosen = false;
    std::string sineText; // as given, for the check against the rate once every option is read
    while (!reader.done())
    {
        const std::string option = reader.next();
        if (option == "--format")
            options.format = reader.valueOf(option);
        else if (option == "--plugin")
            options.pluginPath = reader.valueOf(option);
        else if (option == "--rate")
            options.rate = parseInteger(reader.valueOf(option), "sample rate", 8000, 384000);
        else if (option == "--set")
            options.settings.push_back(parseSetting(reader.valueOf(option)));
        else if (option == "--preset")
            options.presetPath = reader.valueOf(option);
        else if (option == "--load-state")
            options.loadStatePath = reader.valueOf(option);
        else if (option == "--save-state")
            options.saveStatePath = reader.valueOf(option);
        // The editor's picture: the editor command's own, or taken after any other command.
        else if (option == "--editor-png" || (options.command == "editor" && option == "--png"))
            options.pngPath = reader.valueOf(option);
        else if (option == "--gui-scale" || (options.command == "editor" && option == "--scale"))
        {
            options.scale = parseNumber(reader.valueOf(option), "scale");
            if (options.scale < 0.25 || options.scale > 4.0) throw HostError("bad scale (0.25 to 4)");
        }
        // How long the render lasts, or how long the editor runs before its picture.
        else if (option == "--seconds" && options.command != "info")
        {
            options.seconds = parseNumber(reader.valueOf(option), "duration");
            if (*options.seconds <= 0.0 || *options.seconds > 3600.0)
                throw HostError("bad duration (above 0, at most 3600 seconds)");
        }
        else if (options.command != "render")
            throw HostError("unknown option '" + option + "' for " + options.command);
        else if (option == "--in")
        {
            setSignal(options, signalChosen, SignalKind::File, option);
            options.inputPath = reader.valueOf(option);
        }
        else if (option == "--impulse")
            setSignal(options, signalChosen, SignalKind::Impulse, option);
        else if (option == "--sine")
        {
            setSignal(options, signalChosen, SignalKind::Sine, option);
            sineText = reader.valueOf(option);
            options.sineHz = parseNumber(sineText, "sine frequency");
            if (options.sineHz <= 0.0) throw HostError("bad sine frequency (must be above 0)");
        }
        else if (option == "--noise")
            setSignal(options, signalChosen, SignalKind::Noise, option);
        else if (option == "--out")
            options.outputPath = reader.valueOf(option);
        else if (option == "--block")
            options.block = parseInteger(reader.valueOf(option), "block size", 1, 8192);
        else if (option == "--tempo")
        {
            options.tempo = parseNumber(reader.valueOf(option), "tempo");
            if (options.tempo < 10.0 || options.tempo > 999.0) throw HostError("bad tempo (10 to 999 BPM)");
        }
        else if (option == "--play")
            options.play = true;
        else if (option == "--midi")
            options.notes.push_back(parseNote(reader.valueOf(option)));
        else
            throw HostError("unknown option '" + option + "'");
    }
    if (options.format != "engine" && options.format != "clap" && options.format != "vst3" &&
        options.format != "vst2")
        throw HostError("unknown format '" + options.format + "' (available: engine, clap, vst3, vst2)");
    if (options.command == "render")
    {
        if (!signalChosen)
            throw HostError("render needs an input: --in FILE, --impulse, --sine HZ or --noise");
        if (options.outputPath.empty()) throw HostError("render needs --out FILE");
        // A tone at or above half the rate is no tone at that rate.
        if (options.signal == SignalKind::Sine && options.sineHz >= options.rate / 2.0)
            throw HostError("bad sine frequency '" + sineText + "' (below half the sample rate, " +
                            std::to_string(options.rate / 2) + " Hz)");
    }
    if (options.command == "editor" && options.pngPath.empty())
        throw HostError("editor needs --editor-png FILE");
    if (!options.pngPath.empty() && options.format != "clap" && options.format != "vst3" &&
        options.format != "vst2")
        throw HostError("the editor opens with --format clap, vst3 or vst2 only");
    return options;
}

const char* hostUsage()
{
    return "usage: zof2-host info [--format engine|clap|vst3|vst2] [--rate HZ]\n"
           "                      [--set MODULE:KEY=VALUE ...]\n"
           "                      [--preset FILE.qmp] [--load-state FILE] [--save-state FILE]\n"
           "       zof2-host render (--in IN.wav | --impulse | --sine HZ | --noise) [--seconds S]\n"
           "                      --out OUT.wav [--format engine|clap|vst3|vst2] [--rate 48000]\n"
           "                      [--block 512]\n"
           "                      [--tempo 120] [--play] [--set MODULE:KEY=VALUE ...]\n"
           "                      [--midi TIME:on|off:CHANNEL:NOTE:VELOCITY ...] [--preset FILE.qmp]\n"
           "                      [--load-state FILE] [--save-state FILE]\n"
           "       zof2-host editor --format clap|vst3|vst2 [--plugin PATH] [--gui-scale S]\n"
           "                      --editor-png FILE.png [--seconds 0.6] [--set MODULE:KEY=VALUE ...]\n"
           "                      [--preset FILE.qmp] [--load-state FILE]\n"
           "editor embeds the plug-in's editor in an X11 window of its own, lets it run --seconds and\n"
           "writes what the window shows (--png and --scale are older names of its two options).\n"
           "info and render with --editor-png FILE [--gui-scale S] take that picture after their work.\n"
           "MIDI times are in seconds from the start; channels 1 to 16.\n"
           "--format clap, vst3 and vst2 load --plugin PATH (default: the bundle built with the host).\n"
           "Their --set names a parameter as their info lists it: clap by module and name, vst3 by the\n"
           "module's display name and key, vst2 as SECTION:NAME of its \"SECTION: NAME\" with a value\n"
           "from 0 to 1; all reach published parameters only.\n";
}
