#include "HostedEditor.h"

#include "ClapEventLists.h"
#include "Vst2Effect.h"
#include "Vst2Library.h"
#include "Vst3HostObjects.h"
#include "Vst3Module.h"
#include "formats/clap/abi/ClapExtensions.h"
#include "formats/vst3/abi/Vst3Controller.h"
#include "formats/vst3/abi/Vst3Processor.h"
#include "formats/vst3/abi/Vst3View.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>

namespace
{
constexpr int32_t largestSide = 16384;

// A host's list shows the name alone or after its module ("ZOF2: Dry").
bool names(const std::string& shown, const std::string& name)
{
    const std::string suffix = ": " + name;
    return shown == name || (shown.size() > suffix.size() &&
                             shown.compare(shown.size() - suffix.size(), suffix.size(), suffix) == 0);
}
constexpr uint32_t vst2IdleMs = 10;

// A quiet stereo block for any format.
struct StereoBlock
{
    explicit StereoBlock(uint32_t frames)
        : left(frames, 0.01f), right(frames, -0.01f), outLeft(frames), outRight(frames)
    {
    }
    std::vector<float> left, right, outLeft, outRight;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
};

// Each plug-in file is loaded once per process, as a host loads it for all its instances.
template <typename Library> Library& loaded(const std::string& path)
{
    static std::map<std::string, std::unique_ptr<Library>> libraries;
    std::unique_ptr<Library>& library = libraries[path];
    if (!library) library = std::make_unique<Library>(path);
    return *library;
}

struct ClapLibrary
{
    explicit ClapLibrary(const std::string& path)
    {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(dlerror());
        entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (!entry || !entry->init(path.c_str())) throw std::runtime_error("no usable clap_entry in " + path);
        factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    }
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* factory = nullptr;
};

class ClapEditor final : public HostedEditor
{
  public:
    ClapEditor(const std::string& path, HostLoop& loop, int32_t x, int32_t y) : HostedEditor(loop, x, y)
    {
        hostGui.request_resize = [](const clap_host* h, uint32_t w, uint32_t hgt)
        { return of(h).resizeWindow(int32_t(w), int32_t(hgt)); };
        hostGui.resize_hints_changed = [](const clap_host*) {};
        hostGui.request_show = hostGui.request_hide = [](const clap_host*) { return true; };
        hostGui.closed = [](const clap_host*, bool) {};
        hostTimers.register_timer = [](const clap_host* h, uint32_t period, clap_id* id)
        { return of(h).registerTimer(period, id); };
        hostTimers.unregister_timer = [](const clap_host* h, clap_id id)
        {
            auto& timers = of(h).timers;
            const auto found = timers.find(id);
            if (found == timers.end()) return false;
            of(h).loop.removeTimer(found->second);
            timers.erase(found);
            return true;
        };
        hostFds.register_fd = [](const clap_host* h, int fd, clap_posix_fd_flags)
        {
            ClapEditor& self = of(h);
            return self.loop.watch(fd,
                                   [&self, fd] { self.fdCalls->on_fd(self.plugin, fd, CLAP_POSIX_FD_READ); });
        };
        hostFds.modify_fd = [](const clap_host*, int, clap_posix_fd_flags) { return true; };
        hostFds.unregister_fd = [](const clap_host* h, int fd) { return of(h).loop.unwatch(fd); };
        threadCheck.is_main_thread = [](const clap_host* h) { return !of(h).onAudioThread; };
        threadCheck.is_audio_thread = [](const clap_host* h) { return of(h).onAudioThread; };
        hostParams.rescan = [](const clap_host*, clap_param_rescan_flags) {};
        hostParams.clear = [](const clap_host*, clap_id, clap_param_clear_flags) {};
        hostParams.request_flush = [](const clap_host*) {};
        const auto nothing = [](const clap_host*) {};
        record = {{1, 2, 0}, this, "two editors", "tests", "", "1", extension, nothing, nothing, nothing};

        const ClapLibrary& library = loaded<ClapLibrary>(path);
        plugin = library.factory->create_plugin(library.factory, &record, "com.q-vo.ZOF2");
        if (!plugin || !plugin->init(plugin)) throw std::runtime_error("the CLAP plug-in did not start");
        gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
        params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        timerCalls_ = static_cast<const clap_plugin_timer_support*>(
            plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
        fdCalls = static_cast<const clap_plugin_posix_fd_support*>(
            plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
        loop.call([this] { active = plugin->activate(plugin, 48000.0, 16, 512); });
    }
    ~ClapEditor() override
    {
        close();
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    bool embed() override
    {
        if (!gui->create(plugin, CLAP_WINDOW_API_X11, false)) return false;
        guiCreated = true;
        clap_window parent{CLAP_WINDOW_API_X11, {}};
        parent.x11 = clap_xwnd(window);
        if (!gui->set_parent(plugin, &parent)) return false;
        uint32_t w = 0, h = 0;
        gui->get_size(plugin, &w, &h);
        resizeWindow(int32_t(w), int32_t(h));
        return gui->show(plugin);
    }
    void close() override
    {
        if (guiCreated) loop.call([this] { gui->destroy(plugin); });
        guiCreated = false;
    }
    void setParameter(const std::string& name, double position) override
    {
        for (uint32_t i = 0, n = params->count(plugin); i < n; ++i)
        {
            clap_param_info info{};
            params->get_info(plugin, i, &info);
            if (!names(info.name, name)) continue;
            ClapInputEvents events;
            events.addValue(info.id, info.min_value + position * (info.max_value - info.min_value));
            run(64, &events);
            return;
        }
        ADD_FAILURE() << "no CLAP parameter " << name;
    }
    void process(uint32_t frames) override { run(frames, nullptr); }

  private:
    static ClapEditor& of(const clap_host* host) { return *static_cast<ClapEditor*>(host->host_data); }
    static const void* extension(const clap_host* host, const char* id)
    {
        ClapEditor& self = of(host);
        if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &self.hostGui;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.hostTimers;
        if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &self.hostFds;
        if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.threadCheck;
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self.hostParams;
        return nullptr;
    }
    bool registerTimer(uint32_t period, clap_id* id)
    {
        *id = nextId++;
        const clap_id timer = *id;
        timers[timer] = loop.addTimer(period,
                                      [this, timer]
                                      {
                                          ++timerCalls;
                                          timerCalls_->on_timer(plugin, timer);
                                      });
        return true;
    }
    // On the "audio thread": the thread check says so while the block runs.
    void run(uint32_t frames, ClapInputEvents* events)
    {
        StereoBlock block(frames);
        const clap_audio_buffer in{block.inputs, nullptr, 2, 0, 0};
        clap_audio_buffer out{block.outputs, nullptr, 2, 0, 0};
        ClapInputEvents none;
        ClapOutputEvents pushed;
        const clap_process data{
            -1, frames, nullptr, &in, &out, 1, 1, events ? &events->list : &none.list, &pushed.list};
        loop.call(
            [&]
            {
                onAudioThread = true;
                if (!processing) processing = plugin->start_processing(plugin);
                plugin->process(plugin, &data);
                onAudioThread = false;
            });
    }

    clap_host record{};
    clap_host_gui hostGui{};
    clap_host_timer_support hostTimers{};
    clap_host_posix_fd_support hostFds{};
    clap_host_thread_check threadCheck{};
    clap_host_params hostParams{};
    const clap_plugin* plugin = nullptr;
    const clap_plugin_gui* gui = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_timer_support* timerCalls_ = nullptr;
    const clap_plugin_posix_fd_support* fdCalls = nullptr;
    std::map<clap_id, uint32_t> timers;
    clap_id nextId = 1;
    bool active = false, processing = false, guiCreated = false, onAudioThread = false;
};

// The frame's run loop is the host's loop.
class LoopFrame final : public vst3host::PlugFrame
{
  public:
    LoopFrame(HostLoop& loop, int64_t& timerCalls) : loop(loop), timerCalls(timerCalls) {}
    vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler,
                                       vst3::Linux::FileDescriptor fd) override
    {
        if (!handler || !loop.watch(fd, [handler, fd] { handler->onFDIsSet(fd); }))
            return vst3::kInvalidArgument;
        handlers[handler] = fd;
        return vst3::kResultOk;
    }
    vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) override
    {
        const auto found = handlers.find(handler);
        if (found == handlers.end()) return vst3::kInvalidArgument;
        loop.unwatch(found->second);
        handlers.erase(found);
        return vst3::kResultOk;
    }
    vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) override
    {
        if (!handler) return vst3::kInvalidArgument;
        loopTimers[handler] = loop.addTimer(uint32_t(ms),
                                            [this, handler]
                                            {
                                                ++timerCalls;
                                                handler->onTimer();
                                            });
        return vst3::kResultOk;
    }
    vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler* handler) override
    {
        const auto found = loopTimers.find(handler);
        if (found == loopTimers.end()) return vst3::kInvalidArgument;
        loop.removeTimer(found->second);
        loopTimers.erase(found);
        return vst3::kResultOk;
    }

  private:
    HostLoop& loop;
    int64_t& timerCalls;
    std::map<vst3::Linux::IEventHandler*, int> handlers;
    std::map<vst3::Linux::ITimerHandler*, uint32_t> loopTimers;
};

class Vst3Editor final : public HostedEditor
{
  public:
    Vst3Editor(const std::string& path, HostLoop& loop, int32_t x, int32_t y)
        : HostedEditor(loop, x, y), application("two editors"), frame(loop, timerCalls)
    {
        Vst3Module& module = loaded<Vst3Module>(path);
        void* object = nullptr;
        if (module.factory()->createInstance(module.audioClass().cid, vst3::IComponent::iid.data(),
                                             &object) != vst3::kResultOk ||
            !object)
            throw std::runtime_error("the VST 3 plug-in made no instance");
        component = static_cast<vst3::IComponent*>(object);
        component->initialize(&application);
        component->queryInterface(vst3::IAudioProcessor::iid.data(), reinterpret_cast<void**>(&processor));
        component->queryInterface(vst3::IEditController::iid.data(), reinterpret_cast<void**>(&controller));
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
        processor->setupProcessing(setup);
        component->setActive(true);
        processor->setProcessing(true);
        frame.resizeWindow = [this](int32_t w, int32_t h) { return resizeWindow(w, h); };
    }
    ~Vst3Editor() override
    {
        close();
        processor->setProcessing(false);
        component->setActive(false);
        controller->release();
        processor->release();
        component->terminate();
        component->release();
    }
    bool embed() override
    {
        view = controller->createView("editor");
        if (!view) return false;
        view->setFrame(&frame);
        if (view->attached(reinterpret_cast<void*>(window), vst3::kPlatformTypeX11EmbedWindowID) !=
            vst3::kResultOk)
            return false;
        vst3::ViewRect rect{};
        view->getSize(&rect);
        return resizeWindow(rect.getWidth(), rect.getHeight());
    }
    void close() override
    {
        if (!view) return;
        loop.call(
            [this]
            {
                view->removed();
                view->setFrame(nullptr);
                view->release();
            });
        view = nullptr;
    }
    void setParameter(const std::string& name, double position) override
    {
        vst3::ParameterInfo info{};
        for (vst3::int32 i = 0; controller->getParameterInfo(i, info) == vst3::kResultOk; ++i)
            if (names(vst3host::narrow(info.title), name))
            {
                loop.call([&] { controller->setParamNormalized(info.id, position); });
                return;
            }
        ADD_FAILURE() << "no VST 3 parameter " << name;
    }
    void process(uint32_t frames) override
    {
        StereoBlock block(frames);
        vst3::AudioBusBuffers inputBus{2, 0, {block.inputs}};
        vst3::AudioBusBuffers outputBus{2, 0, {block.outputs}};
        vst3host::ParameterChanges inputChanges, outputChanges;
        vst3::ProcessData data{};
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = int32_t(frames);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;
        loop.call([&] { processor->process(data); });
    }

  private:
    vst3host::Application application;
    LoopFrame frame;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IPlugView* view = nullptr;
};

class Vst2Editor final : public HostedEditor
{
  public:
    Vst2Editor(const std::string& path, HostLoop& loop, int32_t x, int32_t y) : HostedEditor(loop, x, y)
    {
        effect.answers.abilities = {"sizeWindow"};
        effect.answers.sizeWindow = [this](VstInt32 w, VstInt32 h) { return resizeWindow(w, h); };
        if (!effect.open(loaded<Vst2Library>(path).entry()))
            throw std::runtime_error("the VST 2 plug-in made no effect");
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect.dispatch(effSetBlockSize, 0, 512);
        effect.dispatch(effMainsChanged, 0, 1);
    }
    ~Vst2Editor() override { close(); }
    bool embed() override
    {
        ERect* rect = nullptr;
        if (effect.dispatch(effEditGetRect, 0, 0, &rect) && rect)
            resizeWindow(rect->right - rect->left, rect->bottom - rect->top);
        if (effect.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 1) return false;
        idle = loop.addTimer(vst2IdleMs,
                             [this]
                             {
                                 ++timerCalls;
                                 effect.dispatch(effEditIdle);
                             });
        return true;
    }
    void close() override
    {
        if (!idle) return;
        loop.removeTimer(idle);
        idle = 0;
        loop.call([this] { effect.dispatch(effEditClose); });
    }
    void setParameter(const std::string& name, double position) override
    {
        for (VstInt32 i = 0; i < effect.effect()->numParams; ++i)
            if (names(effect.text(effGetParamName, i).c_str(), name))
            {
                loop.call([&] { effect.effect()->setParameter(effect.effect(), i, float(position)); });
                return;
            }
        ADD_FAILURE() << "no VST 2 parameter " << name;
    }
    void process(uint32_t frames) override
    {
        StereoBlock block(frames);
        loop.call(
            [&] {
                effect.effect()->processReplacing(effect.effect(), block.inputs, block.outputs,
                                                  VstInt32(frames));
            });
    }

  private:
    Vst2Effect effect;
    uint32_t idle = 0;
};
} // namespace

std::unique_ptr<HostedEditor> HostedEditor::make(const std::string& format, const std::string& plugin,
                                                 HostLoop& loop, int32_t x, int32_t y)
{
    if (format == "clap") return std::make_unique<ClapEditor>(plugin, loop, x, y);
    if (format == "vst3") return std::make_unique<Vst3Editor>(plugin, loop, x, y);
    return std::make_unique<Vst2Editor>(plugin, loop, x, y);
}

HostedEditor::HostedEditor(HostLoop& loop, int32_t x, int32_t y) : loop(loop)
{
    // Smaller than the editor: the window has the editor's size only once the editor said so.
    window = loop.windows.createTopLevel(320, 240, x, y);
    if (!window) throw std::runtime_error("no X display");
}

HostedEditor::~HostedEditor()
{
    loop.windows.destroyWindow(window);
}

bool HostedEditor::open()
{
    bool opened = false;
    loop.call([&] { opened = embed(); });
    return opened;
}

bool HostedEditor::resizeWindow(int32_t newWidth, int32_t newHeight)
{
    if (newWidth <= 0 || newHeight <= 0 || newWidth > largestSide || newHeight > largestSide) return false;
    width = newWidth;
    height = newHeight;
    loop.windows.resize(window, width, height);
    return true;
}

std::vector<uint32_t> HostedEditor::picture()
{
    loop.windows.sync();
    return loop.windows.getImage(window, width, height);
}
