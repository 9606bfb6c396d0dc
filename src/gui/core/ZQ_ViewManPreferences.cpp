// The editor's preference store: the instance record's preference view, reached through the view
// manager, with typed getters that store their defaults, option lists and listeners.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewInstanceRecord.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_PreferencesFile.h"
#include "params/ZQ_PreferencesView.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The view manager's preference view; its absence is logged.
ZQ_PreferencesView* storeOf(ZQ_ViewMan& viewMan)
{
    ZQ_PreferencesView* view = viewMan.getPreferencesView();
    if (!view) ZQ_STD::logPrintf("no Inst rec to provide for prefs");
    return view;
}

// The stored text read with the format (int32_t with "%d", float with "%f"), else the default, stored
// in that format with the file written.
template <typename Number>
Number numberPreference(ZQ_ViewMan& viewMan, const char* section, const char* key, int32_t id,
                        Number fallback, int32_t type, const char* format)
{
    if (const char* stored = viewMan.getPreference(section, key, id))
    {
        Number value = fallback;
        std::sscanf(stored, format, &value);
        return value;
    }
    char text[PrefRec::textSize];
    std::snprintf(text, sizeof text, format, fallback);
    viewMan.storePreference(section, key, text, id, type, true);
    return fallback;
}
} // namespace

ZQ_PreferencesView* ZQ_ViewMan::getPreferencesView()
{
    ZQ_ViewInstanceRecord* record = getInstanceRecord();
    return record ? record->preferencesView : nullptr;
}

void ZQ_ViewMan::setPreference(const char* section, const char* key, const char* value, int32_t id,
                               int32_t type, bool writeFile)
{
    putPreference(section, key, value, id, type, writeFile, false);
}

void ZQ_ViewMan::putPreference(const char* section, const char* key, const char* value, int32_t id,
                               int32_t type, bool writeFile, bool notify)
{
    if (ZQ_PreferencesView* view = storeOf(*this))
        view->setPreference(section, key, value, id, type, getProductNames(), writeFile, notify);
}

const char* ZQ_ViewMan::getPreference(const char* section, const char* key, int32_t id)
{
    ZQ_PreferencesView* view = storeOf(*this);
    if (!view) return nullptr;
    const PrefRec* record = view->getSetupPreferences(section, key, id);
    return record ? record->value : nullptr;
}

void ZQ_ViewMan::setAuthor(const char* text)
{
    getInstanceRecord();
    ZQ_PreferencesView::setAuthor(text);
}

std::string ZQ_ViewMan::getAuthor()
{
    getInstanceRecord();
    return ZQ_PreferencesView::getAuthor();
}

int32_t ZQ_ViewMan::getIntPreference(const char* section, const char* key, int32_t id, int32_t fallback,
                                     int32_t type)
{
    return numberPreference(*this, section, key, id, fallback, type, "%d");
}

float ZQ_ViewMan::getFloatPreference(const char* section, const char* key, int32_t id, float fallback,
                                     int32_t type)
{
    return numberPreference(*this, section, key, id, fallback, type, "%f");
}

const char* ZQ_ViewMan::getStringPreference(const char* section, const char* key, int32_t id,
                                            const char* fallback, int32_t type)
{
    if (const char* stored = getPreference(section, key, id)) return stored;
    storePreference(section, key, fallback, id, type, true);
    // A default the store refused (too long) is still the answer.
    const char* stored = getPreference(section, key, id);
    return stored ? stored : fallback;
}

void ZQ_ViewMan::setPreferenceGUIInfo(const char* section, const char* key, int32_t id,
                                      const ZQ_PreferenceDescription* description)
{
    ZQ_PreferencesView* view = storeOf(*this);
    if (!view) return;
    PrefRec* record = view->getSetupPreferences(section, key, id);
    if (!record)
    {
        ZQ_STD::logPrintf("ZQ_ViewMan::setPreferenceGUIInfo -> no such prederence found: %s %s %d",
                          section ? section : "", key ? key : "", int(id));
        return;
    }
    const int32_t count = description && description->options ? description->optionCount : 0;
    view->setPreferenceUIInf(record, count,
                             count > 0 ? reinterpret_cast<const char*>(description->options) : nullptr);
}

void ZQ_ViewMan::registerListenerToPreference(const char* section, const char* key, int32_t id,
                                              ZQ_View_IPreferenceListener* listener)
{
    if (ZQ_PreferencesView* view = storeOf(*this))
        view->registerListenerToPreference(view->getSetupPreferences(section, key, id), listener);
}

void ZQ_ViewMan::unregisterListenerToPreference(const char* section, const char* key, int32_t id,
                                                ZQ_View_IPreferenceListener* listener)
{
    // Nothing was registered where no record exists yet.
    ZQ_ViewInstanceRecord* record = findInstanceRecord();
    if (ZQ_PreferencesView* view = record ? record->preferencesView : nullptr)
        view->unregisterListenerToPreference(view->getSetupPreferences(section, key, id), listener);
}

void ZQ_ViewMan::loadPreferences()
{
    loadPreferencesFile(getProductNames(), this);
}

size_t ZQ_ViewMan::getNumPreferenceListeners()
{
    ZQ_PreferencesView* view = getPreferencesView();
    if (!view) return 0;
    size_t count = 0;
    for (const PrefRec* list : {view->firstPersistent(), view->firstDefault()})
        for (const PrefRec* record = list; record; record = record->next)
            count += record->listeners.size();
    return count;
}

std::vector<const PrefRec*> ZQ_ViewMan::getDefaultPreferences()
{
    std::vector<const PrefRec*> records;
    if (ZQ_PreferencesView* view = getPreferencesView())
        for (const PrefRec* record = view->firstDefault(); record; record = record->next)
            records.push_back(record);
    // The store keeps the newest first.
    std::reverse(records.begin(), records.end());
    return records;
}
