#pragma once
// The clients the editor's tick serves: the timer clients, whose removal waits for the end of their
// loop, and the layout clients, told of a layout pass.
#include <cstddef>
#include <vector>

class ZQ_TimerClient;

// Told when the editor's layout changes.
class ZQ_LayoutClient
{
  public:
    virtual ~ZQ_LayoutClient() = default;
    virtual void layoutChanged() = 0;
};

class ZQ_EditorClients
{
  public:
    bool hasTimerClient(const ZQ_TimerClient* client) const;
    void addTimerClient(ZQ_TimerClient* client);
    // While the clients are being called, the removal waits for the end of their loop.
    void removeTimerClient(ZQ_TimerClient* client);
    size_t getNumTimerClients() const { return timerClients.size(); }
    // Calls each client once; one that answers false leaves the list.
    void runTimerClients();

    void addLayoutClient(ZQ_LayoutClient* client) { layoutClients.push_back(client); }
    void removeLayoutClient(ZQ_LayoutClient* client);
    size_t getNumLayoutClients() const { return layoutClients.size(); }
    // Tells every client that is still listed when its turn comes.
    void runLayoutClients();

  private:
    std::vector<ZQ_TimerClient*> timerClients;
    std::vector<ZQ_TimerClient*> timerClientRemovals;
    bool iteratingTimerClients = false;
    std::vector<ZQ_LayoutClient*> layoutClients;
};
