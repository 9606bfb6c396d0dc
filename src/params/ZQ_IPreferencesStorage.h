#pragma once
// A receiver of preferences: the preferences file loader hands every line to one. The editor's view
// manager stores into its preference view; the audio side applies lines to its preference set.
#include <cstdint>

class ZQ_IPreferencesStorage
{
  public:
    virtual ~ZQ_IPreferencesStorage() = default;
    virtual void storePreference(const char* section, const char* key, const char* value, int32_t id,
                                 int32_t type, bool flags) = 0;
    // The value text, or null.
    virtual const char* getPreference(const char* section, const char* key, int32_t id) = 0;
    virtual void setAuthor(const char* text) = 0;
};
