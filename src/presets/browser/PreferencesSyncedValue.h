#pragma once
// One editor preference mirrored as a value: it follows the preference while registered, and setting it
// stores the preference. The bool form reads choice 1 ("YES") as true.
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_View_IPreferenceListener.h"

#include <functional>

class ZQ_IPreferencesStorage;

template <typename T> class PreferencesSyncedValue;

template <> class PreferencesSyncedValue<bool> : public ZQ_View_IPreferenceListener
{
  public:
    using Callback = std::function<void(bool)>;

    // Reads the stored value (the description's default when there is none) and registers for changes.
    PreferencesSyncedValue(ZQ_IPreferencesStorage& preferences, const ZQ_PreferenceDescription& description,
                           Callback callback = {});
    ~PreferencesSyncedValue() override;
    PreferencesSyncedValue(const PreferencesSyncedValue&) = delete;
    PreferencesSyncedValue& operator=(const PreferencesSyncedValue&) = delete;

    void getPreferenceDescriptions(Descriptions&) override {}
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* key) override;

    // Stores "YES" or "NO", then tells the callback.
    void set(bool on);
    bool get() const { return value; }
    operator bool() const { return value; }
    const ZQ_PreferenceDescription& getDescription() const { return description; }

  private:
    bool isYes(const char* text) const;

    ZQ_IPreferencesStorage& preferences; // not owned
    const ZQ_PreferenceDescription& description;
    bool value = false;
    Callback callback;
};
