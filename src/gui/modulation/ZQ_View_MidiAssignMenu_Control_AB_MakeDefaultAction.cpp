/*
 * Stores the controllers now set for "CtrlA" and "CtrlB" as audio preferences, saving the option
 * text rather than the number. executeAction looks up both parameters, and controllerOption turns
 * each value into its entry of the controller menu list.
 */
#include "gui/modulation/ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewMan.h"
#include "params/ZQ_MidiControllerNames.h"

namespace
{
// The option text of the parameter's current controller, or null outside the list.
const char* controllerOption(ZQ_View_Interface& bridge, const ZQ_ParameterInfo& parameter)
{
    const std::vector<ZQ_NameSlot>& options = midiControllerMenuList();
    // The value is cut to a whole number and used as an index, so 2.7 picks entry 2. The range
    // test comes before the list access.
    const auto index = int32_t(bridge.getParameterValue(parameter.ParamID, false));
    return index >= 0 && size_t(index) < options.size() ? options[size_t(index)].text : nullptr;
}
} // namespace

void ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction(View_ButtonActionClient*)
{
    ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction:executeAction");
    ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu::saveCurrentControlAB_asDefault()");
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    // Both parameters are looked up before anything is stored, so a missing one leaves both
    // preferences untouched.
    const ZQ_ParameterInfo* controlA = bridge->findParameter("PCore", "CtrlA");
    if (!controlA)
    {
        ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction, !controlA");
        return;
    }
    const ZQ_ParameterInfo* controlB = bridge->findParameter("PCore", "CtrlB");
    if (!controlB)
    {
        ZQ_STD::logPrintf("ZQ_View_MidiAssignMenu_Control_AB_MakeDefaultAction::executeAction, !controlB");
        return;
    }
    const char* keys[2] = {"Control A Default", "Control B Default"};
    const ZQ_ParameterInfo* parameters[2] = {controlA, controlB};
    // Keys and parameters pair up by position. A value outside the list skips only its own
    // preference.
    for (int32_t i = 0; i < 2; ++i)
        if (const char* option = controllerOption(*bridge, *parameters[i]))
            viewMan->getPreferences().storePreference("AudioPrefs", keys[i], option, 0, 3, true);
}
