// The editor half of ZQ_CLAP_Plugin: the gui calls, the editor's own timer and descriptor with the
// host, the backlog of edits, and what the audio thread changed brought to the controls.
#include "formats/clap/ZQ_CLAP_Plugin.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "formats/editor/ZQ_EditorParts.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"
#include "presets/browser/EditorDropServices.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <algorithm>
#include <cstring>

bool ZQ_CLAP_Plugin::guiIsApiSupported(const char* api, bool floating)
{
    return !floating && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool ZQ_CLAP_Plugin::guiGetPreferredApi(const char** api, bool* floating)
{
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

bool ZQ_CLAP_Plugin::guiCreate(const char* api, bool floating)
{
    // Nothing is built before the host gives the parent window.
    return guiIsApiSupported(api, floating);
}

bool ZQ_CLAP_Plugin::guiSetScale(double scale)
{
    editorScale = scale;
    if (viewMan) viewMan->setGUIScale(float(scale));
    return true;
}

bool ZQ_CLAP_Plugin::guiGetSize(uint32_t* width, uint32_t* height)
{
    const bool sized = window && window->getWidth() >= 0 && window->getHeight() >= 0;
    *width = sized ? uint32_t(window->getWidth()) : editorWidth;
    *height = sized ? uint32_t(window->getHeight()) : editorHeight;
    return true;
}

bool ZQ_CLAP_Plugin::guiGetResizeHints(clap_gui_resize_hints* hints)
{
    *hints = {true, true, false, 0, 0};
    return true;
}

bool ZQ_CLAP_Plugin::guiSetSize(uint32_t width, uint32_t height)
{
    if (!window) return false;
    window->resize(int32_t(std::min<uint32_t>(width, INT32_MAX)), int32_t(std::min<uint32_t>(height, INT32_MAX)));
    return true;
}

bool ZQ_CLAP_Plugin::guiSetParent(const clap_window* parent)
{
    if (std::strcmp(parent->api, CLAP_WINDOW_API_X11) != 0) return false;
    return openEditor(uintptr_t(parent->x11));
}

bool ZQ_CLAP_Plugin::openEditor(uintptr_t parent)
{
    // A second parent replaces the whole editor.
    closeEditor();
    editorBackend = ZQ_WindowBackend::forEditor();
    ZQ_PresetManager::install();
    EditorDropServices::install();
    viewInterface = std::make_unique<ZQ_CLAP_View_Interface>(*this);
    // Whatever the audio thread changed so far, the new editor reads anyway.
    changedOnAudioThread.clear();
    programChangedOnAudioThread.store(false);

    viewMan = std::make_unique<ZQ_AGG_ViewMan>(viewInterface.get(), 0, nullptr, parent);
    const ProcessDescription& description = *audioMan->getInstanceInfo();
    viewMan->setProcessDescription(description);
    ZQ_EditorParts::setDataPaths(*viewMan, description);
    ZQ_Rect bounds{0, 0, float(editorWidth), float(editorHeight)};
    viewMan->initialize(bounds);
    window = std::make_unique<ZQ_WindowsWindow>(int32_t(bounds.w), int32_t(bounds.h), parent, viewMan.get(),
                                                editorBackend);
    if (!window->getNativeWindow())
    {
        closeEditor();
        return false;
    }
    connectEditorToHost();
    viewInterface->presentPresetChanged();
    viewInterface->requestWindowSize(int32_t(bounds.w), int32_t(bounds.h));
    // A scale the host gave before the window existed.
    if (editorScale != 1.0) viewMan->setGUIScale(float(editorScale));
    return true;
}

void ZQ_CLAP_Plugin::connectEditorToHost()
{
    if (hostTimerSupport && hostTimerSupport->register_timer && hostTimerSupport->unregister_timer)
    {
        editorTimerRegistered =
            hostTimerSupport->register_timer(host, ZQ_WindowsWindow::timerIntervalMs, &editorTimerId);
        // The host's loop drives the window's timer now, so every editor ticks at the host's pace.
        if (editorTimerRegistered) window->hostDrivesTimer();
    }
    const int fd = editorBackend->getFd();
    if (fd >= 0 && hostPosixFdSupport && hostPosixFdSupport->register_fd && hostPosixFdSupport->unregister_fd &&
        hostPosixFdSupport->register_fd(host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
        editorFd = fd;
}

void ZQ_CLAP_Plugin::closeEditor()
{
    // The host stops watching before the window (and perhaps the connection behind the descriptor) goes.
    if (editorTimerRegistered) hostTimerSupport->unregister_timer(host, editorTimerId);
    editorTimerRegistered = false;
    if (editorFd >= 0) hostPosixFdSupport->unregister_fd(host, editorFd);
    editorFd = -1;
    // The view interface outlives the view manager; it must not keep pointers into it.
    if (ZQ_EditorParts::close(window, viewMan, viewInterface.get())) viewInterface->attachViewMan(nullptr);
}

void ZQ_CLAP_Plugin::onFd(int fd, clap_posix_fd_flags)
{
    if (fd == editorFd && editorBackend) editorBackend->dispatchEvents();
}

void ZQ_CLAP_Plugin::editorTimerStep()
{
    if (editorFd < 0 && editorBackend) editorBackend->dispatchEvents();
    moveEditorBacklog();
    if (!viewInterface || !viewMan) return;
    if (programChangedOnAudioThread.exchange(false)) viewInterface->presentPresetChanged();
    changedOnAudioThread.drain(
        [this](int32_t index)
        { viewInterface->extern_setParameter(index, viewInterface->getParameterValuePtr(index), false); });
    if (window) window->runTimerStep();
}

// ---------------------------------------------------------------------------------------------
// Edits on their way to the audio thread

bool ZQ_CLAP_Plugin::queueEditorChange(const ZQ_CLAP_ParameterRing::Entry& entry)
{
    // Nothing overtakes what waits already.
    if (editorBacklog.moveInto(guiParameterRing) && guiParameterRing.tryPush(entry)) return true;
    editorBacklog.add(entry);
    requestEditorFlush();
    return false;
}

void ZQ_CLAP_Plugin::moveEditorBacklog()
{
    if (!editorBacklog.empty() && !editorBacklog.moveInto(guiParameterRing)) requestEditorFlush();
}

void ZQ_CLAP_Plugin::requestEditorFlush()
{
    if (hostParamsComplete())
        hostParams->request_flush(host);
    else if (hostParams)
        partiallyImplemented("clap_host_params");
}
