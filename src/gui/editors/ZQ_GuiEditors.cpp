#include "gui/editors/ZQ_GuiEditors.h"

#include "gui/editors/ZQ_View_GenericStep.h"
#include "gui/editors/ZQ_View_MultiStage.h"
#include "gui/editors/ZQ_View_Multipoint.h"

namespace ZQ_GuiEditors
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_MultiStage>(),
        ZQ_kitClass<ZQ_View_GenericStep>(),
        ZQ_kitClass<ZQ_View_Multipoint>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiEditors
