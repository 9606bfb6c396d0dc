#include "gui/controls/ZQ_GuiControls.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_Header.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/controls/ZQ_View_TextInput.h"
#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_GuiControls
{
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        {"Label", &ZQ_View_Label::create},
        {"TextInput", &ZQ_View_TextInput::create},
        {"Header", &ZQ_View_Header::create},
    };
    return classes;
}

void registerAll()
{
    for (const ControlClass& row : controlClasses())
        if (!ZQ_ViewMan::registerControlClass(row.typeName, row.factory))
            ZQ_STD::logPrintf("control class of an unknown type not registered: %s", row.typeName);
}
} // namespace ZQ_GuiControls
