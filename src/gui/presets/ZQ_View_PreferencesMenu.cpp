// The preferences panel's description, properties, script records, groups and layout.
#include "gui/presets/ZQ_View_PreferencesMenu.h"

#include "audioman/ZQ_AudioMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/base/ZQ_ViewProperty.h"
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

// The properties read again as floats and as integers, stored without the table's range.
constexpr std::string_view floatNames[] = {"headerFontSize",     "gapYRow",          "gapXColumn",
                                           "scrollbarOffsetX",   "propertyNameOffsetX", "rowHeightFactor",
                                           "headerWidth",        "valueWidth",       "propertyNameWidth",
                                           "scrollSpeed",        "expandButtonSizeFactor", "scrollbarWidth",
                                           "HLUnderscoreLength", "HLUnderscoreWidth", "HLUnderscoreOffsetY"};
constexpr std::string_view integerNames[] = {"padding", "headerTextVOffset", "nameTextAlignment",
                                             "headerTextAlignment", "valueTextAlignment"};
constexpr std::string_view alignmentNames[] = {"nameTextAlignment", "headerTextAlignment", "valueTextAlignment"};
constexpr int32_t maxAlignment = 2;
constexpr float minHeaderHeight = 10.0f;
constexpr float maxHeaderHeight = 70.0f;

// Hidden whoever registers them.
constexpr const char* hiddenKeys[] = {"LayerSelector", "KeyControl", "NKS Colour Fit", "NKS Auto Map",
                                      "Auto Tag Features"};
constexpr const char* threadsKey = "Number Of Threads";
constexpr const char* iterativeKey = "Iterative Mode";

template <size_t N> bool isAmong(const std::string_view (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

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

const ZQ_ControlDescription ZQ_View_PreferencesMenu::description =
    ZQ_ControlDescription("PreferencesMenu", 430, 12, 0x1100)
        .withColours(preferencesMenuColours)
        .withGraphics(preferencesMenuGraphics)
        .withWheel();

ZQ_View_PreferencesMenu::ZQ_View_PreferencesMenu(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
}

ZQ_View_PreferencesMenu::~ZQ_View_PreferencesMenu() = default;

// ---------------------------------------------------------------------------------------------
// Properties and script records

int ZQ_View_PreferencesMenu::getProperties(ZQ_ViewProperty* properties)
{
    using P = ZQ_ViewProperty;
    int n = ZQ_FontControl::getProperties(properties);
    properties[n++] = makeViewProperty("headerWidth", P::typeFloat, &headerWidth, 1, 400, 200, 1);
    properties[n++] = makeViewProperty("headerFontSize", P::typeFloat, &headerFontSize, 10, 50, 10, 1);
    properties[n++] = makeViewProperty("headerHeight", P::typeFloat, &headerHeight, minHeaderHeight,
                                       maxHeaderHeight, 10, 1);
    properties[n++] = makeViewProperty("padding", P::typeInt, &padding, 1, 30, 1, 1);
    properties[n++] = makeViewProperty("headerTextVOffset", P::typeInt, &headerTextVOffset, -30, 30, 0, 1);
    properties[n++] = makeViewProperty("nameTextAlignment", P::typeInt, &nameTextAlignment, 0, 2, 1, 1);
    properties[n++] = makeViewProperty("headerTextAlignment", P::typeInt, &headerTextAlignment, 0, 2, 1, 1);
    properties[n++] = makeViewProperty("valueTextAlignment", P::typeInt, &valueTextAlignment, 0, 2, 1, 1);
    properties[n++] = makeViewProperty("gapYRow", P::typeFloat, &rowGap, 1, 50, 10, 1);
    properties[n++] = makeViewProperty("gapXColumn", P::typeFloat, &columnGap, 1, 100, 10, 1);
    properties[n++] = makeViewProperty("rowHeightFactor", P::typeFloat, &rowHeightFactor, 1, 10, 1.2f, 0.1f);
    properties[n++] = makeViewProperty("propertyNameOffsetX", P::typeFloat, &propertyNameOffsetX, 1, 300, 100, 1);
    properties[n++] = makeViewProperty("valueWidth", P::typeFloat, &valueWidth, 1, 300, 100, 1);
    properties[n++] = makeViewProperty("propertyNameWidth", P::typeFloat, &propertyNameWidth, 1, 300, 100, 1);
    properties[n++] = makeViewProperty("scrollbarOffsetX", P::typeFloat, &scrollbarOffsetX, 1, 100, 10, 1);
    properties[n++] = makeViewProperty("scrollbarWidth", P::typeFloat, &scrollbarWidth, 1, 100, 15, 1);
    properties[n++] = makeViewProperty("expandButtonSizeFactor", P::typeFloat, &expandButtonSizeFactor, 0.1f, 1,
                                       0.8f, 0.1f);
    properties[n++] = makeViewProperty("scrollSpeed", P::typeFloat, &scrollSpeed, 1, 100, 1, 1);
    properties[n++] = makeViewProperty("showExpandButtons", P::typeBool, &showExpandButtons, 0, 1, 0, 1);
    properties[n++] = makeViewProperty("HLUnderscoreLength", P::typeFloat, &underscoreLength, 0, 300, 0, 1);
    properties[n++] = makeViewProperty("HLUnderscoreOffsetY", P::typeFloat, &underscoreOffsetY, -50, 50, 0, 1);
    properties[n++] = makeViewProperty("HLUnderscoreWidth", P::typeFloat, &underscoreWidth, 1, 10, 2, 0.1f);
    return n;
}

void ZQ_View_PreferencesMenu::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    if (!propertyName) return;
    const std::string name = propertyName;
    const char* text = value ? value : "";
    // The value before the base read it: a text that is no finite number leaves it as it was.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const ZQ_ViewProperty* record = findViewProperty(records, getProperties(records), propertyName);
    const bool number = record && (record->type == ZQ_ViewProperty::typeFloat || record->type == ZQ_ViewProperty::typeInt);
    uint32_t before = 0; // a float's or an int32's bytes
    if (number) std::memcpy(&before, record->value, sizeof before);
    ZQ_KitControl::setProperty(propertyName, propertyId, value);
    if (setListRecord(name, text)) return;
    if (record) setNumberProperty(name, text, &before);
    layout();
    redraw();
}

void ZQ_View_PreferencesMenu::setNumberProperty(const std::string& name, const char* text, const void* before)
{
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const ZQ_ViewProperty* record = findViewProperty(records, getProperties(records), name.c_str());
    if (!record) return;
    if (isAmong(floatNames, name) || name == "headerHeight")
    {
        auto& target = *static_cast<float*>(record->value);
        if (!readFiniteFloat(text, target)) std::memcpy(&target, before, sizeof target);
        if (name == "headerHeight") target = std::clamp(target, minHeaderHeight, maxHeaderHeight);
        return;
    }
    if (isAmong(integerNames, name))
    {
        auto& target = *static_cast<int32_t*>(record->value);
        if (!readInteger(text, target)) std::memcpy(&target, before, sizeof target);
        if (isAmong(alignmentNames, name)) target = std::min(target, maxAlignment);
        return;
    }
    if (name == "showExpandButtons")
    {
        // Scripts write it as a number; the base already took "YES" and "NO".
        int32_t number = 0;
        if (readInteger(text, number)) showExpandButtons = number != 0;
    }
}

bool ZQ_View_PreferencesMenu::setListRecord(const std::string& name, const std::string& value)
{
    const bool pair = name == "AddToGroup" || name == "PreferenceDisplayName" || name == "ValueDisplayName";
    if (name == "AddToGroupIgnoreList" || name == "AddToPreferenceIgnoreList")
    {
        appendOnce(name == "AddToGroupIgnoreList" ? groupIgnoreList : preferenceIgnoreList, cutText(value, partLimit));
        return true;
    }
    if (!pair) return false;
    const size_t arrow = value.find("->");
    if (arrow == std::string::npos)
    {
        ZQ_STD::logPrintf("ZQ_View_PreferencesMenu::setProperty no delimiter '->' found, will ignore: %s",
                          value.c_str());
        return true;
    }
    const std::string left = value.substr(0, arrow);
    const std::string right = cutText(std::string_view(value).substr(arrow + 2), partLimit);
    if (name == "AddToGroup")
        addToGroup(cutText(left, partLimit), right);
    else if (name == "PreferenceDisplayName")
        setPreferenceDisplayName(cutText(left, partLimit), right);
    else
    {
        const size_t colon = left.find(':');
        if (colon == std::string::npos)
        {
            ZQ_STD::logPrintf("ZQ_View_PreferencesMenu::setProperty no delimiter ':' found, will ignore: %s",
                              value.c_str());
            return true;
        }
        setValueDisplayName(cutText(std::string_view(left).substr(0, colon), partLimit),
                            cutText(std::string_view(left).substr(colon + 1), partLimit), right);
    }
    return true;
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

void ZQ_View_PreferencesMenu::outputProperties(FILE* file)
{
    ZQ_KitControl::outputProperties(file);
    if (!file) return;
    const char* name = getName();
    const auto number = [&](const char* property, int32_t value)
    { std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='0' value='%d'", name, property, int(value)); };
    number("nameTextAlignment", nameTextAlignment);
    number("headerTextAlignment", headerTextAlignment);
    number("valueTextAlignment", valueTextAlignment);
    number("padding", padding);
    number("headerTextVOffset", headerTextVOffset);
    number("showExpandButtons", showExpandButtons ? 1 : 0);
    for (const auto& definition : groupDefinitions)
        for (const std::string& member : definition->memberNames)
            std::fprintf(file, "\nPROPERTY control='%s' name='AddToGroup' id='0' value='%s->%s'", name,
                         member.c_str(), definition->name.c_str());
    for (const DisplayName& pair : displayNames)
        std::fprintf(file, "\nPROPERTY control='%s' name='PreferenceDisplayName' id='0' value='%s->%s'", name,
                     pair.key.c_str(), pair.display.c_str());
    for (const ValueDisplayName& entry : valueDisplayNames)
        std::fprintf(file, "\nPROPERTY control='%s' name='ValueDisplayName' id='0' value='%s:%s->%s'", name,
                     entry.key.c_str(), entry.value.c_str(), entry.display.c_str());
    for (const std::string& section : groupIgnoreList)
        std::fprintf(file, "\nPROPERTY control='%s' name='AddToGroupIgnoreList' id='0' value='%s'", name,
                     section.c_str());
    for (const std::string& key : preferenceIgnoreList)
        std::fprintf(file, "\nPROPERTY control='%s' name='AddToPreferenceIgnoreList' id='0' value='%s'", name,
                     key.c_str());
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

    ZQ_PreferencesView* store = viewMan ? viewMan->getPreferencesView() : nullptr;
    for (PrefRec* entry = store ? store->persistentRecords() : nullptr; entry; entry = entry->next)
    {
        if (isInGroupIgnoreList(entry->section) || isInPreferenceIgnoreList(entry->key)) continue;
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
