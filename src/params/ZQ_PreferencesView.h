#pragma once
// The editor's preference store of one product name: records in two lists (persistent ones are
// written to the preferences file, transient ones never) with listeners told of changes, and the
// editor's own MIDI assign map. Used on the editor's thread only; no lock.
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Object.h"

#include <cstdint>

class MidiAssignMap;
class ZQ_View_IPreferenceListener;
struct PrefRec;

class ZQ_PreferencesView : public ZQ_Object
{
  public:
    static constexpr int nameSize = 32;

    explicit ZQ_PreferencesView(const char* name);
    ~ZQ_PreferencesView() override;
    ZQ_PreferencesView(const ZQ_PreferencesView&) = delete;
    ZQ_PreferencesView& operator=(const ZQ_PreferencesView&) = delete;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getName() const override { return "Preferences"; }

    // Writes "com.<maker>.<product>.Preferences.txt" from the persistent records.
    void storePreferences(const ZQ_ProductNames& info, const char* author);
    // Sets or creates a record; with store the file is written (not during a load), with notify the
    // listeners of an existing record are told. Texts longer than 31 characters are refused.
    void setPreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                       const ZQ_ProductNames& info, bool store, bool notify);
    PrefRec* getSetupPreferences(const char* section, const char* key, int32_t id);
    void registerListenerToPreference(PrefRec* record, ZQ_View_IPreferenceListener* listener);
    void unregisterListenerToPreference(PrefRec* record, ZQ_View_IPreferenceListener* listener);
    // Attaches a copy of `count` option texts of 32 bytes each.
    void setPreferenceUIInf(PrefRec* record, int32_t count, const char* texts);
    // Attaches a copy of the name, cut to 31 bytes at a character boundary, in place of an earlier one.
    void setDisplayName(PrefRec* record, const char* displayName);

    const PrefRec* firstPersistent() const { return persistentList; }
    // The same records for the preferences panel, which attaches display names to them.
    PrefRec* persistentRecords() { return persistentList; }
    // The records of types 2 and above, newest first.
    const PrefRec* firstDefault() const { return transientList; }
    static int32_t getInstanceCount();
    // The process-wide author text of the file's first line (127 characters at most).
    static const char* getAuthor();
    static void setAuthor(const char* text);

    char name[nameSize] = {};
    MidiAssignMap* midiAssignMap = nullptr;

  private:
    static void freeList(PrefRec* first);

    PrefRec* persistentList = nullptr;
    PrefRec* transientList = nullptr;
};
