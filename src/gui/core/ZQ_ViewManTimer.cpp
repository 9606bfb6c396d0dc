// What the editor timer serves beside its own steps: the complex-parameter push, the layout clients
// and the timed theme switch.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewControl.h"

#include <algorithm>

void ZQ_ViewMan::pushComplexParameter()
{
    if (updateComplexIndex <= 0) return;
    const auto* selector = static_cast<const float*>(viewInterface->getParameterValuePtr(updateComplexIndex));
    const int32_t parameter = selector ? int32_t(*selector) : 0;
    if (parameter > 0)
        viewInterface->extern_setParameter(parameter, viewInterface->getParameterValuePtr(parameter), false);
}

void ZQ_ViewMan::removeLayoutClient(ZQ_LayoutClient* client)
{
    std::erase(layoutClients, client);
}

void ZQ_ViewMan::startTimedSetup(int32_t themeIndex)
{
    timedSetupTheme = themeIndex;
    if (root) root->unregisterPreferences(true);
}
