#include "presets/browser/PreferencesSyncedValue.h"

#include "params/ZQ_IPreferencesStorage.h"

#include <cstring>

PreferencesSyncedValue<bool>::PreferencesSyncedValue(ZQ_IPreferencesStorage& preferences,
                                                     const ZQ_PreferenceDescription& description,
                                                     Callback callback)
    : preferences(preferences), description(description), callback(std::move(callback))
{
    const char* stored = preferences.getPreference(description.section, description.key, description.id);
    value = isYes(stored ? stored : description.defaultValue);
    // Listeners attach to a stored preference: an option never set yet gets its default, quietly and
    // without a file write, or it would never hear a later change.
    if (!stored)
        preferences.setPreference(description.section, description.key, description.defaultValue,
                                  description.id, description.scope, false);
    preferences.registerListenerToPreference(description.section, description.key, description.id, this);
}

PreferencesSyncedValue<bool>::~PreferencesSyncedValue()
{
    preferences.unregisterListenerToPreference(description.section, description.key, description.id, this);
}

void PreferencesSyncedValue<bool>::notifyPreferenceChanged(const char* key, const char* text)
{
    if (!handlesPreference(key)) return;
    const bool next = isYes(text);
    if (next == value) return;
    value = next;
    if (callback) callback(next);
}

bool PreferencesSyncedValue<bool>::handlesPreference(const char* key)
{
    return key && std::strcmp(key, description.key) == 0;
}

void PreferencesSyncedValue<bool>::set(bool on)
{
    // The bool first: a store that notifies its listeners then finds nothing changed.
    value = on;
    preferences.storePreference(description.section, description.key, description.options[on ? 1 : 0],
                                description.id, description.scope, true);
    if (callback) callback(on);
}

bool PreferencesSyncedValue<bool>::isYes(const char* text) const
{
    return text && description.optionCount > 1 && std::strcmp(text, description.options[1]) == 0;
}
