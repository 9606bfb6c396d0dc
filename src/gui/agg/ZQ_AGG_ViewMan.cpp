// Construction and teardown, the screen context, the guarded timer with its delayed full redraw, the
// clipboard, the screen rectangle and the preset announcement.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/base/ZQ_Font.h"
#include "gui/controls/ZQ_GuiControls.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/displays/ZQ_GuiDisplays.h"
#include "gui/editors/ZQ_GuiEditors.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/modulation/ZQ_GuiModulation.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"

ZQ_AGG_ViewMan::ZQ_AGG_ViewMan(ZQ_View_Interface* viewInterface, int32_t, void* host, uintptr_t parentWindow)
    : ZQ_ViewMan(viewInterface, nullptr, host), screenContext(std::make_unique<ZQ_AGG_Context>()),
      parentWindow(parentWindow)
{
    // Before the first editor's set-up registers the built-in types with their factories.
    ZQ_GuiControls::registerAll();
    ZQ_GuiEditors::registerAll();
    ZQ_GuiDisplays::registerAll();
    ZQ_GuiModulation::registerAll();
}

ZQ_AGG_ViewMan::~ZQ_AGG_ViewMan()
{
    ZQ_STD::logPrintf("ZQ_AGG_ViewMan::~ZQ_AGG_ViewMan()");
    dropShownMenu();
    stopImageLoader(this);
    // A window that outlives this view manager must not call it any more.
    if (editorWindow) editorWindow->detachViewMan();
    editorWindow = nullptr;
    dropTarget = nullptr;
    setPlatformWindow(nullptr);
}

void ZQ_AGG_ViewMan::beforeDelete()
{
    if (dropTarget)
    {
        if (ZQ_NativeWindow* window = getPlatformWindow()) window->setDropTarget(nullptr);
        dropTarget = nullptr;
    }
    ZQ_ViewMan::beforeDelete();
}

void ZQ_AGG_ViewMan::initialize(ZQ_Rect& bounds)
{
    ZQ_ViewMan::initialize(bounds);
    windowRect = bounds;
    prepareScreenContext();
}

void ZQ_AGG_ViewMan::registerBuiltins()
{
    ZQ_ViewMan::registerBuiltins();
    ZQ_GuiControls::registerOwnTypes();
}

void ZQ_AGG_ViewMan::prepareScreenContext()
{
    screenContext->setBounds(windowRect);
    if (std::optional<std::filesystem::path> fonts = getPath(pathFonts))
        ZQ_AGG_Context::setFontFolder(*fonts);
}

void ZQ_AGG_ViewMan::timer()
{
    if (inTimer) return;
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& flag) : flag(flag) { flag = true; }
        ~Guard() { flag = false; }
    } guard(inTimer);
    serveShownMenu();
    // The timer clients are served by the base timer below: serving them here too would call every
    // client twice a tick.
    if (fullRedrawCountdown != 0 && --fullRedrawCountdown == 1) repaintAll();
    ZQ_ViewMan::timer();
}

void ZQ_AGG_ViewMan::announcePresetFolder()
{
    ZQ_ViewControl* display = getFirstStatusDisplay();
    ZQ_View_Interface* bridge = getViewInterface();
    ZQ_IPresetList* presets = display && bridge ? bridge->findPresetList("Presets") : nullptr;
    if (!presets) return;
    sendPresetName(*display, this, presets->getCurrentPresetName());
}

ZQ_Context* ZQ_AGG_ViewMan::getDrawingContext()
{
    return screenContext.get();
}

ZQ_Context* ZQ_AGG_ViewMan::createContext(int32_t width, int32_t height)
{
    return new ZQ_AGG_Context(width, height);
}

ZQ_AGG_Graphic* ZQ_AGG_ViewMan::createGraphic(const std::filesystem::path& path, const char* name,
                                              int32_t themeIndex)
{
    return new ZQ_AGG_Graphic(this, path, name, themeIndex);
}

int32_t ZQ_AGG_ViewMan::copyTextToClipboard(const char* text)
{
    ZQ_NativeWindow* window = getPlatformWindow();
    if (!window) return 0;
    ZQ_ClipboardData data;
    data.text = text ? text : "";
    window->setClipboard(data, false);
    return 1;
}

std::string ZQ_AGG_ViewMan::getClipboardText()
{
    ZQ_NativeWindow* window = getPlatformWindow();
    if (!window) return {};
    std::optional<ZQ_ClipboardData> data = window->getClipboard(false, ZQ_Clipboard::pasteTimeoutMs);
    return data && data->text ? *data->text : std::string();
}

ZQ_Rect ZQ_AGG_ViewMan::getScreenRect()
{
    ZQ_WindowBackend* backend = ZQ_WindowBackend::current();
    ZQ_ScreenArea area;
    if (!backend || !backend->getWorkArea(parentWindow, area)) return {};
    return {float(area.x), float(area.y), float(area.width), float(area.height)};
}

void ZQ_AGG_ViewMan::setPlatformWindow(ZQ_NativeWindow* window)
{
    // A menu over a window that goes would point at it.
    if (window != screenContext->getWindow()) dropShownMenu();
    ZQ_ViewMan::setPlatformWindow(window);
    screenContext->setWindow(window);
}

void ZQ_AGG_ViewMan::setEditorWindow(ZQ_WindowsWindow* window)
{
    editorWindow = window;
    dropTarget = window ? window->getDropTarget() : nullptr;
}
