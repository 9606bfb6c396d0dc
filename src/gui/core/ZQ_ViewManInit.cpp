// Building the editor: the edit-root pane with its root view, the set-up scripts in their order, the
// window fitted to the content, the message pane shown when there is no GUI, and theme switches.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ProductSite.h"
#include "foundation/ZQ_ProductSupport.h"
#include "gui/core/ZQ_MessagePaneScript.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_ViewInstanceRecord.h"
#include "gui/graphics/ZQ_EditorLimits.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <string>

namespace
{
constexpr const char* linkButtonLine =
    "CONTROL type='Button On-Off' name='link' bounds='000.00 250.00 600.00 50.00' parent='MsgPane' "
    "layerMask='ffffffff'\n";

void setLabel(ZQ_ViewControl* label, const char* text, const char* fontSize)
{
    if (!label) return;
    label->setText(text);
    label->setProperty("FontSize", 0, fontSize);
}

constexpr const char* nothingToShowMessage = "Installation Issue: the GUI script shows nothing";

// False when the root view has no child, or its content is not a pixel wide and high.
bool hasContentToShow(const ZQ_ViewControl* view)
{
    ZQ_ViewControl* first = view ? view->getFirstChildControl() : nullptr;
    if (!first) return false;
    ZQ_Rect content = first->getBounds();
    first->getEnclosingBounds(content, true);
    return content.w >= 1.0f && content.h >= 1.0f;
}
} // namespace

void ZQ_ViewMan::initialize(ZQ_Rect& bounds)
{
    const auto elapsed = [this]
    { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintState.started).count(); };
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize");
    if (ZQ_ViewInstanceRecord* record = getInstanceRecord())
    {
        ++record->users;
        ZQ_STD::logPrintf("numInstances %d", int(record->users));
    }
    registerBuiltins();
    registerViewsPreferenceListeners();
    if (getInstanceID() == 1) loadPreferences();
    createPresetList();
    applyStoredGraphicsGamma();
    applyInitialGUIScale();
    if (const auto images = pathSlots.get(pathImages))
        loadGraphicsFromFolder(*images, 0);
    else
        ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::initialize): image path not set.");
    initPaths();

    auto* pane = new ZQ_View_Pane(this, bounds);
    pane->setName("editRootControl");
    pane->setEditFlags(0);
    pane->setProperty("colours", ZQ_View_Pane::slotBackground, "none");
    addControl(pane, 0);
    if (description.hasEditor)
    {
        modes.setEditorEnabled(true);
        modes.setEditMode(true);
        setScriptPath(pathEditorSetup, "EditorSetup.txt");
        if (const auto setup = pathSlots.get(pathEditorSetup)) loadSetup(*setup, 0, nullptr);
        pane->setVisible(true, ZQ_ViewControl::allLayers, false);
        if (ZQ_ViewControl* first = pane->getFirstChildControl())
            first->setVisible(false, ZQ_ViewControl::allLayers, true);
    }
    setScriptPath(pathPreferencesMenu, "PreferencesMenu.txt");
    setScriptPath(pathInject, "Inject.txt");
    const std::string mainScript =
        std::string(description.productName, strnlen(description.productName, sizeof description.productName)) + ".txt";
    setScriptPath(pathMainScript, mainScript.c_str());
    resetRootControl();

    if (modes.isEditorEnabled())
    {
        if (const auto script = pathSlots.get(pathMainScript)) loadSetup(*script, 1, nullptr);
    }
    else
    {
        ZQ_STD::logPrintf("ZQ_ViewMan::initialize before loadSetup %f", elapsed());
        if (const auto script = pathSlots.get(pathMainScript))
            loadSetup(*script, 0, nullptr);
        else
            showNoGuiResourcesPane(noGuiResourcesMessage, false);
        if (!hasContentToShow(anchors.rootView))
        {
            // Else the host would show a black editor, or one of no size.
            ZQ_STD::logPrintf("The GUI script gives no control to show");
            showNoGuiResourcesPane(nothingToShowMessage, false);
        }
        fitWindowToContent(bounds, &bounds);
        ZQ_STD::logPrintf("ZQ_ViewMan::initialize after loadSetup %f", elapsed());
        pane->setVisible(true, ZQ_ViewControl::allLayers, false);
        clearEditableFlags(pane);
    }
    if (getInstanceCount() == 1) loadPreferences();
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize after loadPreferences %f", elapsed());

    registerViewsPreferenceListeners();
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize before collectPreferencesFromControls %f", elapsed());
    ZQ_ViewControl::Descriptions registered;
    if (root) root->registerPreferences(true, registered);
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize before ZQ_Message_ViewInitialized %f", elapsed());
    pane->broadcast(0, ZQ_Message_ViewInitialized, uiOpenCount, nullptr);
    if (viewInterface) viewInterface->sendInterComMessage("AudioMan", "COM_VIEW_INITIALIZED", "");
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize after ZQ_Message_ViewInitialized %f", elapsed());

    updateUndoButtons();
    int32_t nothing = 0;
    pane->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_ModulatorActivity, 0, &nothing);
    requestInterfaceUpdate(1);
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize after scheduleModulatorActivityUpdate %f", elapsed());
    if (getInstanceCount() == 1) armImageLoader();
    if (viewInterface) viewInterface->warnUnconnectedParameters();
    ZQ_STD::logPrintf("ZQ_ViewMan::initialize ended %f", elapsed());
    setEditMode(isEditorEnabled());
}

void ZQ_ViewMan::clearEditableFlags(ZQ_ViewControl* start)
{
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
    {
        control->setEditFlags(control->getEditFlags() & ~ZQ_ViewControl::editMode);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) clearEditableFlags(child);
        if (control->getEditFlags() & ZQ_ViewControl::editMode) ZQ_STD::logPrintf("EDITABLE: %s", control->getName());
    }
}

void ZQ_ViewMan::setScriptPath(int32_t slot, const char* fileName)
{
    const auto scripts = pathSlots.get(pathScripts);
    if (getPath(slot) || !scripts || !fileName) return;
    setPath(slot, *scripts / fileName);
}

ZQ_RootView* ZQ_ViewMan::getRootView() const
{
    return static_cast<ZQ_RootView*>(anchors.rootView);
}

void ZQ_ViewMan::forgetTreeReferences()
{
    input.activeControl = input.hoverControl = input.textControl = nullptr;
    input.hoverPoint = {-1.0f, -1.0f};
    setKeyAnchor(nullptr, 0);
    setWheelControl(nullptr, 0);
    anchors.firstSelected = nullptr;
    scriptSession.setParsePosition(nullptr, nullptr);
    anchors.messageControl = nullptr;
    input.tracking = false;
    overlays.reset();
    statusRecords.reset();
}

void ZQ_ViewMan::resetRootControl()
{
    forgetTreeReferences();
    if (ZQ_ViewControl* old = anchors.rootView)
    {
        anchors.rootView = nullptr;
        old->unlink();
        delete old;
    }
    if (!anchors.editRoot) return;
    const ZQ_Rect area = anchors.editRoot->getBounds();
    auto* fresh = new ZQ_RootView(this, {0.0f, 0.0f, area.w, area.h});
    fresh->setName("root");
    anchors.rootView = fresh;
    anchors.editRoot->addChildControl(fresh, ZQ_ViewControl::allLayers, false);
    fresh->moveToFront();
    findStatusDisplays();
}

void ZQ_ViewMan::fitWindowToContent(const ZQ_Rect& origin, ZQ_Rect* window)
{
    ZQ_ViewControl* first = anchors.rootView ? anchors.rootView->getFirstChildControl() : nullptr;
    if (!first) return;
    ZQ_Rect content = first->getBounds();
    first->getEnclosingBounds(content, true);
    // Each control is within the editor's sides, but the controls together may not be.
    constexpr float side = float(ZQ_EditorLimits::maxSide);
    if (content.w > side || content.h > side)
    {
        ZQ_STD::logPrintf("the editor's content of %.0f x %.0f is cut to %.0f a side", double(content.w),
                          double(content.h), double(side));
        content.w = std::min(content.w, side);
        content.h = std::min(content.h, side);
    }
    first->moveBy(origin.x - content.x, origin.y - content.y, true, false);
    for (ZQ_ViewControl* sized : {anchors.editRoot, anchors.rootView, root})
    {
        if (!sized) continue;
        ZQ_Rect area = sized->getBounds();
        area.w = content.w;
        area.h = content.h;
        sized->setBounds(area);
    }
    if (window)
    {
        window->w = content.w * mapping.guiScale;
        window->h = content.h * mapping.guiScale;
    }
    dirtyRegion.clear();
}

void ZQ_ViewMan::switchTheme(int32_t position)
{
    input.hoverControl = nullptr;
    input.hoverPoint = {-1.0f, -1.0f};
    setDrawingLocked(true);
    const ZQ_ThemeRecord* found = getTheme(position);
    if (!found)
    {
        setDrawingLocked(false);
        return;
    }
    // A copy: loading may add themes and move the records.
    const ZQ_ThemeRecord theme = *found;
    resetRootControl();
    const int32_t editable = modes.isEditorEnabled() ? 1 : 0;
    graphics.setCurrentPath(theme.graphicPathIndex);
    if (graphics.getCurrentPath() != 0)
        loadSetup(theme.scriptPath, editable, nullptr);
    else if (const auto scripts = pathSlots.get(pathScripts))
    {
        setPath(pathMainScript, *scripts / theme.scriptPath);
        loadSetup(*pathSlots.get(pathMainScript), editable, nullptr);
    }
    if (!modes.isEditorEnabled() && root)
    {
        fitWindowToContent(root->getBounds(), nullptr);
        if (anchors.editRoot) anchors.editRoot->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    if (anchors.editRoot)
        anchors.editRoot->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_ViewInitialized, uiOpenCount,
                            nullptr);
    const std::optional<std::filesystem::path> mainScript = getPath(pathMainScript);
    ZQ_STD::logPrintf("done loading '%s'", mainScript ? mainScript->string().c_str() : "");
    findStatusDisplays();
    rebuildTimerControlList();
    setDrawingLocked(false);
    setGUIScale(getGUIScale());
    requestInterfaceUpdate(0);
    repaintAll();
}

void ZQ_ViewMan::showNoGuiResourcesPane(const char* message, bool centre)
{
    parseSetup(messagePaneScript, int32_t(std::char_traits<char>::length(messagePaneScript)), false, "message pane");
    auto named = [this](const char* name) { return dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, name)); };
    setLabel(named("Message"), message ? message : "unspecified error", "20");

    ZQ_ViewControl* explanation = named("Message2");
    if (explanation) explanation->setText("click link below to open FAQ in web browser");
    parseSetup(linkButtonLine, int32_t(std::char_traits<char>::length(linkButtonLine)), false, "message pane");
    if (ZQ_ViewControl* link = named("link"))
    {
        const std::string address = std::string(makerSiteAddress) + helpPagePath;
        link->setText(address.c_str());
        link->setProperty("ActionID", 0, "5F6C6E6B"); // '_lnk', as scripts write it
        link->setProperty("TextSize", 0, "15");
        ZQ_STD::logPrintf("BUTTON!");
    }
    if (explanation) explanation->setProperty("FontSize", 0, "20");

    const std::string contact =
        std::string("If this persists, please contact support by e-mail: ") + supportMailAddress;
    setLabel(named("Message4"), contact.c_str(), "12");
    ZQ_ViewControl* product = named("Message3");
    setLabel(product, description.productName, "20");

    if (centre && root)
        if (ZQ_ViewControl* pane = named("MsgPane"))
            pane->moveBy((root->getBounds().w - 600.0f) / 2.0f, (root->getBounds().h - 400.0f) / 2.0f, false, false);
    anchors.messageControl = product;
}
