#include "PluginHost.h"

#include "ClapHost.h"
#include "EngineHost.h"
#include "HostError.h"
#include "HostFiles.h"
#include "Vst2Host.h"
#include "Vst3Host.h"
#include "platform/ZQ_PngFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

void PluginHost::showEditor(const HostOptions&)
{
    throw HostError("the editor opens with --format clap, vst3 or vst2 only");
}

int32_t PluginHost::editorRunMs(const HostOptions& options)
{
    // A render's --seconds is the render's.
    if (options.command != "editor" || !options.seconds) return 600;
    return int32_t(std::lround(*options.seconds * 1000.0));
}

void PluginHost::writeEditorPicture(const std::string& path, const std::vector<uint32_t>& pixels,
                                    int32_t width, int32_t height)
{
    replaceFile(path,
                [&](const std::string& temporary)
                {
                    if (!writePng(temporary, pixels.data(), width, height, width))
                        throw HostError("cannot write '" + path + "'");
                });
    std::printf("editor: %d x %d pixels in '%s'\n", width, height, path.c_str());
}

std::string PluginHost::readStateBytes(const std::string& path, int32_t mode)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError("cannot read '" + path + "'");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (mode != 0) return text;
    return "#pgm=" + std::filesystem::path(path).filename().string() + "\n" + text;
}

void PluginHost::writeStateBytes(const std::string& path, const std::string& bytes)
{
    writeWholeFile(path, bytes);
}

void PluginHost::requireWholeStep(const ParameterSetting& setting, double value, double low, double high,
                                  int32_t steps)
{
    if (steps <= 0 || high == low) return;
    const double step = (value - low) * steps / (high - low);
    if (std::fabs(step - std::round(step)) <= 1e-9) return;
    throw HostError("bad value '" + setting.value + "' for " + setting.module + ":" + setting.key +
                    " (whole steps only)");
}

std::unique_ptr<PluginHost> openPluginHost(const HostOptions& options)
{
    if (options.format == "engine") return std::make_unique<EngineHost>(options.rate);
    if (options.format == "clap") return std::make_unique<ClapHost>(options);
    if (options.format == "vst3")
        return std::make_unique<Vst3Host>(options.pluginPath, options.rate, options.block);
    if (options.format == "vst2")
        return std::make_unique<Vst2Host>(options.pluginPath, options.rate, options.block);
    throw HostError("unknown format '" + options.format + "'");
}
