// Reads arbitrary text as the preferences file into the product's audio preference set, the store
// that the render settings are taken from.
#include "params/AudioPreferenceExtractor.h"
#include "params/ZQ_PreferencesAudio.h"
#include "params/ZQ_PreferencesFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZQ_PreferencesAudio set(names, true, true);
    AudioPreferenceExtractor extractor(&set);
    setPreferencesFromText(text.c_str(), &extractor);
    return 0;
}
