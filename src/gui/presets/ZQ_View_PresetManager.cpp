// The preset manager view's description, properties, list, tree messages, scrolling and timer.
#include "gui/presets/ZQ_View_PresetManager.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/PresetListKey.h"
#include "gui/presets/TextCut.h"
#include "platform/ZQ_Clock.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace
{
constexpr int32_t managerTextTypes[] = {ZQ_PARAM_TEXT};
constexpr ZQ_PortDefinition presetManagerPorts[] = {{0, "MPreset", 1, managerTextTypes}};
constexpr char presetManagerColours[6][32] = {"PresetManagerBackground", "Text", "HiliteBack", "HiliteText", "ScrollBorder",
                                     "ScrollBar"};
constexpr char presetManagerGraphics[1][32] = {"PresetManagerBackground"};
constexpr int64_t autoScrollPeriod = 100'000'000; // nanoseconds
} // namespace

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_PresetManager::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_PresetManager::rowIndent>("row intend per level", 0, 99, 16, 1),
    ZQ_Property::record<&ZQ_View_PresetManager::textDistance>("text distance to icon", 0, 99, 12, 1),
    ZQ_Property::include(resizeProperties<ZQ_View_PresetManager>),
    ZQ_Property::line<&ZQ_View_PresetManager::readLabelText, &ZQ_View_PresetManager::writeLabelText>(
        "labeltext", Place::withControl),
    ZQ_Property::number<&ZQ_View_PresetManager::textAlignment>("labelTextAlignment", Place::withControl, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetManager::textVAlignment>("labelTextVAlignment", Place::withControl, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetManager::textSize>("labelTextSize", Place::withControl, "%.2f").libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetManager::textVOffset>("labelTextVOffset", Place::withControl, "%.2f")
        .libraryScan(),
};

const ZQ_ControlDescription ZQ_View_PresetManager::description =
    ZQ_ControlDescription("PresetManager", 200, 200)
        .withPorts(presetManagerPorts)
        .withColours(presetManagerColours)
        .withGraphics(presetManagerGraphics)
        .withProperties(propertyRows)
        .withTimer()
        .withWheel();

ZQ_View_PresetManager::ZQ_View_PresetManager(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds), labelText(getName())
{
    if (!colours[colourText] && viewMan) colours[colourText] = viewMan->findColour("black");
}

ZQ_View_PresetManager::~ZQ_View_PresetManager() = default;

char* ZQ_View_PresetManager::textBuffer()
{
    // One for every preset manager view: only one text input runs at a time.
    static char buffer[bufferSize] = {};
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Properties and the label text

void ZQ_View_PresetManager::readLabelText(const ZQ_PropertyLine& line)
{
    labelText = cutAtCharacter(line.value ? line.value : "", labelLimit);
}

void ZQ_View_PresetManager::writeLabelText(ZQ_PropertyWriter& out) const
{
    out.line("labeltext", 0, labelText.c_str());
}

void ZQ_View_PresetManager::setLabelText(const std::string& text)
{
    labelText = cutAtCharacter(text, labelLimit);
    redraw();
}

void ZQ_View_PresetManager::setLabelTextSize(float size)
{
    textSize = size;
    redraw();
}

void ZQ_View_PresetManager::setLabelTextAlignment(int32_t alignment)
{
    textAlignment = alignment;
    redraw();
}

void ZQ_View_PresetManager::setLabelTextVAlignment(int32_t alignment)
{
    textVAlignment = alignment;
    redraw();
}

void ZQ_View_PresetManager::setLabelTextVOffset(float offset)
{
    textVOffset = offset;
    redraw();
}

ZQ_ViewControl* ZQ_View_PresetManager::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    ZQ_ViewControl* made = ZQ_KitControl::clone(siblingsToo, newParent, dx, dy);
    if (auto* copy = dynamic_cast<ZQ_View_PresetManager*>(made))
    {
        copy->setLabelTextSize(textSize);
        copy->setLabelTextAlignment(textAlignment);
        copy->setLabelTextVAlignment(textVAlignment);
        copy->setLabelTextVOffset(textVOffset);
    }
    return made;
}

// ---------------------------------------------------------------------------------------------
// The list

void ZQ_View_PresetManager::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (port == 0 && parameter && bridge)
    {
        domainName = parameter->name;
        if (bridge->findPresetList(domainName.c_str()))
            ZQ_STD::logPrintf("ERROR: Module '%s' got connected again with ModulePresetList in PresetManager",
                              domainName.c_str());
        else
            bridge->createPresetList(domainName.c_str(), presetListShortName(parameter->key).c_str(), PresetListModule,
                                     uint32_t(uint64_t(std::max(parameter->maxValue, 0.0f))));
        attachPresetList();
    }
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_PresetManager::attachDomain(const std::string& domain, bool inBrowser)
{
    domainName = domain;
    attachPresetList();
    redraw();
    if (!inBrowser) return;
    embedded = true;
    setResizeTypeV(flexible);
}

void ZQ_View_PresetManager::attachPresetList()
{
    if (domainName.empty()) return;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    list = bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList(domainName.c_str())) : nullptr;
    if (list && !list->isDatabaseReadable()) announcementPending = true;
}

bool ZQ_View_PresetManager::isReadable() const
{
    return list && (!list->getDatabase() || list->isDatabaseReadable());
}

void ZQ_View_PresetManager::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    const bool before = isVisible();
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    if (isVisible() == before) return;
    if (domainName.empty()) domainName = "Presets";
    attachPresetList();
    if (list) list->databaseRescanned(nullptr, true);
}

std::vector<PresetFolderRow> ZQ_View_PresetManager::fetchRows() const
{
    return list ? list->collectFolderRows(false) : std::vector<PresetFolderRow>{};
}

int32_t ZQ_View_PresetManager::computeVisibleRows()
{
    visibleRows = int32_t(bounds.h * 0.0625f);
    return visibleRows;
}

PresetFolder* ZQ_View_PresetManager::findByPath(const std::optional<BrowserPath>& path) const
{
    if (!path || !list || !list->getRootFolder()) return nullptr;
    return list->getRootFolder()->findFolderByPath(*path, false);
}

void ZQ_View_PresetManager::forgetFolders()
{
    pressedPath.reset();
    contextPath.reset();
    dropTargetPath.reset();
}

void ZQ_View_PresetManager::broadcastFromRoot(int32_t message)
{
    ZQ_Object* root = viewMan ? viewMan->getRootObject() : nullptr;
    if (root && root->getHost())
        root->getHost()->broadcast(this, 0, message, 0, const_cast<char*>(domainName.c_str()));
}

// ---------------------------------------------------------------------------------------------
// Rows and scrolling

PresetFolderRow ZQ_View_PresetManager::rowAt(ZQ_Point point)
{
    computeVisibleRows();
    if (!list) return {nullptr, -1};
    const int32_t index = firstRow + int32_t((point.y - bounds.y) / rowHeight);
    const std::vector<PresetFolderRow> rows = fetchRows();
    if (point.y < bounds.y || index < 0 || index >= int32_t(rows.size())) return {nullptr, -1};
    return rows[size_t(index)];
}

PresetFolder* ZQ_View_PresetManager::folderAt(ZQ_Point point)
{
    return rowAt(point).folder;
}

void ZQ_View_PresetManager::scrollToCurrentFolder()
{
    if (!list) return;
    const std::vector<PresetFolderRow> rows = fetchRows();
    rowCount = int32_t(rows.size());
    PresetFolder* current = list->getCurrentFolder();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [current](const PresetFolderRow& row) { return row.folder == current; });
    if (!current || found == rows.end()) return;
    const auto index = int32_t(found - rows.begin());
    if (index < firstRow)
        firstRow = index;
    else if (index >= firstRow + computeVisibleRows())
        firstRow = index - visibleRows + 1;
}

void ZQ_View_PresetManager::mouseWheel(int32_t amount, int32_t)
{
    firstRow -= amount;
    if (amount < 0 && rowCount - firstRow < visibleRows) firstRow = rowCount - visibleRows;
    firstRow = std::max(firstRow, 0);
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Tree messages

void ZQ_View_PresetManager::add(ZQ_Tree* node)
{
    childrenChanged = true;
    ZQ_KitControl::add(node);
}

void ZQ_View_PresetManager::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    const auto isOwnDomain = [&] { return data && domainName == static_cast<const char*>(data); };
    switch (message)
    {
    case ZQ_Message_TextInputDone:
        textInputEnded(reinterpret_cast<intptr_t>(data), param != 0);
        return;
    case ZQ_Message_DisplayRootChanged:
        // The list rebuilt its tree: the folders marked here are gone.
        forgetFolders();
        redraw();
        break;
    case ZQ_Message_CurrentFolderChanged:
        redraw();
        break;
    case ZQ_Message_ModulePresetsChanged:
        if (list && data && presetDomainFromModuleName(list->getModuleName()) == static_cast<const char*>(data))
        {
            forgetFolders();
            list->databaseRescanned(nullptr, true);
        }
        break;
    case ZQ_Message_ViewInitialized:
        attachPresetList();
        scrollToCurrentFolder();
        break;
    case ZQ_Message_PresetFolderUp:
    {
        if (!isOwnDomain()) return;
        PresetFolder* displayRoot = list ? list->getDisplayRootFolder() : nullptr;
        if (displayRoot && !displayRoot->isRoot()) list->setDisplayRootFolder(displayRoot->getParent());
        break;
    }
    case ZQ_Message_PresetFolderClear:
        if (!isOwnDomain()) return;
        if (list) list->setDisplayRootFolder(list->getRootFolder());
        break;
    case ZQ_Message_SaveFolderShown:
        if (!list) return;
        scrollToCurrentFolder();
        redraw();
        break;
    case ZQ_Message_DatabaseReady:
        forgetFolders();
        if (!list) return;
        if (!childrenChanged) scrollToCurrentFolder();
        redraw();
        break;
    default:
        break;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

// ---------------------------------------------------------------------------------------------
// Timer

void ZQ_View_PresetManager::timer()
{
    const int64_t now = ZQ_Clock::getNanoseconds();
    if (autoScroll != 0 && now - timestamp > autoScrollPeriod)
    {
        timestamp = now;
        const int32_t last = std::max(rowCount - visibleRows, 0);
        const int32_t next = autoScroll == 1 ? std::max(firstRow - 1, 0) : std::min(firstRow + 1, last);
        if (next != firstRow)
        {
            firstRow = next;
            redraw();
        }
    }
    if (announcementPending && list && list->isDatabaseReadable())
    {
        announcementPending = false;
        for (const int32_t message :
             {ZQ_Message_DisplayRootChanged, ZQ_Message_DatabaseWillChange, ZQ_Message_PresetChanged})
            broadcastFromRoot(message);
    }
    else if (list && list->folderListRefreshRequested)
        list->rescanPresets();
    if (list && !mouseHeld && list->refreshFolderRows(isVisible())) redraw();
    setTimerActive(true);
}
