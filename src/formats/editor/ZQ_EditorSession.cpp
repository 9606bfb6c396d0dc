#include "formats/editor/ZQ_EditorSession.h"

#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/editor/ZQ_EditorParts.h"
#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <cmath>
#include <new>

ZQ_EditorSession::ZQ_EditorSession() = default;

ZQ_EditorSession::~ZQ_EditorSession()
{
    close();
}

bool ZQ_EditorSession::open(ZQ_View_Interface& editorBridge, const ProcessDescription& description,
                            uintptr_t parent, void* host)
{
    close();
    backend = ZQ_WindowBackend::forEditor();
    // The preset library's lists, unless the process has chosen a maker of its own.
    if (!ZQ_IPresetListMaker::getInstance()) ZQ_PresetManager::install();
    ZQ_GuiPresets::install();
    bridge = &editorBridge;
    viewMan = std::make_unique<ZQ_AGG_ViewMan>(bridge, 0, host, parent);
    viewMan->setProcessDescription(description);
    dataFolderFound = ZQ_EditorParts::setDataPaths(*viewMan, description);
    ZQ_Rect bounds{0.0f, 0.0f, float(defaultWidth), float(defaultHeight)};
    viewMan->initialize(bounds);
    int32_t width = int32_t(bounds.w), height = int32_t(bounds.h);
    if (scale != 1.0)
    {
        viewMan->setGUIScale(float(scale));
        width = int32_t(std::floor(float(scale) * bounds.w));
        height = int32_t(std::floor(float(scale) * bounds.h));
    }
    window = std::make_unique<ZQ_WindowsWindow>(width, height, parent, viewMan.get(), backend);
    if (window->getNativeWindow()) return true;
    close();
    return false;
}

bool ZQ_EditorSession::close()
{
    if (!ZQ_EditorParts::close(window, viewMan, bridge)) return false;
    // The bridge outlives the view manager and may be attached again.
    bridge->attachViewMan(nullptr);
    bridge = nullptr;
    return true;
}

ZQ_IViewMan* ZQ_EditorSession::getViewMan() const
{
    return viewMan.get();
}

uintptr_t ZQ_EditorSession::getWindowHandle() const
{
    return window ? window->getHandle() : 0;
}

bool ZQ_EditorSession::setScale(double factor)
{
    // Also false for NaN.
    if (!(factor >= minScale && factor <= maxScale))
    {
        ZQ_STD::logPrintf("ZQ_EditorSession: GUI scale %f refused, the editor takes %.1f to %.1f", factor,
                          minScale, maxScale);
        return false;
    }
    try
    {
        if (viewMan) viewMan->setGUIScale(float(factor));
    }
    catch (const std::bad_alloc&)
    {
        // The host's call must not end in an exception.
        ZQ_STD::logPrintf("ZQ_EditorSession: no memory for the GUI scale %f", factor);
        return false;
    }
    scale = factor;
    return true;
}

bool ZQ_EditorSession::getWindowSize(int32_t& width, int32_t& height) const
{
    if (!window || window->getWidth() < 0 || window->getHeight() < 0) return false;
    width = window->getWidth();
    height = window->getHeight();
    return true;
}

void ZQ_EditorSession::getSize(int32_t& width, int32_t& height) const
{
    if (getWindowSize(width, height)) return;
    width = int32_t(std::floor(float(scale) * float(defaultWidth)));
    height = int32_t(std::floor(float(scale) * float(defaultHeight)));
}

bool ZQ_EditorSession::getEditorSize(float& width, float& height) const
{
    const ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!root) return false;
    width = root->getBounds().w;
    height = root->getBounds().h;
    return true;
}

void ZQ_EditorSession::resizeWindow(int32_t width, int32_t height)
{
    if (window) window->resize(width, height);
}

void ZQ_EditorSession::setWindowSize(int32_t width, int32_t height)
{
    if (window) window->setSize(width, height);
}

void ZQ_EditorSession::windowSizeChanged()
{
    if (!viewMan) return;
    viewMan->broadcast(0, ZQ_Message_ScaleChanged, 0, nullptr);
    viewMan->repaintAll();
}

void ZQ_EditorSession::invalidate()
{
    if (viewMan) viewMan->invalidateRect(nullptr);
}

void ZQ_EditorSession::hostDrivesTimer()
{
    if (window) window->hostDrivesTimer();
}

int ZQ_EditorSession::getEventFd() const
{
    return backend ? backend->getFd() : -1;
}

bool ZQ_EditorSession::dispatchEvents()
{
    if (!backend) return true;
    backend->dispatchEvents();
    return backend->isAlive();
}

bool ZQ_EditorSession::timerStep()
{
    if (window) window->runTimerStep();
    return dispatchEvents();
}

bool ZQ_EditorSession::wheelAtPointer(float distance)
{
    ZQ_NativeWindow* native = window ? window->getNativeWindow() : nullptr;
    if (!viewMan || !native) return false;
    int32_t x = 0, y = 0, originX = 0, originY = 0;
    backend->getPointerPosition(x, y);
    native->getScreenOrigin(originX, originY);
    const uint32_t state = backend->getModifierState();
    const int32_t modifiers = (state & ZQ_WindowEvent::Shift ? modifierShift : 0) |
                              (state & ZQ_WindowEvent::Control ? modifierControl : 0) |
                              (state & ZQ_WindowEvent::Alt ? modifierAlt : 0);
    viewMan->handleMouseWheel(ZQ_Point(float(x - originX), float(y - originY)), modifiers, distance);
    return true;
}
