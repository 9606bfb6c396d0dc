#include "gui/displays/ZQ_GuiDisplays.h"

#include "gui/displays/ZQ_View_DataGraph.h"
#include "gui/displays/ZQ_View_EQ6_View.h"
#include "gui/displays/ZQ_View_EQView.h"
#include "gui/displays/ZQ_View_GenericEQ_View.h"
#include "gui/displays/ZQ_View_MultiDataGraph.h"
#include "gui/displays/ZQ_View_MultiOrder.h"
#include "gui/displays/ZQ_View_SplineEQ.h"

namespace ZQ_GuiDisplays
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_GenericEQ_View>(),
        ZQ_kitClass<ZQ_View_EQ6_View>(),
        ZQ_kitClass<ZQ_View_EQView>(),
        ZQ_kitClass<ZQ_View_SplineEQ>(),
        ZQ_kitClass<ZQ_View_DataGraph>(),
        ZQ_kitClass<ZQ_View_MultiDataGraph>(),
        ZQ_kitClass<ZQ_View_MultiOrder>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiDisplays
