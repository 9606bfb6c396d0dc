#include "gui/controls/ZQ_GuiControls.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_ColourView.h"
#include "gui/controls/ZQ_View_ShapeView.h"
#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_GuiControls
{
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        {"ColourView", &ZQ_View_ColourView::create},
        {"ShapeEditView", &ZQ_View_ShapeView::create},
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
