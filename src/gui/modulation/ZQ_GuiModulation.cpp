/*
 * Builds the table of control classes on the first call of controlClasses; registerAll hands that
 * same table on for registration.
 */
#include "gui/modulation/ZQ_GuiModulation.h"

#include "gui/modulation/ZQ_View_ModAssigner.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "gui/modulation/ZQ_View_MidiLearnPane.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"
#include "gui/modulation/ZQ_View_WireIn.h"
#include "gui/modulation/ZQ_View_WireOut.h"

namespace ZQ_GuiModulation
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    // A function static: the returned reference stays valid, and the rows are made when first
    // asked for, not among the start-up of global objects.
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_ModAssigner>(),
        {ZQ_View_MidiAssignMenu::typeName, &ZQ_View_MidiAssignMenu::create},
        {ZQ_View_MidiLearnPane::typeName, &ZQ_View_MidiLearnPane::create},
        {ZQ_View_ModulationTable::typeName, &ZQ_View_ModulationTable::create},
        ZQ_kitClass<ZQ_View_WireOut>(),
        ZQ_kitClass<ZQ_View_WireIn>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiModulation
