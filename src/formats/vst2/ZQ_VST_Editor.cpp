#include "formats/vst2/ZQ_VST_Editor.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/editor/ZQ_EditorParts.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst2/ZQ_VST_View_Interface.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_Timer.h"
#include "platform/ZQ_WindowBackend.h"
#include "presets/browser/EditorDropServices.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
VstInt16 rectCoordinate(int32_t value)
{
    return VstInt16(std::clamp<int32_t>(value, 0, INT16_MAX));
}
} // namespace

ZQ_VST_Editor::ZQ_VST_Editor(AudioEffect* effect, const ERect& rect) : AEffEditor(effect), rect(rect) {}

ZQ_VST_Editor::~ZQ_VST_Editor()
{
    close();
}

ZQ_VST_base* ZQ_VST_Editor::getAdapter() const
{
    return static_cast<ZQ_VST_base*>(effect);
}

uintptr_t ZQ_VST_Editor::getWindowHandle() const
{
    return window ? window->getHandle() : 0;
}

bool ZQ_VST_Editor::getRect(ERect** out)
{
    *out = &rect;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool ZQ_VST_Editor::open(void* parent)
{
    // A host that opens again without closing gets a new editor in the new parent.
    close();
    const auto parentWindow = reinterpret_cast<uintptr_t>(parent);
    if (!parentWindow)
    {
        ZQ_STD::logPrintf("ZQ_VST_Editor::open: no parent window");
        return false;
    }
    backend = ZQ_WindowBackend::forEditor();
    systemWindow = parent;
    ZQ_STD::logPrintf("ZQ_VST_Editor::open");
    // A parent the window system does not know leaves no window: nothing of the editor stays.
    if (!build(parentWindow))
    {
        ZQ_STD::logPrintf("ZQ_VST_Editor::open: no window in %s", std::to_string(parentWindow).c_str());
        destroyParts();
        return false;
    }
    ZQ_STD::logPrintf("/ ZQ_VST_Editor::open");
    isOpenFlag = true;
    return true;
}

bool ZQ_VST_Editor::build(uintptr_t parent)
{
    ZQ_VST_base& adapter = *getAdapter();
    const ProcessDescription& description = *adapter.getAudioMan()->getInstanceInfo();
    // The preset library's lists, unless the process has chosen a maker of its own.
    if (!ZQ_IPresetListMaker::getInstance()) ZQ_PresetManager::install();
    EditorDropServices::install();
    viewInterface = std::make_unique<ZQ_VST_View_Interface>(*this);
    viewMan = std::make_unique<ZQ_AGG_ViewMan>(viewInterface.get(), 0, this, parent);
    ZQ_EditorParts::setDataPaths(*viewMan, description);
    viewMan->setProcessDescription(description);
    ZQ_STD::logPrintf("Before ViewMan->initialize()");
    ZQ_Rect bounds{0, 0, float(proposedWidth), float(proposedHeight)};
    viewMan->initialize(bounds);
    ZQ_STD::logPrintf("After ViewMan->initialize()");
    const int32_t width = int32_t(bounds.w), height = int32_t(bounds.h);
    rect.right = rectCoordinate(rect.left + width);
    rect.bottom = rectCoordinate(rect.top + height);

    ZQ_STD::logPrintf("NEW WINDOW");
    window = std::make_unique<ZQ_WindowsWindow>(width, height, parent, viewMan.get(), backend);
    if (!window->getNativeWindow()) return false;
    ZQ_STD::logPrintf("created.");
    // The new controls read every value; what the engine changed before is shown already.
    adapter.clearEditorChanges();
    takePresetName();
    resize(bounds.w, bounds.h);
    return true;
}

void ZQ_VST_Editor::takePresetName()
{
    const char* name = getAdapter()->getCurrentProgramName();
    if (std::strcmp(name, "...") == 0) name = "initialize";
    if (std::strcmp(name, "initialize") == 0)
        viewInterface->externSetPresetName("initialize");
    else
    {
        viewInterface->presentPresetChanged();
        viewMan->announcePresetFolder();
    }
}

void ZQ_VST_Editor::close()
{
    if (!isOpenFlag) return;
    isOpenFlag = false;
    destroyParts();
    ZQ_STD::logPrintf("closed editor.");
}

void ZQ_VST_Editor::destroyParts()
{
    ZQ_EditorParts::close(window, viewMan, viewInterface.get());
    viewInterface.reset();
    systemWindow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Size

void ZQ_VST_Editor::resize(float width, float height)
{
    const int32_t w = int32_t(width), h = int32_t(height);
    rect.right = rectCoordinate(rect.left + w);
    rect.bottom = rectCoordinate(rect.top + h);
    if (viewMan) viewMan->invalidateRect(nullptr);
    ZQ_VST_base& adapter = *getAdapter();
    char sizeWindow[] = "sizeWindow";
    if (adapter.canHostDo(sizeWindow) == 1)
    {
        if (adapter.sizeWindow(w, h) && window) window->resize(w, h);
        if (window && std::strcmp(adapter.getAudioMan()->getHostName(), "Orion") == 0) window->setSize(w, h);
    }
    else if (window)
        window->setSize(w, h);
}

// ---------------------------------------------------------------------------------------------
// The run loop

void ZQ_VST_Editor::idle()
{
    if (!isOpenFlag) return;
    backend->dispatchEvents();
    // The window's events may have ended the editor.
    if (!isOpenFlag) return;
    showEngineChanges();
    ZQ_Timer::advanceToNow();
}

void ZQ_VST_Editor::showEngineChanges()
{
    ZQ_VST_base& adapter = *getAdapter();
    if (adapter.takeProgramChange()) viewInterface->presentPresetChanged();
    adapter.getEditorChanges().drain(
        [this](int32_t index)
        { viewInterface->extern_setParameter(index, viewInterface->getParameterValuePtr(index), false); });
}

// ---------------------------------------------------------------------------------------------
// Keys and wheel

int32_t ZQ_VST_Editor::frameworkKeyCode(const VstKeyCode& key)
{
    switch (key.virt)
    {
    case VKEY_RETURN:
        return 13;
    case VKEY_ESCAPE:
        return 27;
    case VKEY_LEFT:
        return 28;
    case VKEY_RIGHT:
        return 29;
    case VKEY_UP:
        return 30;
    case VKEY_DOWN:
        return 31;
    case VKEY_DELETE:
        return 8;
    case VKEY_F1:
        return 'g';
    case VKEY_F2:
        return 'c';
    case VKEY_F3:
        return 's';
    case VKEY_F4:
        return 'i';
    case VKEY_F5:
        return 'h';
    default:
        return key.virt > VKEY_EQUALS ? key.character : 0;
    }
}

bool ZQ_VST_Editor::onKeyDown(VstKeyCode& key)
{
    const int32_t code = frameworkKeyCode(key);
    if (code != 0 && handleKeyEvent(code))
    {
        ZQ_STD::logPrintf("key handled by q-vo plugin");
        return true;
    }
    ZQ_STD::logPrintf(
        "q-vo plugin doesn't use key, returns false (VST) or jumps to default key handler (WindowProc)");
    return false;
}

bool ZQ_VST_Editor::handleKeyEvent(int32_t code)
{
    if (!viewMan) return false;
    ZQ_STD::logPrintf("ZQ_VST_Editor::handleKeyEvent %d", code);
    return viewMan->handleKeyEvent(code, 0);
}

bool ZQ_VST_Editor::onWheel(float distance)
{
    ZQ_NativeWindow* native = window ? window->getNativeWindow() : nullptr;
    if (!viewMan || !native) return false;
    int32_t x = 0, y = 0, originX = 0, originY = 0;
    backend->getPointerPosition(x, y);
    native->getScreenOrigin(originX, originY);
    const uint32_t state = backend->getModifierState();
    const int32_t modifiers = (state & ZQ_WindowEvent::Shift ? 1 : 0) | (state & ZQ_WindowEvent::Control ? 4 : 0) |
                              (state & ZQ_WindowEvent::Alt ? 8 : 0);
    viewMan->handleMouseWheel(ZQ_Point(float(x - originX), float(y - originY)), modifiers, distance);
    return true;
}
