#pragma once
// The product-wide settings the engine itself needs, one object per product name in the process,
// shared by every instance of the product. Each held preference is a pointer to its current choice;
// replacing one is a single atomic store, so the render entry may switch one while others read. The
// object also owns the product's MIDI assign map and answers the InterCom commands that change it.
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AudioPrefEnum;
class MidiAssignMap;
class ZQ_IParameterProvider;

class ZQ_PreferencesAudio : public ZQ_Object
{
  public:
    static constexpr int textSize = 32;
    static constexpr int32_t maxItems = 16;
    // Room for "key:value" as the editor asks for it.
    static constexpr size_t reportCapacity = 128;

    // With controlAB the set holds the Control A/B defaults; pluginDefined adds "RT Latency Compensation".
    ZQ_PreferencesAudio(const ZQ_ProductNames& info, bool controlAB, bool pluginDefined);
    ~ZQ_PreferencesAudio() override;
    ZQ_PreferencesAudio(const ZQ_PreferencesAudio&) = delete;
    ZQ_PreferencesAudio& operator=(const ZQ_PreferencesAudio&) = delete;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getName() const override { return "Preferences"; }

    AudioPrefEnum* findPreference(const char* key) const;
    // "key:value" of the item with that key into the buffer; false when no item has the key.
    bool getPreferenceString(char* buffer, size_t size, const char* key) const;
    // The MIDI assign commands addressed to "Preferences"; interCom is the InterCom object.
    void receiveCom(const char* command, const char* payload, ZQ_Object* interCom,
                    ZQ_IParameterProvider* provider);
    // Tells the editor that the MIDI assign map changed.
    void sendUpdateMessage(ZQ_Object* interCom);
    // The map, created on first use.
    MidiAssignMap* getMidiAssignMap();
    // The map when one exists; never creates it, so the audio thread may ask.
    MidiAssignMap* findMidiAssignMap() const { return midiAssignMap; }
    ZQ_ProductNames names() const { return {makerWord, folderName, productName}; }

    int32_t getNumItems() const { return numItems; }
    AudioPrefEnum* item(int32_t index) const;
    void setItem(int32_t index, AudioPrefEnum* choice);

    static int32_t getInstanceCount();

    char folderName[textSize] = {};
    char makerWord[textSize] = {};
    char productName[textSize] = {};
    MidiAssignMap* midiAssignMap = nullptr;

  private:
    void append(AudioPrefEnum* choice);
    void writeAssignFile(int32_t messageNumber, ZQ_IParameterProvider* provider);
    // Each true when the map changed (or, when full, was to be added to) and the file is to be written.
    bool changeItem(const char* payload, ZQ_IParameterProvider* provider);
    bool addItem(const char* payload, ZQ_IParameterProvider* provider);
    bool deleteItem(const char* payload);

    std::atomic<AudioPrefEnum*> items[maxItems] = {};
    int32_t numItems = 0;
};
