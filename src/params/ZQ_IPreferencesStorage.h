#pragma once
// A receiver of preferences: the preferences file loader hands every line to one. The editor's view
// manager stores into its preference view and tells the listeners of a preference; the audio side
// applies lines to its preference set and keeps no listeners.
#include <cstdint>
#include <string>

class ZQ_View_IPreferenceListener;

class ZQ_IPreferencesStorage
{
  public:
    virtual ~ZQ_IPreferencesStorage() = default;
    virtual void storePreference(const char* section, const char* key, const char* value, int32_t id,
                                 int32_t type, bool flags) = 0;
    // The value text, or null.
    virtual const char* getPreference(const char* section, const char* key, int32_t id) = 0;
    virtual void setAuthor(const char* text) = 0;
    // The author the user gave for their presets; empty when none.
    virtual std::string getAuthor() = 0;
    // As storePreference, but the listeners are not told.
    virtual void setPreference(const char* section, const char* key, const char* value, int32_t id,
                               int32_t type, bool writeFile)
    {
        storePreference(section, key, value, id, type, writeFile);
    }
    // A listener hears every later store of the stored preference; a store without listeners ignores it.
    virtual void registerListenerToPreference(const char*, const char*, int32_t, ZQ_View_IPreferenceListener*)
    {
    }
    virtual void unregisterListenerToPreference(const char*, const char*, int32_t,
                                                ZQ_View_IPreferenceListener*)
    {
    }
};
