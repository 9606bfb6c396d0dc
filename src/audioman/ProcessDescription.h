#pragma once
// The product and bus description of one instance, kept by the audio manager and copied by the
// editor as a whole.
#include "content/ZQ_PluginInstanceInfo.h"

#include <cstdint>

struct ProcessDescription
{
    static constexpr int textSize = 32;

    char displayName[textSize];
    char makerWord[textSize];
    char folderName[textSize];
    // While it reads "ZQ_Plugin", preferences, MIDI assignments and the bank cache stay untouched.
    char productName[textSize];
    int32_t inputBusses;
    int32_t outputBusses;
    int32_t channelsPerBus;
    int32_t latencySamples;
    // The version VST 2 hosts read as the vendor's.
    int32_t vendorVersion;
    int32_t hasEditor;
    uint8_t isInstrument;
    uint8_t hasModSources;
    // major << 16 | minor << 8 | patch
    int32_t versionCode;
    // With it set, the audio preferences hold "Control A Default" and "Control B Default".
    uint8_t hasControlAB;
    // Set by an adapter when a state load belongs to opening a host project.
    uint8_t inSong;

    // The maker word, under the name the host interfaces give it (the vendor string).
    const char* makerName() const { return makerWord; }
    // The instance as the content jobs see it; valid while this record is.
    ZQ_PluginInstanceInfo instanceInfo() const
    {
        return {makerWord, folderName, productName, uint32_t(versionCode), isInstrument};
    }
};
