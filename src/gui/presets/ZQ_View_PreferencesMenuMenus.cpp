// The preferences panel's value menus: the options of the pressed preference, and the choice stored
// through the view manager, with the keys that take more than storing (gamma, UI size, skin, wires).
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferenceOptionTexts.h"

#include <cstring>

namespace
{
constexpr uint32_t flagCheckable = 0x20000;
constexpr uint32_t flagChecked = 0x40000;

using ZQ_STD::same;

const char* optionOf(const PrefRec& entry, int32_t index)
{
    return entry.optionTexts + size_t(index) * PrefRec::textSize;
}
} // namespace

bool ZQ_View_PreferencesMenu::showValueMenu(ZQ_Point point, PrefRec& entry, int32_t modifiers)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    editedEntry = &entry;
    int32_t current = 0;
    for (int32_t i = 0; i < entry.optionCount; ++i)
        if (std::strncmp(optionOf(entry, i), entry.value, PrefRec::textSize) == 0) current = i;
    for (int32_t i = 0; i < entry.optionCount; ++i)
    {
        const char* option = optionOf(entry, i);
        const char* display = findValueDisplayName(entry.key, option);
        viewMan->addMenuItem(0, valueMenuCommand, display ? display : option, nullptr,
                             flagCheckable | (i == current ? flagChecked : 0u), const_cast<char*>(option));
    }
    return viewMan->showMenu(0, modifiers);
}

bool ZQ_View_PreferencesMenu::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType != 0 || (entry->value & 0xFFFF) != valueCommand)
    {
        const bool result = ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
        if (viewMan && viewMan->isEditMode())
        {
            layout();
            redraw();
        }
        return result;
    }
    if ((entry->value >> 16) != 1) return true;
    if (!editedEntry || editedEntry->optionCount <= 0 || !editedEntry->optionTexts || !entry->userData)
    {
        ZQ_STD::logPrintf("ERROR!! Well, currentEditPref should not be null at this point..");
        return true;
    }
    return chooseValue(*editedEntry, static_cast<const char*>(entry->userData));
}

bool ZQ_View_PreferencesMenu::chooseValue(PrefRec& entry, const char* chosen)
{
    if (!viewMan) return true;
    if (same(entry.key, "Graphics Gamma"))
    {
        for (int32_t i = 0; i < entry.optionCount; ++i)
            if (same(optionOf(entry, i), chosen)) viewMan->setGraphicsGamma(i);
        return false;
    }
    if (same(entry.key, "DefaultUISize"))
    {
        const ZQ_PreferenceOptionList& sizes = ZQ_PreferenceOptionTexts::userInterfaceSize;
        for (int32_t i = 0; i < sizes.count && i < ZQ_ViewMan::numGUIScaleSteps; ++i)
            if (same(sizes.texts[i], chosen)) viewMan->setGUIScale(ZQ_ViewMan::getGUIScaleStep(i));
    }
    if (same(entry.key, "DefaultSkin") && chooseSkin(entry, chosen)) return false;
    viewMan->storePreference(entry.section, entry.key, chosen, entry.id, entry.type, true);
    if (same(entry.key, "WireTransparency") || same(entry.key, "WireWeight"))
        if (ZQ_ViewControl* root = viewMan->getRootControl())
            // The wire views read "WireWeight" and "WireTransparency" again.
            root->broadcast(int32_t(flagControl), ZQ_Message_WirePreferencesChanged, 0, nullptr);
    viewMan->repaintAll();
    return false;
}

bool ZQ_View_PreferencesMenu::chooseSkin(PrefRec& entry, const char* chosen)
{
    for (int32_t i = 0; const ZQ_ThemeRecord* theme = viewMan->getTheme(i); ++i)
    {
        if (theme->name != chosen) continue;
        viewMan->keepThemeInState(*theme);
        viewMan->startTimedSetup(i);
        // The switch on the timer applies the theme; listeners must not switch it a second time.
        viewMan->setPreference(entry.section, entry.key, chosen, entry.id, entry.type, true);
        return true;
    }
    return false;
}
