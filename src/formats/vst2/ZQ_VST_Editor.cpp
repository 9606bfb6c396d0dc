#include "formats/vst2/ZQ_VST_Editor.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst2/ZQ_VST_View_Interface.h"
#include "formats/vst2/ZQ_VST_base.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_Timer.h"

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
    return editor.getWindowHandle();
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
    viewInterface = std::make_unique<ZQ_VST_View_Interface>(*this);
    ZQ_STD::logPrintf("Before ViewMan->initialize()");
    if (!editor.open(*viewInterface, description, parent, this)) return false;
    ZQ_STD::logPrintf("created.");
    int32_t width = 0, height = 0;
    editor.getWindowSize(width, height);
    // The new controls read every value; what the engine changed before is shown already.
    adapter.clearEditorChanges();
    takePresetName();
    resize(float(width), float(height));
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
        editor.getViewMan()->announcePresetFolder();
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
    editor.close();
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
    editor.invalidate();
    ZQ_VST_base& adapter = *getAdapter();
    char sizeWindow[] = "sizeWindow";
    if (adapter.canHostDo(sizeWindow) == 1)
    {
        if (adapter.sizeWindow(w, h)) editor.resizeWindow(w, h);
        if (std::strcmp(adapter.getAudioMan()->getHostName(), "Orion") == 0) editor.setWindowSize(w, h);
    }
    else
        editor.setWindowSize(w, h);
}

// ---------------------------------------------------------------------------------------------
// The run loop

void ZQ_VST_Editor::idle()
{
    if (!isOpenFlag) return;
    editor.dispatchEvents();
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
    ZQ_IViewMan* viewMan = editor.getViewMan();
    if (!viewMan) return false;
    ZQ_STD::logPrintf("ZQ_VST_Editor::handleKeyEvent %d", code);
    return viewMan->handleKeyEvent(code, 0);
}

bool ZQ_VST_Editor::onWheel(float distance)
{
    return editor.wheelAtPointer(distance);
}

bool ZQ_VST_Editor::mouseDown(int32_t x, int32_t y)
{
    ZQ_STD::logPrintf("mouse");
    ZQ_IViewMan* viewMan = editor.getViewMan();
    return viewMan && viewMan->handleMouseDown(ZQ_Point(float(x), float(y)), getModifierKeys());
}

// ---------------------------------------------------------------------------------------------
// Timer and drawing

void ZQ_VST_Editor::timer()
{
    if (ZQ_IViewMan* viewMan = editor.getViewMan()) viewMan->timer();
}

void ZQ_VST_Editor::redraw()
{
    editor.invalidate();
}
