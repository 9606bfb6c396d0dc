// What the editor timer serves beside its own steps: preset steps, the complex-parameter push, the wheel
// gesture's end, the timer clients with their deferred removal, the layout clients and the timed theme
// switch.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewControl.h"

#include <algorithm>

void ZQ_ViewMan::stepPendingPreset()
{
    if (pendingPresetSteps == 0) return;
    const bool forward = pendingPresetSteps > 0;
    pendingPresetSteps += forward ? -1 : 1;
    stepPreset("Presets", forward);
}

void ZQ_ViewMan::endWheelGestureWhenDue()
{
    if (wheelControl && --wheelCountdown <= 0) endWheelGesture();
}

void ZQ_ViewMan::runTimerClients()
{
    iteratingTimerClients = true;
    // By index: a client may add clients while it is called.
    for (size_t i = 0; i < timerClients.size(); ++i)
        if (!timerClients[i]->timerCallback()) timerClientRemovals.push_back(timerClients[i]);
    iteratingTimerClients = false;
    std::vector<ZQ_TimerClient*> removals;
    removals.swap(timerClientRemovals);
    for (ZQ_TimerClient* client : removals)
        removeTimerClient(client);
}

bool ZQ_ViewMan::hasTimerClient(const ZQ_TimerClient* client) const
{
    return std::find(timerClients.begin(), timerClients.end(), client) != timerClients.end();
}

void ZQ_ViewMan::addTimerClient(ZQ_TimerClient* client)
{
    if (client) timerClients.push_back(client);
}

void ZQ_ViewMan::removeTimerClient(ZQ_TimerClient* client)
{
    if (iteratingTimerClients)
    {
        timerClientRemovals.push_back(client);
        return;
    }
    if (auto at = std::find(timerClients.begin(), timerClients.end(), client); at != timerClients.end())
        timerClients.erase(at);
}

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

void ZQ_ViewMan::runLayoutClients()
{
    // Over a copy: a client may rebuild controls that join or leave the list while it is told.
    const std::vector<ZQ_LayoutClient*> clients = layoutClients;
    for (ZQ_LayoutClient* client : clients)
        if (std::find(layoutClients.begin(), layoutClients.end(), client) != layoutClients.end())
            client->layoutChanged();
}

void ZQ_ViewMan::startTimedSetup(int32_t themeIndex)
{
    timedSetupTheme = themeIndex;
    if (root) root->unregisterPreferences(true);
}
