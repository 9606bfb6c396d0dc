// The wire menu (the selector's values, the weights and transparencies of every wire, MIDI learn) and
// the edit menu's "Create WireSource clones".
#include "gui/modulation/ZQ_View_WireIn.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/NamedValueList.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireOut.h"

#include <string>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t typeReference = 5;
} // namespace

void ZQ_View_WireIn::showWireMenu(ZQ_Point point)
{
    if (!viewMan) return;
    viewMan->beginMenu(this, point, 0);
    const int32_t current = buildSourceMenuItems();
    addSeparator(*viewMan, 0);
    for (int32_t i = 0; i < WireSettings::numWeights; ++i)
        viewMan->addMenuItem(0, code(commandWeight + i, commandControlSpecific), WireSettings::weightNames[i],
                             nullptr, checkable(i == WireSettings::weight()), nullptr);
    addSeparator(*viewMan, 0);
    for (int32_t i = 0; i < WireSettings::numTransparencies; ++i)
        viewMan->addMenuItem(0, code(commandTransparency + i, commandControlSpecific),
                             WireSettings::transparencyNames[i], nullptr,
                             checkable(i == WireSettings::transparency()), nullptr);
    addSeparator(*viewMan, 0);
    buildMidiLearnMenu(0);
    viewMan->showMenu(current, 0);
}

int32_t ZQ_View_WireIn::buildSourceMenuItems()
{
    WireSettings::drag().lastMenuWireIn = this;
    if (!viewMan || !ports[portWire].parameter) return 0;
    if (maxValue - minValue >= maxPlainSourceItems && !namedValueList) return 0;
    int32_t current = 0;
    auto add = [&](int32_t v, const char* text)
    {
        const int32_t entry = viewMan->addMenuItem(0, code(v - minValue, commandSource), text ? text : "", nullptr,
                                                   checkable(v == value), nullptr);
        if (v == value) current = entry;
    };
    if (!namedValueList)
        for (int32_t v = minValue; v <= maxValue; ++v)
            add(v, valueName(v));
    else
        for (const NamedValueListEntry& entry : namedValueList->getEntries())
            if (entry.label == "-")
                addSeparator(*viewMan, 0);
            else
                add(entry.label == "default" ? defaultValue : entry.value, entry.label.c_str());
    return current;
}

void ZQ_View_WireIn::chooseOption(void (*set)(int32_t), const char* key, const char* const* names, int32_t count,
                                  int32_t index)
{
    set(index);
    if (index < count) storePreference(key, names[index]);
}

bool ZQ_View_WireIn::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        if (entry->value != commandClones) return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
        createSourceClones();
        return true;
    }
    const int32_t kind = commandOf(entry->value);
    const int32_t n = indexOf(entry->value);
    if (menuType == 0 && kind == commandSource)
    {
        const ZQ_ParameterInfo* parameter = ports[portWire].parameter;
        int32_t v = n + (parameter && parameter->type == ZQ_PARAM_INTEGER ? minValue : 0);
        if (parameter && parameter->type == typeReference && n == 65535) v = -1;
        if (v != value) setWireParameter(float(v), true);
        return true;
    }
    if (menuType == 0 && kind == commandControlSpecific)
    {
        const bool weight = n >= commandWeight && n < commandWeight + 10;
        const bool transparency = n >= commandTransparency && n < commandTransparency + 10;
        if (!weight && !transparency) return true;
        if (weight)
            chooseOption(WireSettings::setWeight, "WireWeight", WireSettings::weightNames, WireSettings::numWeights,
                         n - commandWeight);
        else
            chooseOption(WireSettings::setTransparency, "WireTransparency", WireSettings::transparencyNames,
                         WireSettings::numTransparencies, n - commandTransparency);
        broadcast(int32_t(flagControl), ZQ_Message_WirePreferencesChanged, n, nullptr);
        if (transparency && isNaturalAndSequenced()) queueWirePaintJob();
        invalidateWirePath();
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_WireIn::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_KitControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    if (source) viewMan->addMenuItem(0, commandClones, "Create WireSource clones", nullptr, 0, nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_WireIn::createSourceClones()
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!source || !root) return;
    for (const std::string& text : valueNames)
    {
        const std::string name = ZQ_View_WireOut::namePrefix + text;
        if (findNamedNode(root, name.c_str())) continue;
        if (ZQ_ViewControl* made = source->clone(false, nullptr, 0.0f, 0.0f))
        {
            made->setName(name.c_str());
            made->setLabelText(text.c_str());
        }
    }
}
