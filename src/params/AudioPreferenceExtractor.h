#pragma once
// Applies the "AudioPrefs" lines of the preferences file to one audio preference set; never adds items.
#include "params/ZQ_IPreferencesStorage.h"

class ZQ_PreferencesAudio;

class AudioPreferenceExtractor : public ZQ_IPreferencesStorage
{
  public:
    explicit AudioPreferenceExtractor(ZQ_PreferencesAudio* preferences) : preferences(preferences) {}

    void storePreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                         bool flags) override;
    const char* getPreference(const char*, const char*, int32_t) override { return nullptr; }
    void setAuthor(const char*) override {}
    std::string getAuthor() override { return {}; }

  private:
    ZQ_PreferencesAudio* preferences;
};
