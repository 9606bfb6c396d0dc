#pragma once
// What a preset list learns from its preset database. Every call runs on the editor thread and names
// the database first.
#include <cstdint>

class ZQ_TimerClientList;

namespace ZQ_Presets
{
class Database;

class DatabaseUpdatesDelegate
{
  public:
    virtual void databaseStateChanged(Database* database, int32_t state, int32_t flag) = 0;
    virtual void databaseDidChange(Database* database) = 0;
    virtual void databaseWillChange(Database* database) = 0;
    virtual void databaseRescanned(Database* database, bool full) = 0;
    virtual void favouritesChanged(Database* database) = 0;
    virtual void presetFieldChanged(Database* database, int32_t fieldKind) = 0;
    virtual void searchesChanged(Database* database) = 0;
    virtual void searchResultsChanged(Database* database) = 0;
    virtual void databaseClosing(Database* database) = 0;
    virtual void requestRedraw(Database* database) = 0;

    // The timer clients of the delegate's view manager, which polls the database while it is
    // registered; null when the delegate has no editor.
    virtual ZQ_TimerClientList* getTimerClients() = 0;

  protected:
    ~DatabaseUpdatesDelegate() = default;
};
} // namespace ZQ_Presets
