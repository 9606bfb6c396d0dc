#include "params/AudioPreferenceExtractor.h"

#include "foundation/ZQ_Log.h"
#include "params/AudioPrefEnum.h"
#include "params/ZQ_PreferencesAudio.h"

#include <cstring>

void AudioPreferenceExtractor::storePreference(const char* section, const char* key, const char* value,
                                               int32_t id, int32_t type, bool flags)
{
    (void)section;
    (void)id;
    (void)flags;
    if (type != 3 || !preferences || !key || !value) return;
    for (int32_t i = 0; i < preferences->getNumItems(); ++i)
    {
        AudioPrefEnum* current = preferences->item(i);
        if (std::strcmp(current->getKey(), key) != 0) continue;
        if (AudioPrefEnum* choice = current->find(value))
        {
            preferences->setItem(i, choice);
            return;
        }
        ZQ_STD::logPrintf("Warning! AudioPreferenceExtractor::setPreference didn't find matching preference "
                          "value for \"%s\"",
                          value);
    }
    ZQ_STD::logPrintf(
        "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference for \"%s\"", key);
}
