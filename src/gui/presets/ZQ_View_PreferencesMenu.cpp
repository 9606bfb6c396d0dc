// The preferences panel's description, properties, script records, groups and layout.
#include "gui/presets/ZQ_View_PreferencesMenu.h"

#include "audioman/ZQ_AudioMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewMan.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_PreferencesView.h"
#include "presets/browser/ModulePresetList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace
{
constexpr char preferencesMenuColours[10][32] = {"Background",      "Border",           "Text",
                                      "BackgroundScrollPane", "BorderScrollPane", "ScrollbarBG",
                                      "ScrollbarHandle", "HeaderTextColour", "HeaderColour",
                                      "PropertyNameColour"};
constexpr char preferencesMenuGraphics[3][32] = {"ScrollUp", "ScrollDown", "Expand"};

constexpr int32_t maxAlignment = 2;
constexpr float minHeaderHeight = 10.0f;
constexpr float maxHeaderHeight = 70.0f;

// Hidden whoever registers them.
constexpr const char* hiddenKeys[] = {"LayerSelector", "KeyControl", "NKS Colour Fit", "NKS Auto Map",
                                      "Auto Tag Features"};
constexpr const char* threadsKey = "Number Of Threads";
constexpr const char* iterativeKey = "Iterative Mode";

// The text cut to at most limit bytes, never inside a character.
std::string cutText(std::string_view text, size_t limit)
{
    if (text.size() <= limit) return std::string(text);
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string(text.substr(0, length));
}

// Whether the text starts as a number does ("-", digits, "." or ","): "nan" and "inf" do not.
bool startsAsNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-') ++text;
    if (*text == '.' || *text == ',') ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

bool readFiniteFloat(const char* text, float& value)
{
    float read = 0.0f;
    if (!startsAsNumber(text) || ZQ_STD::SScanf(text, "%f", &read) != 1 || !std::isfinite(read)) return false;
    value = read;
    return true;
}

bool readInteger(const char* text, int32_t& value)
{
    int32_t read = 0;
    if (!startsAsNumber(text) || ZQ_STD::SScanf(text, "%d", &read) != 1) return false;
    value = read;
    return true;
}

// "left->right" of a list line, the right part cut to the part limit; logged and false without "->".
bool splitAtArrow(const ZQ_PropertyLine& line, std::string& left, std::string& right)
{
    const std::string_view value = line.value ? line.value : "";
    const size_t arrow = value.find("->");
    if (arrow == std::string_view::npos)
    {
        ZQ_STD::logPrintf("ZQ_View_PreferencesMenu::setProperty no delimiter '->' found, will ignore: %s",
                          std::string(value).c_str());
        return false;
    }
    left = value.substr(0, arrow);
    right = cutText(value.substr(arrow + 2), ZQ_View_PreferencesMenu::partLimit);
    return true;
}

// The lines that only gather names leave the layout as it is.
bool isListLine(std::string_view name)
{
    return name == "AddToGroup" || name == "PreferenceDisplayName" || name == "ValueDisplayName" ||
           name == "AddToGroupIgnoreList" || name == "AddToPreferenceIgnoreList";
}

void appendOnce(std::vector<std::string>& list, std::string_view text)
{
    if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

bool hasOptions(const PrefRec& entry)
{
    return entry.optionCount > 0 && entry.optionTexts;
}

const char* sortName(const PrefRec* entry)
{
    return entry->displayName ? entry->displayName : entry->key;
}
} // namespace

float ZQ_View_PreferencesMenu::headerHeight = 15.0f;
float ZQ_View_PreferencesMenu::rowGap = 5.0f;
float ZQ_View_PreferencesMenu::columnGap = 10.0f;
float ZQ_View_PreferencesMenu::rowHeight = 1.2f * 9.0f + 5.0f;

ZQ_View_PreferencesMenu::ZQ_View_PreferencesMenu(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
}

ZQ_View_PreferencesMenu::~ZQ_View_PreferencesMenu() = default;

// ---------------------------------------------------------------------------------------------
// Properties and script records

using Place = ZQ_Property::Place;
using Menu = ZQ_View_PreferencesMenu;

const ZQ_PropertyRow ZQ_View_PreferencesMenu::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&Menu::headerWidth>("headerWidth", 1, 400, 200, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::headerFontSize>("headerFontSize", 10, 50, 10, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::headerHeight>("headerHeight", minHeaderHeight, maxHeaderHeight, 10, 1)
        .readBy<&Menu::readHeaderHeight>(),
    ZQ_Property::record<&Menu::padding>("padding", 1, 30, 1, 1).readBy<&Menu::readFiniteNumber>().leftToItsLines(),
    ZQ_Property::record<&Menu::headerTextVOffset>("headerTextVOffset", -30, 30, 0, 1)
        .readBy<&Menu::readFiniteNumber>()
        .leftToItsLines(),
    ZQ_Property::record<&Menu::nameTextAlignment>("nameTextAlignment", 0, 2, 1, 1).readBy<&Menu::readAlignment>()
        .leftToItsLines(),
    ZQ_Property::record<&Menu::headerTextAlignment>("headerTextAlignment", 0, 2, 1, 1).readBy<&Menu::readAlignment>()
        .leftToItsLines(),
    ZQ_Property::record<&Menu::valueTextAlignment>("valueTextAlignment", 0, 2, 1, 1).readBy<&Menu::readAlignment>()
        .leftToItsLines(),
    ZQ_Property::record<&Menu::rowGap>("gapYRow", 1, 50, 10, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::columnGap>("gapXColumn", 1, 100, 10, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::rowHeightFactor>("rowHeightFactor", 1, 10, 1.2f, 0.1f).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::propertyNameOffsetX>("propertyNameOffsetX", 1, 300, 100, 1)
        .readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::valueWidth>("valueWidth", 1, 300, 100, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::propertyNameWidth>("propertyNameWidth", 1, 300, 100, 1)
        .readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::scrollbarOffsetX>("scrollbarOffsetX", 1, 100, 10, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::scrollbarWidth>("scrollbarWidth", 1, 100, 15, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::expandButtonSizeFactor>("expandButtonSizeFactor", 0.1f, 1, 0.8f, 0.1f)
        .readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::scrollSpeed>("scrollSpeed", 1, 100, 1, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::showExpandButtons>("showExpandButtons", 0, 1, 0, 1)
        .readBy<&Menu::readShowExpandButtons>()
        .leftToItsLines(),
    ZQ_Property::record<&Menu::underscoreLength>("HLUnderscoreLength", 0, 300, 0, 1).readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::underscoreOffsetY>("HLUnderscoreOffsetY", -50, 50, 0, 1)
        .readBy<&Menu::readFiniteNumber>(),
    ZQ_Property::record<&Menu::underscoreWidth>("HLUnderscoreWidth", 1, 10, 2, 0.1f).readBy<&Menu::readFiniteNumber>(),
    // The lines of the numbers above that are left to them, after the records.
    ZQ_Property::number<&Menu::nameTextAlignment>("nameTextAlignment", Place::afterRecords, "%d").writtenOnly(),
    ZQ_Property::number<&Menu::headerTextAlignment>("headerTextAlignment", Place::afterRecords, "%d").writtenOnly(),
    ZQ_Property::number<&Menu::valueTextAlignment>("valueTextAlignment", Place::afterRecords, "%d").writtenOnly(),
    ZQ_Property::number<&Menu::padding>("padding", Place::afterRecords, "%d").writtenOnly(),
    ZQ_Property::number<&Menu::headerTextVOffset>("headerTextVOffset", Place::afterRecords, "%d").writtenOnly(),
    ZQ_Property::line<nullptr, &Menu::writeShowExpandButtons>("showExpandButtons", Place::afterRecords),
    ZQ_Property::line<&Menu::readGroupMember, &Menu::writeGroupMembers>("AddToGroup", Place::afterRecords),
    ZQ_Property::line<&Menu::readPreferenceDisplayName, &Menu::writePreferenceDisplayNames>("PreferenceDisplayName",
                                                                                           Place::afterRecords),
    ZQ_Property::line<&Menu::readValueDisplayName, &Menu::writeValueDisplayNames>("ValueDisplayName",
                                                                                 Place::afterRecords),
    ZQ_Property::line<&Menu::readGroupIgnored, &Menu::writeGroupsIgnored>("AddToGroupIgnoreList", Place::afterRecords),
    ZQ_Property::line<&Menu::readPreferenceIgnored, &Menu::writePreferencesIgnored>("AddToPreferenceIgnoreList",
                                                                                   Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_PreferencesMenu::description =
    ZQ_ControlDescription("PreferencesMenu", 430, 12, 0x1100)
        .withColours(preferencesMenuColours)
        .withGraphics(preferencesMenuGraphics)
        .withProperties(propertyRows)
        .withWheel();

void ZQ_View_PreferencesMenu::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_KitControl::setProperty(propertyName, propertyId, value);
    if (!propertyName || isListLine(propertyName)) return;
    layout();
    redraw();
}

void ZQ_View_PreferencesMenu::readFiniteNumber(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    const char* text = line.value ? line.value : "";
    if (row.type == ZQ_ViewProperty::typeFloat)
        readFiniteFloat(text, *static_cast<float*>(row.field(*this)));
    else
        readInteger(text, *static_cast<int32_t*>(row.field(*this)));
}

void ZQ_View_PreferencesMenu::readHeaderHeight(const ZQ_PropertyLine& line)
{
    readFiniteFloat(line.value ? line.value : "", headerHeight);
    headerHeight = std::clamp(headerHeight, minHeaderHeight, maxHeaderHeight);
}

void ZQ_View_PreferencesMenu::readAlignment(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    auto& target = *static_cast<int32_t*>(row.field(*this));
    readInteger(line.value ? line.value : "", target);
    target = std::min(target, maxAlignment);
}

void ZQ_View_PreferencesMenu::readShowExpandButtons(const ZQ_PropertyLine& line)
{
    const char* text = line.value ? line.value : "";
    showExpandButtons = std::strcmp(text, "YES") == 0;
    int32_t number = 0;
    if (readInteger(text, number)) showExpandButtons = number != 0;
}

void ZQ_View_PreferencesMenu::writeShowExpandButtons(ZQ_PropertyWriter& out) const
{
    out.number("showExpandButtons", 0, "%d", showExpandButtons ? 1 : 0);
}

void ZQ_View_PreferencesMenu::readGroupMember(const ZQ_PropertyLine& line)
{
    std::string member, group;
    if (splitAtArrow(line, member, group)) addToGroup(cutText(member, partLimit), group);
}

void ZQ_View_PreferencesMenu::writeGroupMembers(ZQ_PropertyWriter& out) const
{
    for (const auto& definition : groupDefinitions)
        for (const std::string& member : definition->memberNames)
            out.line("AddToGroup", 0, (member + "->" + definition->name).c_str());
}

void ZQ_View_PreferencesMenu::readPreferenceDisplayName(const ZQ_PropertyLine& line)
{
    std::string key, display;
    if (splitAtArrow(line, key, display)) setPreferenceDisplayName(cutText(key, partLimit), display);
}

void ZQ_View_PreferencesMenu::writePreferenceDisplayNames(ZQ_PropertyWriter& out) const
{
    for (const DisplayName& pair : displayNames)
        out.line("PreferenceDisplayName", 0, (pair.key + "->" + pair.display).c_str());
}

void ZQ_View_PreferencesMenu::readValueDisplayName(const ZQ_PropertyLine& line)
{
    std::string left, display;
    if (!splitAtArrow(line, left, display)) return;
    const size_t colon = left.find(':');
    if (colon == std::string::npos)
    {
        ZQ_STD::logPrintf("ZQ_View_PreferencesMenu::setProperty no delimiter ':' found, will ignore: %s",
                          line.value ? line.value : "");
        return;
    }
    setValueDisplayName(cutText(std::string_view(left).substr(0, colon), partLimit),
                        cutText(std::string_view(left).substr(colon + 1), partLimit), display);
}

void ZQ_View_PreferencesMenu::writeValueDisplayNames(ZQ_PropertyWriter& out) const
{
    for (const ValueDisplayName& entry : valueDisplayNames)
        out.line("ValueDisplayName", 0, (entry.key + ":" + entry.value + "->" + entry.display).c_str());
}

void ZQ_View_PreferencesMenu::readGroupIgnored(const ZQ_PropertyLine& line)
{
    appendOnce(groupIgnoreList, cutText(line.value ? line.value : "", partLimit));
}

void ZQ_View_PreferencesMenu::writeGroupsIgnored(ZQ_PropertyWriter& out) const
{
    for (const std::string& section : groupIgnoreList)
        out.line("AddToGroupIgnoreList", 0, section.c_str());
}

void ZQ_View_PreferencesMenu::readPreferenceIgnored(const ZQ_PropertyLine& line)
{
    appendOnce(preferenceIgnoreList, cutText(line.value ? line.value : "", partLimit));
}

void ZQ_View_PreferencesMenu::writePreferencesIgnored(ZQ_PropertyWriter& out) const
{
    for (const std::string& key : preferenceIgnoreList)
        out.line("AddToPreferenceIgnoreList", 0, key.c_str());
}

void ZQ_View_PreferencesMenu::addToGroup(const std::string& member, const std::string& group)
{
    auto found = std::find_if(groupDefinitions.begin(), groupDefinitions.end(),
                              [&](const auto& definition) { return definition->name == group; });
    if (found == groupDefinitions.end())
    {
        groupDefinitions.push_back(std::make_unique<PreferencesMenuGroup>());
        groupDefinitions.back()->name = group;
        found = std::prev(groupDefinitions.end());
    }
    (*found)->memberNames.push_back(member);
}

void ZQ_View_PreferencesMenu::setPreferenceDisplayName(const std::string& key, const std::string& display)
{
    const std::string shown = cutText(display, nameLimit);
    for (DisplayName& pair : displayNames)
        if (pair.key == key)
        {
            pair.display = shown;
            return;
        }
    displayNames.push_back({cutText(key, nameLimit), shown});
}

void ZQ_View_PreferencesMenu::setValueDisplayName(const std::string& key, const std::string& value,
                                                  const std::string& display)
{
    const std::string shown = cutText(display, nameLimit);
    for (ValueDisplayName& entry : valueDisplayNames)
        if (entry.key == key && entry.value == value)
        {
            entry.display = shown;
            return;
        }
    valueDisplayNames.push_back({cutText(key, nameLimit), cutText(value, nameLimit), shown});
}

const char* ZQ_View_PreferencesMenu::findValueDisplayName(const char* key, const char* value) const
{
    const char* forAll = nullptr;
    const char* own = nullptr;
    for (const ValueDisplayName& entry : valueDisplayNames)
    {
        if (entry.value != value) continue;
        if (entry.key == "All") forAll = entry.display.c_str();
        if (entry.key == key) own = entry.display.c_str();
    }
    return own ? own : forAll;
}

bool ZQ_View_PreferencesMenu::isInGroupIgnoreList(const std::string& section) const
{
    return std::find(groupIgnoreList.begin(), groupIgnoreList.end(), section) != groupIgnoreList.end();
}

bool ZQ_View_PreferencesMenu::isInPreferenceIgnoreList(const char* key) const
{
    return key && std::find(preferenceIgnoreList.begin(), preferenceIgnoreList.end(), key) != preferenceIgnoreList.end();
}

// ---------------------------------------------------------------------------------------------
// Groups, visibility and layout

void ZQ_View_PreferencesMenu::rebuildGroups()
{
    groups.clear();
    for (const auto& definition : groupDefinitions)
    {
        groups.push_back(std::make_unique<PreferencesMenuGroup>());
        groups.back()->name = definition->name;
        groups.back()->memberNames = definition->memberNames;
    }
    for (const char* key : hiddenKeys)
        appendOnce(preferenceIgnoreList, key);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_AudioMan* audioMan = bridge ? bridge->getAudioMan() : nullptr;
    if (audioMan && audioMan->hasTaskRequest()) appendOnce(preferenceIgnoreList, threadsKey);
    appendOnce(preferenceIgnoreList, iterativeKey);
    for (const ZQ_PreferenceDescription* option : ModulePresetList::listPresetBrowserOptionEntries())
        if (option) appendOnce(preferenceIgnoreList, option->key);

    // The browser offers every option of its own elsewhere: none of them is this panel's, also those not
    // in the list above, which the store may hold without their values.
    std::vector<const ZQ_PreferenceDescription*> browserOptions;
    ModulePresetList::appendPresetBrowserOptionEntries(browserOptions);
    const auto isBrowserOption = [&browserOptions](const char* key)
    {
        return std::any_of(browserOptions.begin(), browserOptions.end(),
                           [key](const ZQ_PreferenceDescription* option)
                           { return option && key && std::strcmp(option->key, key) == 0; });
    };

    ZQ_PreferencesView* store = viewMan ? viewMan->getPreferencesView() : nullptr;
    for (PrefRec* entry = store ? store->persistentRecords() : nullptr; entry; entry = entry->next)
    {
        if (isInGroupIgnoreList(entry->section) || isInPreferenceIgnoreList(entry->key) ||
            isBrowserOption(entry->key))
            continue;
        if (!hasOptions(*entry))
        {
            ZQ_STD::logPrintf("preference %s for control %s will not be shown in menu because there are no values "
                              "defined",
                              entry->key, entry->section);
            continue;
        }
        for (const DisplayName& pair : displayNames)
            if (pair.key == entry->key) store->setDisplayName(entry, pair.display.c_str());
        bool placed = false;
        for (const auto& group : groups)
            if (std::find(group->memberNames.begin(), group->memberNames.end(), entry->section) !=
                group->memberNames.end())
            {
                group->entries.push_back(entry);
                placed = true;
            }
        if (placed) continue;
        groups.push_back(std::make_unique<PreferencesMenuGroup>());
        groups.back()->name = cutText(entry->section, nameLimit);
        groups.back()->memberNames.emplace_back(entry->section);
        groups.back()->entries.push_back(entry);
    }
    for (const auto& group : groups)
        std::sort(group->entries.begin(), group->entries.end(),
                  [](const PrefRec* a, const PrefRec* b) { return std::strcmp(sortName(a), sortName(b)) < 0; });
}

void ZQ_View_PreferencesMenu::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    if (show)
    {
        rebuildGroups();
        layout();
    }
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, show, viewMan);
    redrawPanel();
}

void ZQ_View_PreferencesMenu::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_TextInputDone)
    {
        redrawPanel();
        return;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_PreferencesMenu::layout()
{
    bounds.w = std::max(100.0f, 2.0f * float(padding) + scrollbarWidth + headerWidth + scrollbarOffsetX);
    controlHeight = bounds.h;
    paneRect = {bounds.x + float(padding), bounds.y + 1.0f, headerWidth, controlHeight - 2.0f};
    rowHeight = rowHeightFactor * fontSize + rowGap;
    trackTop = 1.2f * scrollbarWidth;
    trackHeight = controlHeight - 2.4f * scrollbarWidth;
    downButtonTop = controlHeight - scrollbarWidth;
}

int32_t ZQ_View_PreferencesMenu::getContentHeight() const
{
    int32_t height = int32_t(rowGap);
    for (const auto& group : groups)
    {
        height += int32_t(headerHeight + rowGap);
        if (group->expanded) height += int32_t(float(group->entries.size()) * rowHeight);
        height += int32_t(rowGap / 2.0f);
    }
    return height;
}

void ZQ_View_PreferencesMenu::clampScroll()
{
    if (scrollOffset > 0.0f) scrollOffset = 0.0f;
    const float lowest = -std::max(0.0f, float(getContentHeight()) - paneRect.h);
    if (scrollOffset < lowest) scrollOffset = lowest;
}

ZQ_Rect ZQ_View_PreferencesMenu::absolute(const ZQ_Rect& relative) const
{
    return {bounds.x + relative.x, bounds.y + relative.y, relative.w, relative.h};
}
