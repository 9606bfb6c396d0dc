#pragma once
// The editor as the preset model sees it, without any GUI code: the bridge, a preference store with
// listeners, timer clients, an object host whose broadcasts reach the test's recorders, recorded message
// boxes, scripted overwrite answers, data folders by slot and a count of the state undo steps.
#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_TimerClient.h"
#include "params/ZQ_IPreferencesStorage.h"
#include "params/ZQ_View_IPreferenceListener.h"

#include "support/ScriptedOverwrite.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class ModelViewMan : public ZQ_IViewMan,
                     public ZQ_IPreferencesStorage,
                     public ZQ_TimerClientList,
                     public ScriptedOverwrite
{
  public:
    explicit ModelViewMan(ZQ_View_Interface* bridge) : bridge(bridge)
    {
        if (bridge) bridge->attachViewMan(this);
    }
    ~ModelViewMan()
    {
        if (bridge && bridge->getViewMan() == this) bridge->attachViewMan(nullptr);
    }
    ModelViewMan(const ModelViewMan&) = delete;
    ModelViewMan& operator=(const ModelViewMan&) = delete;

    // What the model asks
    ZQ_View_Interface* getViewInterface() const override { return bridge; }
    void requestParameterRefresh() override { parameterRefreshPending = true; }
    bool isParameterRefreshPending() const { return parameterRefreshPending; }
    ZQ_Object* getTreeObject() override { return &tree; }
    ZQ_Object* getRootObject() override { return &root; }
    ZQ_ObjectHost* getViewHost() { return &host; }
    // Recorded as "title|text".
    void queueMessageBox(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    std::vector<std::string> boxes;
    void askOverwritePreset(const char* name, std::function<void(int32_t)> answered) override
    {
        holdOverwriteQuestion(name, std::move(answered));
    }
    void setProcessDescription(const ProcessDescription& record) { description = record; }
    const ProcessDescription& getProcessDescription() const override { return description; }
    void setPath(int32_t slot, const std::filesystem::path& path) { paths[slot] = path; }
    std::optional<std::filesystem::path> getPath(int32_t slot) const override
    {
        const auto found = paths.find(slot);
        return found == paths.end() ? std::nullopt : std::optional(found->second);
    }
    void setPresetDatabaseReady(bool ready) override { presetDatabaseReady = ready; }
    bool isPresetDatabaseReady() const { return presetDatabaseReady; }
    // Counted, with the state the step would hold.
    void recordStateUndo() override
    {
        ++stateUndoSteps;
        const std::vector<uint8_t> bytes = bridge ? bridge->getStateInfo("Presets") : std::vector<uint8_t>();
        stateBeforeUndo.assign(bytes.begin(), bytes.end());
    }
    int32_t stateUndoSteps = 0;
    std::string stateBeforeUndo;

    // Timer clients, served by the test
    ZQ_TimerClientList& getTimerClientList() override { return *this; }
    ZQ_TimerClientList& timerClients() { return *this; }
    bool hasTimerClient(const ZQ_TimerClient* client) const override
    {
        return std::find(clients.begin(), clients.end(), client) != clients.end();
    }
    void addTimerClient(ZQ_TimerClient* client) override { clients.push_back(client); }
    void removeTimerClient(ZQ_TimerClient* client) override
    {
        clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
    }
    void serveTimerClients()
    {
        const std::vector<ZQ_TimerClient*> serving = clients;
        for (ZQ_TimerClient* client : serving)
            if (hasTimerClient(client)) client->timerCallback();
    }

    // Preferences: a store tells the key's listeners, a set does not.
    ZQ_IPreferencesStorage& getPreferences() override { return *this; }
    void storePreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                         bool writeFile) override
    {
        setPreference(section, key, value, id, type, writeFile);
        for (const auto& [name, listener] : std::vector(listeners.begin(), listeners.end()))
            if (name == Key{section, key, id}) listener->notifyPreferenceChanged(key, value);
    }
    void setPreference(const char* section, const char* key, const char* value, int32_t id, int32_t,
                       bool) override
    {
        values[{section, key, id}] = value ? value : "";
    }
    const char* getPreference(const char* section, const char* key, int32_t id) override
    {
        const auto found = values.find({section, key, id});
        return found == values.end() ? nullptr : found->second.c_str();
    }
    void setAuthor(const char* text) override { author = text ? text : ""; }
    std::string getAuthor() override { return author; }
    void registerListenerToPreference(const char* section, const char* key, int32_t id,
                                      ZQ_View_IPreferenceListener* listener) override
    {
        listeners.emplace(Key{section, key, id}, listener);
    }
    void unregisterListenerToPreference(const char* section, const char* key, int32_t id,
                                        ZQ_View_IPreferenceListener* listener) override
    {
        for (auto entry = listeners.begin(); entry != listeners.end(); ++entry)
            if (entry->first == Key{section, key, id} && entry->second == listener)
            {
                listeners.erase(entry);
                return;
            }
    }
    size_t getNumPreferenceListeners() const { return listeners.size(); }

    // The rest of the editor, which the model never asks for
    void requestInterfaceUpdate(int32_t) override {}
    void animateGraphics(float) override {}
    void setSelectedName(const char*) override {}
    ZQ_StatusInfo* getStatusInfo(int32_t) override { return nullptr; }
    void setStatusInfoState(int32_t, bool) override {}
    void receiveCom(const char*, const char*) override {}
    void clearMidiLearnSelection() override {}
    ZQ_IViewControl* findControl(const char*) override { return nullptr; }
    // The editor's timer serves its clients.
    void timer() override { serveTimerClients(); }
    bool handleKeyEvent(int32_t, int32_t) override { return false; }
    bool handleMouseDown(ZQ_Point, int32_t) override { return false; }
    void handleMouseUp(ZQ_Point) override {}
    void handleDoubleClick(ZQ_Point, int32_t) override {}
    void handleMouseWheel(ZQ_Point, int32_t, float) override {}
    bool mouseDragWithDragDrop(ZQ_Point) override { return false; }
    ZQ_Rect getEditRootBounds() override { return {}; }
    void setRepaintCountdown(int32_t) override {}
    void setPlatformWindow(ZQ_NativeWindow*) override {}
    void present(int32_t, int32_t, int32_t, int32_t) override {}
    ZQ_DragDrop::Session& getDragSession() override { return dragSession; }
    void copyFilesToClipboard(const std::vector<std::filesystem::path>&,
                              std::vector<ZQ_Clipboard::Item>&) override
    {
    }
    void handleDragEnter(ZQ_DragDrop::Session&) override {}
    void handleDragOver(ZQ_DragDrop::Session&) override {}
    bool handleDrop(ZQ_DragDrop::Session&) override { return false; }
    void handleDragLeave(ZQ_DragDrop::Session&) override {}
    ZQ_Point windowToEditor(ZQ_Point point) override { return point; }

  private:
    using Key = std::tuple<std::string, std::string, int32_t>;

    ZQ_View_Interface* bridge;
    ZQ_ObjectHost host;
    ZQ_Object tree{&host};
    ZQ_Object root{&host};
    ProcessDescription description{};
    std::map<int32_t, std::filesystem::path> paths;
    bool parameterRefreshPending = false;
    bool presetDatabaseReady = false;
    std::vector<ZQ_TimerClient*> clients;
    std::map<Key, std::string> values;
    std::string author;
    std::multimap<Key, ZQ_View_IPreferenceListener*> listeners;
    ZQ_DragDrop::SessionCore dragCore;
    ZQ_DragDrop::Session dragSession{&dragCore};
};
