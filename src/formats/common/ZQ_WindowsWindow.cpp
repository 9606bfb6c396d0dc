#include "formats/common/ZQ_WindowsWindow.h"

#include "formats/common/ZQ_DropTarget.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"

#include <cmath>
#include <string>

int32_t ZQ_WindowsWindow::windowCount = 0;
bool ZQ_WindowsWindow::mouseButtonsSwapped = false;
int32_t ZQ_WindowsWindow::vkeyToCharcode[256] = {};
bool ZQ_WindowsWindow::mouseButtonBusy = false;
bool ZQ_WindowsWindow::mouseMoveBusy = false;

namespace
{
// Windows virtual-key numbers, which every back end delivers.
enum VirtualKey : uint32_t
{
    VK_ESCAPE = 0x1B,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
};
} // namespace

const char* ZQ_WindowsWindow::getClassName()
{
    static char name[64] = {};
    if (!name[0]) ZQ_STD::snprintf(name, sizeof name, "%s.window", "com.q-vo.ZOF2.vst");
    return name;
}

ZQ_WindowsWindow::ZQ_WindowsWindow(int32_t width, int32_t height, uintptr_t parent, ZQ_IViewMan* viewMan,
                                   ZQ_WindowBackend* backend)
    : width(width), height(height), viewMan(viewMan), backend(backend ? backend : ZQ_WindowBackend::current())
{
    if (!this->backend)
    {
        ZQ_STD::logPrintf("ZQ_WindowsWindow: no window system");
        return;
    }
    if (++windowCount == 1)
    {
        if (!this->backend->registerClass(getClassName(), &ZQ_WindowsWindow::windowProc))
            ZQ_STD::logPrintf("Can't register class %s", getClassName());
        mouseButtonsSwapped = this->backend->buttonsSwapped();
    }
    native = this->backend->createWindow(getClassName(), parent, width, height);
    if (!native)
    {
        ZQ_STD::logPrintf("ZQ_WindowsWindow: can't create the window in %s", std::to_string(parent).c_str());
        if (--windowCount == 0) this->backend->unregisterClass(getClassName());
        return;
    }
    native->setUserData(this);
    if (viewMan)
    {
        viewMan->setPlatformWindow(native.get());
        dropTarget = std::make_unique<ZQ_DropTarget>(*viewMan, *native);
        viewMan->setEditorWindow(this);
    }
    native->startTimer(timerNumber, timerIntervalMs);
    native->setFocus();
}

ZQ_WindowsWindow::~ZQ_WindowsWindow()
{
    if (!native) return;
    // The drawing context must not present into a window that is gone.
    if (viewMan)
    {
        viewMan->setEditorWindow(nullptr);
        viewMan->setPlatformWindow(nullptr);
    }
    dropTarget.reset();
    native->setUserData(nullptr);
    native.reset();
    if (--windowCount == 0 && !backend->unregisterClass(getClassName()))
        ZQ_STD::logPrintf("Can't unreg class %s", getClassName());
}

void ZQ_WindowsWindow::detachViewMan()
{
    dropTarget.reset();
    viewMan = nullptr;
}

uintptr_t ZQ_WindowsWindow::getHandle() const
{
    return native ? native->getHandle() : 0;
}

void ZQ_WindowsWindow::setSize(int32_t newWidth, int32_t newHeight)
{
    width = newWidth;
    height = newHeight;
    int32_t extraWidth = 0, extraHeight = 0;
    uintptr_t current = getHandle();
    if (!current) return;
    do
    {
        uintptr_t parent = backend->getWalkParent(current);
        if (!parent) break;
        int32_t currentWidth, currentHeight, parentWidth, parentHeight;
        if (!backend->getSize(current, currentWidth, currentHeight) ||
            !backend->getSize(parent, parentWidth, parentHeight))
            break;
        backend->resize(current, width + extraWidth, height + extraHeight);
        int32_t overWidth = parentWidth - currentWidth + extraWidth;
        int32_t overHeight = parentHeight - currentHeight + extraHeight;
        if (overWidth > maxBorder || overHeight > maxBorder) return;
        extraWidth = overWidth > 0 ? overWidth : 0;
        extraHeight = overHeight > 0 ? overHeight : 0;
        current = parent;
    } while (extraWidth != frame);
    ZQ_STD::logPrintf("WINDOW SET TO %d+%d %d+%d", width, extraWidth, height, extraHeight);
    backend->resize(current, width + extraWidth, height + extraHeight);
}

void ZQ_WindowsWindow::resize(int32_t newWidth, int32_t newHeight)
{
    width = newWidth;
    height = newHeight;
    if (uintptr_t handle = getHandle()) backend->resize(handle, width, height);
}

void ZQ_WindowsWindow::hostDrivesTimer()
{
    if (native) native->stopTimers();
}

void ZQ_WindowsWindow::runTimerStep()
{
    if (!native) return;
    ZQ_WindowEvent event;
    event.type = ZQ_WindowEvent::Timer;
    event.key = timerNumber;
    native->dispatch(event);
}

intptr_t ZQ_WindowsWindow::windowProc(ZQ_NativeWindow* window, const ZQ_WindowEvent& event)
{
    auto* self = static_cast<ZQ_WindowsWindow*>(window->getUserData());
    return self ? self->handleEvent(event) : window->defaultProcedure(event);
}

void ZQ_WindowsWindow::fillKeyTable()
{
    ZQ_STD::logPrintf("vkeyToCharcode[VK_LEFT] == 0");
    for (int32_t key = 48; key <= 90; ++key)
        vkeyToCharcode[key] = key;
    vkeyToCharcode[VK_LEFT] = 28;
    vkeyToCharcode[VK_RIGHT] = 29;
    vkeyToCharcode[VK_UP] = 30;
    vkeyToCharcode[VK_DOWN] = 31;
    vkeyToCharcode[VK_ESCAPE] = 27;
    vkeyToCharcode[VK_F1] = 'g';
    vkeyToCharcode[VK_F2] = 'c';
    vkeyToCharcode[VK_F3] = 's';
    vkeyToCharcode[VK_F4] = 'i';
    vkeyToCharcode[VK_F5] = 'h';
}

intptr_t ZQ_WindowsWindow::handleEvent(const ZQ_WindowEvent& event)
{
    ZQ_Point point(float(event.x), float(event.y));
    switch (event.type)
    {
    case ZQ_WindowEvent::Create:
    case ZQ_WindowEvent::Destroy:
    case ZQ_WindowEvent::Size:
    case ZQ_WindowEvent::KillFocus:
        return 0;
    case ZQ_WindowEvent::SetFocus:
        if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr)
            if (ZQ_IPresetList* presets = bridge->findPresetList("Presets"))
                presets->syncWithDatabaseChanges();
        return native->defaultProcedure(event);
    case ZQ_WindowEvent::Paint:
    {
        if (!viewMan || event.width <= 0 || event.height <= 0) return native->defaultProcedure(event);
        // The edit root's bounds are GUI units; the window shows them scaled.
        const ZQ_Rect bounds = viewMan->getEditRootBounds();
        const float scale = viewMan->getGUIScale();
        int32_t left = int32_t(std::floor(bounds.x * scale)), top = int32_t(std::floor(bounds.y * scale));
        int32_t right = int32_t(std::ceil((bounds.x + bounds.w) * scale));
        int32_t bottom = int32_t(std::ceil((bounds.y + bounds.h) * scale));
        viewMan->setRepaintCountdown(10);
        viewMan->present(left, top, right - left, bottom - top);
        return 0;
    }
    case ZQ_WindowEvent::EraseBackground:
        return 1;
    case ZQ_WindowEvent::KeyDown:
    {
        if (viewMan && viewMan->handleTextEntryKey(event.key, event.text, event.state)) return 0;
        if (vkeyToCharcode[0x25] == 0) fillKeyTable();
        uint32_t key = event.key & 0xff;
        ZQ_STD::logPrintf("getCharcodeFromWindowsKey(%d)", int32_t(key));
        int32_t code = vkeyToCharcode[key];
        ZQ_STD::logPrintf("getCharcodeFromWindowsKey -> %d", code);
        if (code == 0 || !viewMan) return ZQ_NativeWindow::keyNotTaken;
        ZQ_STD::logPrintf("WM_KEYDOWN %d", code);
        viewMan->handleKeyEvent(code, 0);
        return 0;
    }
    case ZQ_WindowEvent::Timer:
        if (viewMan) viewMan->timer();
        return native->defaultProcedure(event);
    case ZQ_WindowEvent::MouseMove:
    {
        if (mouseMoveBusy || !viewMan) return 0;
        mouseMoveBusy = true;
        viewMan->takeHeldKeys(getModifierKeys());
        bool dragging = viewMan->mouseDragWithDragDrop(point);
        constexpr uint32_t held =
            ZQ_WindowEvent::LeftButton | ZQ_WindowEvent::RightButton | ZQ_WindowEvent::MiddleButton;
        if (event.state & held)
        {
            viewMan->timer();
            if (dropTarget) dropTarget->pointerMoved(event.x, event.y, width, height);
        }
        mouseMoveBusy = false;
        if (dragging) mouseButtonBusy = false;
        return 0;
    }
    case ZQ_WindowEvent::ButtonDown:
        if (!viewMan) return native->defaultProcedure(event);
        if (mouseButtonBusy) return 0;
        mouseButtonBusy = true;
        native->setFocus();
        if (viewMan->handleMouseDown(point, getModifierKeys()))
        {
            native->setCapture();
            native->setFocus();
        }
        else
            mouseButtonBusy = false;
        return 0;
    case ZQ_WindowEvent::ButtonUp:
        if (viewMan) viewMan->handleMouseUp(point);
        native->releaseCapture();
        if (viewMan) viewMan->timer();
        mouseButtonBusy = false;
        return 0;
    case ZQ_WindowEvent::MouseWheel:
    {
        if (!viewMan) return native->defaultProcedure(event);
        native->setFocus();
        int32_t originX = 0, originY = 0;
        native->getScreenOrigin(originX, originY);
        ZQ_Point local(float(event.x - originX), float(event.y - originY));
        float direction = event.wheelDelta > 0 ? 1.0f : -1.0f;
        int32_t modifiers = getModifierKeys();
        viewMan->handleMouseWheel(local, modifiers < 0 ? 0 : modifiers, direction);
        return 0;
    }
    }
    return native->defaultProcedure(event);
}

int32_t getModifierKeys()
{
    ZQ_WindowBackend* backend = ZQ_WindowBackend::current();
    uint32_t state = backend ? backend->getModifierState() : 0;
    uint32_t secondButton =
        ZQ_WindowsWindow::areButtonsSwapped() ? ZQ_WindowEvent::LeftButton : ZQ_WindowEvent::RightButton;
    int32_t keys = 0;
    if (state & ZQ_WindowEvent::Shift) keys |= 1;
    if (state & (ZQ_WindowEvent::Super | secondButton)) keys |= 2;
    if (state & ZQ_WindowEvent::Control) keys |= 4;
    if (state & ZQ_WindowEvent::Alt) keys |= 8;
    return keys;
}
