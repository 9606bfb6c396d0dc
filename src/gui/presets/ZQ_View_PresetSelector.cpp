// The preset selector's description, properties, list, tree messages, scrolling and edit-mode menu.
#include "gui/presets/ZQ_View_PresetSelector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/PresetListKey.h"
#include "params/ZQ_PreferenceDescription.h"
#include "presets/browser/ModulePresetList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
constexpr int32_t selectorTextTypes[] = {ZQ_PARAM_TEXT};
constexpr ZQ_PortDefinition presetSelectorPorts[] = {{0, "Preset", 1, selectorTextTypes}};
constexpr ZQ_PortDefinition listenerDefinitions[] = {{0, "Listener", 0, nullptr}};
constexpr char presetSelectorColours[14][32] = {"PresetSelectorBackground",
                                      "Text",
                                      "HiliteBack",
                                      "HiliteText",
                                      "ScrollBorder",
                                      "ScrollBar",
                                      "FavText",
                                      "FavHiliteText",
                                      "FavBack",
                                      "FavHiliteBack",
                                      "JunkText",
                                      "JunkHiliteText",
                                      "JunkBack",
                                      "JunkHiliteBack"};
constexpr char presetSelectorGraphics[10][32] = {"PresetSelectorBackground", "JunkIcon", "FavIcon1", "FavIcon2", "FavIcon3",
                                       "FavIcon4", "FavIcon5", "FavIcon6", "FavIcon7", "FavIcon8"};
constexpr char scrollTypeNames[4][ZQ_ViewProperty::nameSize] = {"vertical", "horizontal", "auto", ""};

// The edit-mode menu's column entries: (n << 16) | 5.
constexpr int32_t columnsCommand = 5;
constexpr int32_t forwardedCommand = 7;
constexpr int32_t forwardMask = 0x1000;

constexpr const char* wheelSection = "All";
constexpr const char* wheelKey = "Scroll Horizontal";
constexpr char wheelOptions[2][ZQ_PreferenceDescription::textSize] = {"standard", "inverted"};

int32_t ceilDiv(int32_t numerator, int32_t denominator)
{
    return denominator > 0 ? (numerator + denominator - 1) / denominator : 0;
}
} // namespace

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_PresetSelector::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_PresetSelector::readLabelText, &ZQ_View_PresetSelector::writeLabelText>(
        "labeltext", Place::withControl),
    ZQ_Property::number<&ZQ_View_PresetSelector::textAlignment>("mLabelTextAlignment", Place::withControl, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetSelector::textVAlignment>("mLabelTextVAlignment", Place::withControl, "%d")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetSelector::textSize>("mLabelTextSize", Place::withControl, "%.2f")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetSelector::textVOffset>("mLabelTextVOffset", Place::withControl, "%.2f")
        .libraryScan(),
    ZQ_Property::number<&ZQ_View_PresetSelector::columns>("Columns", Place::withControl, "%d")
        .withId(1)
        .published(1, maxColumns, 1, 1)
        .readBy<&ZQ_View_PresetSelector::readColumns>(),
    ZQ_Property::record<&ZQ_View_PresetSelector::scrollType>("ScrollType", 0, 2, 0, 1, scrollTypeNames)
        .readBy<&ZQ_View_PresetSelector::readScrollType>()
        .writtenBy<&ZQ_View_PresetSelector::writeScrollType>(Place::withControl),
    ZQ_Property::include(resizeProperties<ZQ_View_PresetSelector>),
};

const ZQ_ControlDescription ZQ_View_PresetSelector::description =
    ZQ_ControlDescription("PresetSelector", 400, 400)
        .withPorts(presetSelectorPorts)
        .withListeners(listenerDefinitions)
        .withColours(presetSelectorColours)
        .withGraphics(presetSelectorGraphics)
        .withProperties(propertyRows)
        .withWheel();

ZQ_View_PresetSelector::ZQ_View_PresetSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds), labelText(getName())
{
    if (!colours[colourText] && viewMan) colours[colourText] = viewMan->findColour("black");
}

ZQ_View_PresetSelector::~ZQ_View_PresetSelector() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void ZQ_View_PresetSelector::readLabelText(const ZQ_PropertyLine& line)
{
    labelText = line.value ? line.value : "";
}

void ZQ_View_PresetSelector::writeLabelText(ZQ_PropertyWriter& out) const
{
    out.line("labeltext", 0, labelText.c_str());
}

void ZQ_View_PresetSelector::readColumns(const ZQ_PropertyLine& line)
{
    if (line.value) std::sscanf(line.value, "%d", &columns);
    columns = std::clamp(columns, 1, maxColumns);
}

void ZQ_View_PresetSelector::readScrollType(const ZQ_PropertyLine& line)
{
    for (int32_t type = scrollVertical; type <= scrollAuto; ++type)
        if (line.value && std::string_view(line.value) == scrollTypeNames[type]) scrollType = type;
}

void ZQ_View_PresetSelector::writeScrollType(ZQ_PropertyWriter& out) const
{
    const bool named = scrollType >= scrollVertical && scrollType <= scrollAuto;
    out.line("ScrollType", 1, scrollTypeNames[named ? scrollType : scrollVertical]);
}

void ZQ_View_PresetSelector::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_KitControl::setProperty(propertyName, propertyId, value);
    if (propertyName) applyOrientation();
}

void ZQ_View_PresetSelector::applyOrientation()
{
    if (scrollType == scrollAuto)
        orientation = columns == 1 ? vertical : horizontal;
    else
        orientation = scrollType == scrollHorizontal ? horizontal : vertical;
}

void ZQ_View_PresetSelector::setColumns(int32_t count)
{
    columns = std::clamp(count, 1, maxColumns);
    applyOrientation();
    redraw();
}

ZQ_ViewControl* ZQ_View_PresetSelector::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    ZQ_ViewControl* made = ZQ_KitControl::clone(siblingsToo, newParent, dx, dy);
    if (auto* copy = dynamic_cast<ZQ_View_PresetSelector*>(made))
    {
        copy->textSize = textSize;
        copy->textAlignment = textAlignment;
        copy->textVAlignment = textVAlignment;
        copy->textVOffset = textVOffset;
        copy->redraw();
    }
    return made;
}

void ZQ_View_PresetSelector::getPreferenceDescriptions(Descriptions& list)
{
    static const ZQ_PreferenceDescription wheel = []
    {
        ZQ_PreferenceDescription made{};
        std::snprintf(made.section, sizeof made.section, "%s", wheelSection);
        std::snprintf(made.key, sizeof made.key, "%s", wheelKey);
        std::snprintf(made.defaultValue, sizeof made.defaultValue, "%s", wheelOptions[0]);
        made.scope = ZQ_PreferenceDescription::scopeAllViews;
        made.flag = 1;
        made.options = wheelOptions;
        made.optionCount = 2;
        return made;
    }();
    if (orientation == horizontal) list.push_back(&wheel);
}

// ---------------------------------------------------------------------------------------------
// The list

void ZQ_View_PresetSelector::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (port == 0 && parameter && bridge)
    {
        domainName = parameter->name;
        bridge->createPresetList(domainName.c_str(), presetListShortName(parameter->key).c_str(), PresetListModule,
                                 uint32_t(uint64_t(std::max(parameter->maxValue, 0.0f))));
        list = dynamic_cast<ModulePresetList*>(bridge->findPresetList(domainName.c_str()));
    }
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_PresetSelector::linkSaver(LinkedSaver* saver, const std::string& domain)
{
    domainName = domain;
    linkedSaver = saver;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    list = bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList(domainName.c_str())) : nullptr;
    redraw();
}

int32_t ZQ_View_PresetSelector::itemCount() const
{
    return list ? int32_t(list->getItems().size()) : 0;
}

bool ZQ_View_PresetSelector::isReadable() const
{
    return list && (!list->getDatabase() || list->isDatabaseReadable());
}

int32_t ZQ_View_PresetSelector::fittingRows() const
{
    return int32_t(bounds.h * 0.0625f);
}

int32_t ZQ_View_PresetSelector::columnStride(bool lessAutoRow) const
{
    const int32_t fit = fittingRows() - (lessAutoRow && scrollType == scrollAuto ? 1 : 0);
    return std::max(ceilDiv(itemCount(), columns), fit);
}

int32_t ZQ_View_PresetSelector::computeVisibleRows()
{
    visibleRows = fittingRows();
    if (visibleRows != 0 &&
        (scrollType == scrollAuto || (scrollType == scrollHorizontal && visibleRows * columns < itemCount())))
        --visibleRows;
    return visibleRows;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

bool ZQ_View_PresetSelector::isIndexShown(int32_t index) const
{
    if (orientation == horizontal)
        return index >= first * visibleRows && index <= (first + columns) * visibleRows - 1;
    // A row of the column-major layout: every column shows the same rows.
    const int32_t row = index % std::max(columnStride(true), 1);
    return row >= first && row < first + visibleRows;
}

void ZQ_View_PresetSelector::scrollToIndex(int32_t index)
{
    if (visibleRows == 0) return;
    if (orientation == horizontal)
    {
        if (!isIndexShown(index)) first = index / visibleRows;
        return;
    }
    const int32_t row = index % std::max(columnStride(true), 1);
    if (row >= first + visibleRows) first = row - visibleRows + 1;
    if (row < first) first = row;
}

void ZQ_View_PresetSelector::makeCurrentPresetVisible()
{
    if (!list) return;
    const int32_t index = list->findCurrentPreset().index;
    if (index < 0)
        ZQ_STD::logPrintf("makeCurrentPresetVisible failed. name: %s%s (%s:%d)", list->getCurrentPresetName(),
                          list->getCurrentSuffix(), __FILE__, __LINE__);
    else
        scrollToIndex(index);
    redraw();
}

void ZQ_View_PresetSelector::makeItemVisible(const Path& file)
{
    if (!list) return;
    if (const int32_t index = list->findPresetItemIndex(file).index; index >= 0) scrollToIndex(index);
    redraw();
}

void ZQ_View_PresetSelector::pullFirstIntoRange()
{
    if (visibleRows == 0) return;
    const int32_t n = itemCount();
    if (orientation == horizontal)
    {
        if (visibleRows * (first + columns) >= n) first = std::max(n / visibleRows - columns + 1, 0);
        return;
    }
    const int32_t columnRows = ceilDiv(n, columns);
    const int32_t fit = fittingRows() - (scrollType == scrollAuto ? 1 : 0);
    if (columnRows < fit)
        first = 0;
    else if (columnRows < first + visibleRows - 1)
        first = columnRows - fit;
}

// ---------------------------------------------------------------------------------------------
// Tree messages

void ZQ_View_PresetSelector::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    const auto isOwnDomain = [&] { return data && list && domainName == static_cast<const char*>(data); };
    switch (message)
    {
    case ZQ_Message_LayerChanged:
    {
        auto* ancestor = dynamic_cast<ZQ_ViewControl*>(sender);
        ZQ_ViewControl* parent = getParentControl();
        while (parent && parent != ancestor)
            parent = parent->getParentControl();
        if (!parent) return;
        if (param != lastVisibility) lastVisibility = param;
        break;
    }
    case ZQ_Message_TextInputDone:
        // A cancelled input leaves the old name, which the buffer may hold cut short.
        if (data == reinterpret_cast<void*>(intptr_t(1)) && param == 0) finishRename();
        return;
    case ZQ_Message_PresetChanged:
    case ZQ_Message_DatabaseWillChange:
        if (!isOwnDomain()) break;
        if (param != 0)
            makeCurrentPresetVisible();
        else
            pullFirstIntoRange();
        redraw();
        return;
    case ZQ_Message_DisplayRootChanged:
    case ZQ_Message_DatabaseWriting:
        redraw();
        break;
    case ZQ_Message_ViewInitialized:
        if (!list)
            if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr)
                list = dynamic_cast<ModulePresetList*>(bridge->findPresetList(domainName.c_str()));
        redraw();
        break;
    case ZQ_Message_PresetSelectionChanged:
        if (list && data == static_cast<void*>(list) && list->getSelection().size() == 1)
            makeCurrentPresetVisible();
        break;
    default:
        break;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

// ---------------------------------------------------------------------------------------------
// Edit-mode menu

bool ZQ_View_PresetSelector::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    static const char* const entries[] = {"1 Column", "2 Cols", "3 Cols", "4 Cols"};
    for (int32_t n = 1; n <= 4; ++n)
        viewMan->addMenuItem(0, (n << 16) | columnsCommand, entries[n - 1], nullptr,
                             ZQ_Menu::flagCheckable | (n == columns ? ZQ_Menu::flagChecked : 0u), nullptr);
    ZQ_KitControl::buildEditMenu(point, false);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_PresetSelector::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                         const ZQ_MenuEntry* entry)
{
    if (menuFile)
    {
        menuFile.reset();
        redraw();
    }
    if (chosen == 0) return true;
    const int32_t kind = entry ? entry->value & 0xFFFF : 0;
    const int32_t n = entry ? entry->value >> 16 : 0;
    if (menuType == ZQ_ViewMan::editMenuType && kind == columnsCommand && n >= 1 && n <= 4)
    {
        setColumns(n);
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    }
    if (menuType == ZQ_ViewMan::editMenuType && (kind == columnsCommand || kind == forwardedCommand))
    {
        broadcast(forwardMask, ZQ_Message_CallBack, entry->value, const_cast<ZQ_MenuEntry*>(entry));
        return true;
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
