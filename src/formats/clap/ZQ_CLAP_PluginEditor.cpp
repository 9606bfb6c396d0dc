// The editor half of ZQ_CLAP_Plugin: the gui calls, the editor's own timer and descriptor with the
// host, the backlog of edits, and what the audio thread changed brought to the controls.
#include "formats/clap/ZQ_CLAP_Plugin.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Log.h"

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
    return editor.setScale(scale);
}

bool ZQ_CLAP_Plugin::guiGetSize(uint32_t* width, uint32_t* height)
{
    int32_t editorWidth = 0, editorHeight = 0;
    editor.getSize(editorWidth, editorHeight);
    *width = hostEditorWidth = uint32_t(editorWidth);
    *height = hostEditorHeight = uint32_t(editorHeight);
    return true;
}

bool ZQ_CLAP_Plugin::guiSetSize(uint32_t width, uint32_t height)
{
    int32_t editorWidth = 0, editorHeight = 0;
    return editor.getWindowSize(editorWidth, editorHeight) && width == uint32_t(editorWidth) &&
           height == uint32_t(editorHeight);
}

void ZQ_CLAP_Plugin::guiDestroy()
{
    // The next parent is another window of the host.
    hostEditorWidth = hostEditorHeight = 0;
    closeEditor();
}

bool ZQ_CLAP_Plugin::hostTakesEditorSize(uint32_t width, uint32_t height)
{
    if (width == hostEditorWidth && height == hostEditorHeight) return true;
    if (hostGui && hostGui->request_resize && !hostGui->request_resize(host, width, height)) return false;
    hostEditorWidth = width;
    hostEditorHeight = height;
    return true;
}

bool ZQ_CLAP_Plugin::guiSetParent(const clap_window* parent)
{
    if (std::strcmp(parent->api, CLAP_WINDOW_API_X11) != 0) return false;
    return openEditor(uintptr_t(parent->x11));
}

bool ZQ_CLAP_Plugin::openEditor(uintptr_t parent)
{
    // A second parent replaces the whole editor; the plug-in's timer waits for the new one's.
    releaseEditor();
    viewInterface = std::make_unique<ZQ_CLAP_View_Interface>(*this);
    // Whatever the audio thread changed so far, the new editor reads anyway.
    changedOnAudioThread.clear();
    programChangedOnAudioThread.store(false);
    if (!editor.open(*viewInterface, *audioMan->getInstanceInfo(), parent))
    {
        closeEditor();
        return false;
    }
    connectEditorToHost();
    viewInterface->presentPresetChanged();
    // The host learns the size the script gave, unless it has it from get_size already.
    int32_t width = 0, height = 0;
    editor.getWindowSize(width, height);
    viewInterface->requestWindowSize(width, height);
    return true;
}

void ZQ_CLAP_Plugin::connectEditorToHost()
{
    if (hostHasTimers())
    {
        editorTimerRegistered =
            hostTimerSupport->register_timer(host, ZQ_WindowsWindow::timerIntervalMs, &editorTimerId);
        // The host's loop drives the window's timer now, so every editor ticks at the host's pace.
        if (editorTimerRegistered) editor.hostDrivesTimer();
        updateRunLoopTimer();
    }
    const int fd = editor.getEventFd();
    if (fd >= 0 && hostPosixFdSupport && hostPosixFdSupport->register_fd && hostPosixFdSupport->unregister_fd &&
        hostPosixFdSupport->register_fd(host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
        editorFd = fd;
}

void ZQ_CLAP_Plugin::closeEditor()
{
    releaseEditor();
    updateRunLoopTimer();
}

void ZQ_CLAP_Plugin::releaseEditor()
{
    // The host stops watching before the window (and perhaps the connection behind the descriptor) goes.
    if (editorTimerRegistered) hostTimerSupport->unregister_timer(host, editorTimerId);
    editorTimerRegistered = false;
    if (editorFd >= 0) hostPosixFdSupport->unregister_fd(host, editorFd);
    editorFd = -1;
    editor.close();
}

void ZQ_CLAP_Plugin::onFd(int fd, clap_posix_fd_flags)
{
    if (fd == editorFd && !editor.dispatchEvents()) windowSystemGone();
}

void ZQ_CLAP_Plugin::editorTimerStep()
{
    moveEditorBacklog();
    if (!viewInterface || !editor.isOpen()) return;
    if (programChangedOnAudioThread.exchange(false)) viewInterface->presentPresetChanged();
    changedOnAudioThread.drain(
        [this](int32_t index)
        { viewInterface->extern_setParameter(index, viewInterface->getParameterValuePtr(index), false); });
    if (!editor.timerStep()) windowSystemGone();
}

void ZQ_CLAP_Plugin::windowSystemGone()
{
    ZQ_STD::logPrintf("ZQ_CLAP_Plugin: the window system has gone, the editor closes");
    closeEditor();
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
