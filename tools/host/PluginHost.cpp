#include "PluginHost.h"

#include "ClapHost.h"
#include "EngineHost.h"
#include "HostError.h"
#include "Vst2Host.h"
#include "Vst3Host.h"
#include "platform/ZQ_PngFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

void PluginHost::showEditor(const HostOptions&)
{
    throw HostError("the editor opens with --format clap, vst3 or vst2 only");
}

void PluginHost::writeEditorPicture(const std::string& path, const std::vector<uint32_t>& pixels,
                                    int32_t width, int32_t height)
{
    if (!writePng(path, pixels.data(), width, height, width)) throw HostError("cannot write '" + path + "'");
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
