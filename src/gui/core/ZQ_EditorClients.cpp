#include "gui/core/ZQ_EditorClients.h"

#include "foundation/ZQ_TimerClient.h"

#include <algorithm>

bool ZQ_EditorClients::hasTimerClient(const ZQ_TimerClient* client) const
{
    return std::find(timerClients.begin(), timerClients.end(), client) != timerClients.end();
}

void ZQ_EditorClients::addTimerClient(ZQ_TimerClient* client)
{
    if (client) timerClients.push_back(client);
}

void ZQ_EditorClients::removeTimerClient(ZQ_TimerClient* client)
{
    if (iteratingTimerClients)
    {
        timerClientRemovals.push_back(client);
        return;
    }
    if (auto at = std::find(timerClients.begin(), timerClients.end(), client); at != timerClients.end())
        timerClients.erase(at);
}

void ZQ_EditorClients::runTimerClients()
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

void ZQ_EditorClients::removeLayoutClient(ZQ_LayoutClient* client)
{
    std::erase(layoutClients, client);
}

void ZQ_EditorClients::runLayoutClients()
{
    // Over a copy: a client may rebuild controls that join or leave the list while it is told.
    const std::vector<ZQ_LayoutClient*> clients = layoutClients;
    for (ZQ_LayoutClient* client : clients)
        if (std::find(layoutClients.begin(), layoutClients.end(), client) != layoutClients.end())
            client->layoutChanged();
}
