#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_DropServices.h"
#include "gui/core/ZQ_ImageLoader.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/editing/ZQ_SelectionChain.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_PreferencesView.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_Dialog.h"
#include "platform/ZQ_NativeWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace
{
// Process-wide: live view managers, and the flags that catch constructions and destructions that
// overlap on different threads (they only report it).
std::atomic<int32_t> instanceCount{0};
std::atomic<bool> constructing{false};
std::atomic<bool> destructing{false};

const char* const graphicPathNames[ZQ_ViewMan::numGraphicPaths] = {
    "no path", "Shapes", "Controls", "Panes", "Animations", "Icons", "Stickers", "Other", "Stacks"};

// Removes control from a chain linked through `link`, wherever it is.
template <typename Link> void unlinkFrom(ZQ_ViewControl*& head, ZQ_ViewControl* control, Link link)
{
    for (ZQ_ViewControl** slot = &head; *slot; slot = &link(**slot))
        if (*slot == control)
        {
            *slot = link(*control);
            return;
        }
}
} // namespace

ZQ_ViewMan::ZQ_ViewMan(ZQ_View_Interface* viewInterface, void*, void* creatorContext)
    : viewInterface(viewInterface), creatorContext(creatorContext),
      imageLoader(std::make_unique<ZQ_ImageLoader>(*this))
{
    if (constructing.exchange(true)) ZQ_STD::logPrintf("ALERT: MultiThreaded UI constrcution");
    if (destructing) ZQ_STD::logPrintf("ALERT: MultiThreaded UI deconstrcution/constrcution");
    ++instanceCount;

    messageMask = ZQ_MessageMask_ViewMan;
    viewHost.setName("ViewHost");
    setHost(&viewHost);
    registrar = ZQ_View_ControlsRegistrar::getInstance();
    registerShapeTypes();

    if (viewInterface)
    {
        viewInterface->attachViewMan(this);
        requestInterfaceUpdate(0);
        if (const ZQ_ParameterInfo* info = viewInterface->findParameter("PCore", "UI_op"))
            if (const auto* value =
                    static_cast<const float*>(viewInterface->getParameterValuePtr(info->ParamID)))
            {
                uiOpenCount = int32_t(*value);
                float raised = float(uiOpenCount + 1);
                viewInterface->view_setParameter(info->ParamID, &raised);
            }
        if (const ZQ_ParameterInfo* info = viewInterface->findParameter("PCore", "updCplx"))
            tick.updateComplexIndex = info->ParamID;
    }
    ZQ_STD::logPrintf("create viewMan %d", int(reinterpret_cast<uintptr_t>(this)));
    constructing = false;
    ZQ_STD::logPrintf(viewInterface && viewInterface->getAudioMan() ? "Running View with AudioMan access."
                                                                    : "Running View w/o AudioMan.");
}

ZQ_ViewMan::~ZQ_ViewMan()
{
    if (destructing) ZQ_STD::logPrintf("ALERT: MultiThreaded UI deconstruction");
    if (tick.insideTimer) ZQ_STD::logPrintf("ALERT: UI deconstruction druing timer");
    destructing = true;
    if (constructing) ZQ_STD::logPrintf("ALERT: MultiThreaded UI constrcution/deconstruction");
    destructing = false;
    // An owner that skipped beforeDelete still gets the lists, the receivers, the tree and registries freed.
    if (!deleting) deleteBridgePresetLists();
    dropReceivers.deleteAll();
    if (!deleting) deleteTreeAndRegistries();
    clearTextInputDelegate();
    setHost(nullptr);
}

int32_t ZQ_ViewMan::getInstanceCount()
{
    return instanceCount;
}

void ZQ_ViewMan::beforeDelete()
{
    if (deleting) return;
    ZQ_STD::logPrintf("ZQ_ViewMan::beforeDelete()");
    deleteBridgePresetLists();
    deleting = true;
    imageLoader->requestStop();
    unregisterViewsPreferenceListeners();
    if (root) root->unregisterPreferences(true);
    releaseInstanceRecord();
    if (viewInterface) viewInterface->beforeViewManDelete();
    // The receivers work for this view manager: they go while it is still whole.
    dropReceivers.deleteAll();
    deleteTreeAndRegistries();
}

void ZQ_ViewMan::deleteBridgePresetLists()
{
    if (viewInterface && viewInterface->getViewMan() == this) viewInterface->deletePresetLists();
}

void ZQ_ViewMan::deleteTreeAndRegistries()
{
    flushUndoHistory();
    // The chains are dropped first, so the controls that go do not walk them one by one.
    anchors.firstTimer = anchors.firstStatusDisplay = anchors.firstSelected = nullptr;
    // Without beforeDelete, the shared preference store must still keep no listener that goes here.
    if (!deleting)
    {
        unregisterViewsPreferenceListeners();
        if (root) root->unregisterPreferences(true);
    }
    ZQ_ViewControl* tree = root;
    root = anchors.editRoot = nullptr;
    delete tree;
    // The loader addresses the graphics, which go next.
    stopImageLoader(this);
    graphics.deleteAll();
    dirtyRegion.clear();
    overlays.reset();

    if (--instanceCount == 0)
    {
        ZQ_View_ControlsRegistrar::destroyInstance();
        destroyInstanceRecords();
    }
    registrar = nullptr;
    setHost(nullptr);
}

ZQ_ControlTypeRecord* ZQ_ViewMan::getFirstControlType()
{
    return registrar ? registrar->getFirstType() : nullptr;
}

int32_t ZQ_ViewMan::getControlTypeID(ZQ_ControlFactory factory)
{
    for (const ZQ_ControlTypeRecord* record = getFirstControlType(); record; record = record->next)
        if (record->factory == factory) return record->typeId;
    return 0;
}

ZQ_ViewControl* ZQ_ViewMan::createControl(const char* typeName, const ZQ_Rect* bounds)
{
    const ZQ_ControlTypeRecord* record = registrar ? registrar->findType(typeName) : nullptr;
    if (!record || !record->factory)
    {
        ZQ_STD::logPrintf("WARNING:  NO SUCH CONTROL TYPE INFO KNOWN: %s", typeName ? typeName : "(null)");
        return nullptr;
    }
    ZQ_Rect area = bounds ? *bounds : ZQ_Rect{0.0f, 0.0f, record->defaultWidth, record->defaultHeight};
    ZQ_ViewControl* control = record->factory(this, area);
    if (!control) return nullptr;
    control->factory = record->factory;
    addControl(control, 1);
    return control;
}

void ZQ_ViewMan::addControl(ZQ_ViewControl* control, int32_t parentFlag)
{
    if (!control) return;
    control->ZQ_Object::setHost(&viewHost);
    if (parentFlag == 0)
    {
        if (!root)
        {
            root = control;
            if (!anchors.editRoot) anchors.editRoot = control;
        }
        else if (control != root)
            root->addSibling(control);
    }
    if (control->isTextControl()) input.textControl = control;
    const uint32_t flags = control->getObjectFlags();
    if (flags & ZQ_GuiObject::flagTimer) rebuildTimerControlList();
    if (flags & ZQ_GuiObject::flagStatusDisplay) findStatusDisplays();
}

void ZQ_ViewMan::addGraphic(ZQ_Graphic* graphic)
{
    if (!graphic) return;
    graphic->ZQ_Object::setHost(&viewHost);
    graphics.addGraphic(graphic);
}

void ZQ_ViewMan::addColour(ZQ_Colour* colour)
{
    if (!colour) return;
    colour->ZQ_Object::setHost(&viewHost);
    graphics.addColour(colour);
}

ZQ_Graphic* ZQ_ViewMan::findGraphic(const char* name, int32_t pathIndex)
{
    return graphics.findGraphic(name, pathIndex);
}

ZQ_Graphic* ZQ_ViewMan::findGraphicAnyPath(const char* name)
{
    if (ZQ_Graphic* found = findGraphic(name, graphics.getCurrentPath())) return found;
    return findGraphic(name, 0);
}

ZQ_Colour* ZQ_ViewMan::findColour(const char* name)
{
    return graphics.findColour(name);
}

void ZQ_ViewMan::registerValueToStringObject(ZQ_ValueToStringObject* formatter)
{
    if (!formatter || !registrar) return;
    ZQ_ValueToStringObject* first = registrar->getFirstFormatter();
    if (first && first->findValueToString(formatter->getName()))
    {
        ZQ_STD::logPrintf("warning: ValueToStringObject already registered (call will be ignored. This might "
                          "be ok, if multiple ui instances are initialized)");
        delete formatter;
        return;
    }
    registrar->appendFormatter(formatter);
}

ZQ_ValueToStringObject* ZQ_ViewMan::findValueToStringObject(const char* name)
{
    ZQ_ValueToStringObject* first = registrar ? registrar->getFirstFormatter() : nullptr;
    if (ZQ_ValueToStringObject* found = first ? first->findValueToString(name) : nullptr) return found;
    ZQ_STD::logPrintf("WARNING: NO SUCH VALUE TO STRING OBJECT KNOWN: %s", name ? name : "(null)");
    return nullptr;
}

int32_t ZQ_ViewMan::findGraphicPath(const char* name) const
{
    if (!name) return 0;
    for (int32_t i = 0; i < numGraphicPaths; ++i)
        if (std::strcmp(graphicPathNames[i], name) == 0) return i;
    return 0;
}

const char* ZQ_ViewMan::getGraphicPathName(int32_t index) const
{
    return index >= 0 && index < numGraphicPaths ? graphicPathNames[index] : graphicPathNames[0];
}

NamedValueList* ZQ_ViewMan::findNamedValueList(const char* listName)
{
    // The product's name stands for its instance record's.
    return ::findNamedValueList(listName ? listName : "", description.productName);
}

void ZQ_ViewMan::addTheme(const std::filesystem::path& scriptPath, const char* name, int32_t graphicPath,
                          bool editorSetup)
{
    themes.add(scriptPath, name, graphicPath, editorSetup);
}

const ZQ_ThemeRecord* ZQ_ViewMan::getTheme(int32_t position) const
{
    return themes.get(position);
}

const ZQ_ThemeRecord* ZQ_ViewMan::findTheme(const char* name) const
{
    return themes.find(name);
}

const ZQ_ThemeRecord* ZQ_ViewMan::findCurrentTheme() const
{
    return themes.findByScript(scriptSession.getCurrentScript());
}

FILE* ZQ_ViewMan::openFile(int32_t slot, bool write)
{
    std::optional<std::filesystem::path> path = getPath(slot);
    if (!path)
    {
        ZQ_STD::logPrintf("ERROR(ZQ_ViewMan::openFile): path(%d) not defined.", int(slot));
        return nullptr;
    }
    ZQ_STD::logPrintf("(ZQ_ViewMan::openFile) path is '%s'.", path->string().c_str());
    return std::fopen(path->c_str(), write ? "wb+" : "rb");
}

void ZQ_ViewMan::setPath(int32_t slot, const std::filesystem::path& path)
{
    pathSlots.set(slot, path);
}

void ZQ_ViewMan::clearPath(int32_t slot)
{
    pathSlots.clear(slot);
}

std::optional<std::filesystem::path> ZQ_ViewMan::getPath(int32_t slot) const
{
    return pathSlots.get(slot);
}

void ZQ_ViewMan::createFolder(const std::filesystem::path& base, const char* folderName, int32_t slot)
{
    const std::string name = folderName ? folderName : "";
    const std::filesystem::path folder = name.empty() ? base : base / name;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
    {
        if (!std::filesystem::create_directories(folder, error) || error)
        {
            ZQ_STD::logPrintf("ERROR: could not create %s folder at %s\n", name.c_str(),
                              folder.string().c_str());
            clearPath(slot);
            return;
        }
        ZQ_STD::logPrintf("created %s folder at %s\n", name.c_str(), folder.string().c_str());
    }
    setPath(slot, folder);
}

void ZQ_ViewMan::setTextInputDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder)
{
    textInput.setDelegate(holder);
}

void ZQ_ViewMan::clearTextInputDelegate()
{
    textInput.clearDelegate();
}

void ZQ_ViewMan::setKeyAnchor(ZQ_ViewControl* control, int32_t direction)
{
    input.keyAnchor = control;
    input.keyDirection = direction;
}

void ZQ_ViewMan::setWheelControl(ZQ_ViewControl* control, int32_t countdown)
{
    input.wheelControl = control;
    input.wheelCountdown = countdown;
}

bool ZQ_ViewMan::hasMultipleSelection() const
{
    return anchors.firstSelected && anchors.firstSelected->getNextSelected();
}

bool ZQ_ViewMan::isConstructionHistory() const
{
    return !hasMultipleSelection() && modes.isConstructionHistory();
}

void ZQ_ViewMan::rebuildTimerControlList()
{
    tick.timerListRebuildRequested = false;
    anchors.firstTimer = ZQ_ViewControl::collectTimerControls(root);
}

void ZQ_ViewMan::findStatusDisplays()
{
    anchors.firstStatusDisplay = ZQ_ViewControl::collectStatusDisplays(root);
}

void ZQ_ViewMan::forgetControl(ZQ_ViewControl* control)
{
    if (menuTable.isOpen() && control && control == menuTable.getClient())
    {
        // Nothing of the menu may reach it: the shown menu ends with neither an owner nor a tree.
        menuTable.detach();
        cancelMenu();
    }
    input.forget(control);
    for (ZQ_ViewControl** reference : {&root, &anchors.editRoot})
        if (*reference == control) *reference = nullptr;
    scriptSession.forget(control);
    textInput.forget(control);
    menuTable.forget(control);
    // An overlay that goes must not be painted any more.
    removeOverlayControl(control);
    // Nor may an undo record act on it.
    undoHistory.forget(control);
    ZQ_SelectionChain::remove(anchors.firstSelected, control);
    unlinkFrom(anchors.firstTimer, control, [](ZQ_ViewControl& c) -> ZQ_ViewControl*& { return c.nextTimer; });
    unlinkFrom(anchors.firstStatusDisplay, control,
               [](ZQ_ViewControl& c) -> ZQ_ViewControl*& { return c.nextStatusDisplay; });
    if (anchors.rootView == control) anchors.rootView = nullptr;
    if (anchors.messageControl == control) anchors.messageControl = nullptr;
}

void ZQ_ViewMan::storePreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                                 bool writeFile)
{
    putPreference(section, key, value, id, type, writeFile, true);
}

bool ZQ_ViewMan::isMidiLearnSelected(int32_t parameter) const
{
    return midiLearnSelection.contains(parameter);
}

MidiAssignMap& ZQ_ViewMan::getMidiAssignMap()
{
    // The product's preference view holds the map the assign file is read into.
    if (ZQ_PreferencesView* view = getPreferencesView())
    {
        if (!view->midiAssignMap) view->midiAssignMap = new MidiAssignMap;
        return *view->midiAssignMap;
    }
    if (!midiAssignMap) midiAssignMap = std::make_unique<MidiAssignMap>();
    return *midiAssignMap;
}

ZQ_Object* ZQ_ViewMan::getRootObject()
{
    return root;
}

ZQ_IViewControl* ZQ_ViewMan::findControl(const char* name)
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, name));
}

void ZQ_ViewMan::requestInterfaceUpdate(int32_t flag)
{
    // A forced update stays forced until the timer serves it.
    tick.interfaceUpdateRequested = true;
    if (flag) tick.interfaceUpdateArgument = 1;
}

void ZQ_ViewMan::animateGraphics(float value)
{
    if (ZQ_Graphic* first = graphics.getFirstGraphic()) first->setValue(value);
}

void ZQ_ViewMan::clearMidiLearnSelection()
{
    midiLearnSelection.clear();
}

void ZQ_ViewMan::timer()
{
    if (deleting) return;
    if (tick.absolutelyNoDrawing)
    {
        ZQ_STD::logPrintf("absolutelyNoDrawing");
        return;
    }
    if (tick.insideTimer) return;
    if (!viewInterface || !viewInterface->isConnected())
    {
        ZQ_STD::logPrintf("Timer call when Interface is disconnected");
        return;
    }
    if (tick.parameterRefreshPending)
    {
        tick.parameterRefreshPending = false;
        viewInterface->refreshAllParameters();
    }
    stepPendingPreset();
    viewInterface->pollInterComMessages();
    serveMessageBoxes();
    // The answers of the system's boxes and pickers asked without waiting.
    ZQ_Dialog::deliverAnswers();
    pushComplexParameter();
    tick.insideTimer = true;
    if (tick.timedSetupTheme >= 0)
    {
        const int32_t theme = tick.timedSetupTheme;
        switchTheme(theme);
        tick.timedSetupTheme = -1;
    }
    if (tick.interfaceUpdateRequested)
    {
        const bool force = tick.interfaceUpdateArgument != 0;
        tick.interfaceUpdateRequested = false;
        tick.interfaceUpdateArgument = 0;
        viewInterface->updateModulatorUsage(force);
    }
    endWheelGestureWhenDue();
    if (tick.timerListRebuildRequested) rebuildTimerControlList();
    clients.runTimerClients();
    ZQ_ViewControl::runTimers(anchors.firstTimer);
    runLayoutClients();
    drawRect(nullptr);
    tick.insideTimer = true;
    // The scale is applied once more on the fifth tick.
    if (tick.scaleReapplyCountdown > 0 && --tick.scaleReapplyCountdown == 0) setGUIScale(mapping.guiScale);
    serveImageLoader();
    if (imageLoader->takeRepaint()) repaintAll();
    if (tick.repaintCountdown > 0 && --tick.repaintCountdown == 1)
    {
        tick.repaintCountdown = 0;
        redraw();
    }
    tick.insideTimer = false;
}

void ZQ_ViewMan::redraw()
{
    ZQ_Rect bounds = getEditRootBounds();
    present(0, 0, int32_t(std::ceil(bounds.w)), int32_t(std::ceil(bounds.h)));
}

ZQ_Rect ZQ_ViewMan::getEditRootBounds()
{
    return anchors.editRoot ? anchors.editRoot->getBounds() : ZQ_Rect{};
}

void ZQ_ViewMan::present(int32_t x, int32_t y, int32_t width, int32_t height)
{
    ZQ_Context* context = getDrawingContext();
    if (!platformWindow || !context || !context->getPixels()) return;
    platformWindow->present(context->getPixels(), context->getStride(), context->getHeight(), x, y, width,
                            height);
}

ZQ_Point ZQ_ViewMan::windowToEditor(ZQ_Point point)
{
    if (mapping.guiScale == 1.0f || mapping.guiScale <= 0.0f) return point;
    return ZQ_Point(point.x / mapping.guiScale, point.y / mapping.guiScale);
}
