/*
 * Keeps the current choice of each engine preference and carries out the MIDI assign commands. The
 * constructor fills the item slots, which lookups then scan by key. A command goes through
 * receiveCom to one of three handlers; when that reports success, the assign file is written and
 * the editor is told. The handlers never create the map, so getMidiAssignMap must have run before
 * a command can take effect.
 */
#include "params/ZQ_PreferencesAudio.h"

#include "engine/ZQ_InterComQueue.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ObjectHost.h"
#include "params/AudioPrefEnum.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_MidiAssignFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Longest payload an "ADD_MIDI_ASSIGN" command uses.
constexpr size_t maxAddPayload = 499;
// Room of the index text before "->".
constexpr size_t indexTextCapacity = 16;

int32_t instanceCount = 0;

void copyName(char (&target)[ZQ_PreferencesAudio::textSize], std::string_view source)
{
    // Names longer than 31 characters are cut, which leaves the last byte for the terminating
    // zero. The source is a view and need not be terminated itself.
    size_t length = std::min(source.size(), size_t(ZQ_PreferencesAudio::textSize - 1));
    std::memcpy(target, source.data(), length);
    target[length] = 0;
}

// A decimal index, or -1 when the text is not one.
int32_t scanIndex(const char* text)
{
    if (!text || !*text) return -1;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // No digits, a negative number and a value beyond int32 all give -1; errno catches numbers too
    // large even for long. Text after the digits is not examined, so "7 x" gives 7.
    if (end == text || errno != 0 || value < 0 || value > INT32_MAX) return -1;
    return int32_t(value);
}
} // namespace

ZQ_PreferencesAudio::ZQ_PreferencesAudio(const ZQ_ProductNames& info, bool controlAB, bool pluginDefined)
{
    ++instanceCount;
    copyName(folderName, info.folderName);
    copyName(makerWord, info.makerWord);
    copyName(productName, info.productName);
    ZQ_STD::logPrintf("new instance of  ZQ_PreferencesAudio created for %s # %d", productName, instanceCount);
    // The order of these calls fixes each preference's item index. Both optional groups come
    // before the clipper items, so the clipper indices depend on controlAB and pluginDefined: the
    // algorithm is item 2 without them and item 5 with both, provided every choice is found.
    append(AudioPrefKinds::MidiControlSmoothing().find("LIGHT"));
    append(AudioPrefKinds::BaseLatency().find("YES"));
    if (controlAB)
    {
        append(AudioPrefKinds::ControlADefaultCC().choice(2));
        append(AudioPrefKinds::ControlBDefaultCC().choice(11));
    }
    if (pluginDefined) append(AudioPrefKinds::RT_LatencyCompensation().find("NO"));
    append(AudioPrefKinds::OutputClipperAlgorithm().find("Hard"));
    append(AudioPrefKinds::OutputClipperThreshold().find("0 dB"));
}

ZQ_PreferencesAudio::~ZQ_PreferencesAudio()
{
    --instanceCount;
    ZQ_STD::logPrintf("ZQ_PreferencesAudio::~ZQ_PreferencesAudio(), instanceCount after destruction: %d",
                      instanceCount);
    delete midiAssignMap;
    if (host) setHost(nullptr);
}

int32_t ZQ_PreferencesAudio::getInstanceCount()
{
    return instanceCount;
}

void ZQ_PreferencesAudio::append(AudioPrefEnum* choice)
{
    // A choice that was not found and one beyond maxItems are dropped silently. Since setItem
    // refuses null too, every slot below numItems holds a choice, and findPreference relies on
    // that when it dereferences them.
    if (choice && numItems < maxItems) items[numItems++].store(choice);
}

AudioPrefEnum* ZQ_PreferencesAudio::item(int32_t index) const
{
    return index >= 0 && index < numItems ? items[index].load() : nullptr;
}

void ZQ_PreferencesAudio::setItem(int32_t index, AudioPrefEnum* choice)
{
    // Replaces the choice in an existing slot only; the number of items never changes here.
    if (choice && index >= 0 && index < numItems) items[index].store(choice);
}

void ZQ_PreferencesAudio::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    (void)sender;
    (void)param;
    (void)data;
    if (message == ZQ_Message_MidiAssignChanged)
        ZQ_STD::logPrintf("got the message! Host= %s", host ? host->getName() : "");
}

AudioPrefEnum* ZQ_PreferencesAudio::findPreference(const char* key) const
{
    if (!key) return nullptr;
    for (int32_t i = 0; i < numItems; ++i)
    {
        AudioPrefEnum* choice = items[i].load();
        if (std::strcmp(choice->getKey(), key) == 0) return choice;
    }
    return nullptr;
}

bool ZQ_PreferencesAudio::getPreferenceString(char* buffer, size_t size, const char* key) const
{
    AudioPrefEnum* choice = findPreference(key);
    // On failure the buffer is left untouched, so the caller must look at the result before using
    // it.
    if (!choice || !buffer || size == 0) return false;
    ZQ_STD::snprintf(buffer, size, "%s:%s", choice->getKey(), choice->getName().c_str());
    return true;
}

MidiAssignMap* ZQ_PreferencesAudio::getMidiAssignMap()
{
    if (!midiAssignMap) midiAssignMap = new MidiAssignMap();
    return midiAssignMap;
}

void ZQ_PreferencesAudio::receiveCom(const char* command, const char* payload, ZQ_Object* interCom,
                                     ZQ_IParameterProvider* provider)
{
    if (!command) return;
    // The handlers search and measure the payload as a string, so a missing one becomes an empty
    // text.
    if (!payload) payload = "";
    ZQ_STD::logPrintf("ZQ_PreferencesAudio::receiveCom %d, %s %s", int32_t(reinterpret_cast<uintptr_t>(this)),
                      command, payload);
    // Stays 0 unless a command is known and its handler succeeded; then 1 stands for changed, 2
    // for added and 3 for deleted.
    int32_t messageNumber = 0;
    if (std::strcmp(command, "SINGLE_MIDI_ASSIGN_CHANGED") == 0 && changeItem(payload, provider))
        messageNumber = 1;
    else if (std::strcmp(command, "ADD_MIDI_ASSIGN") == 0 && addItem(payload, provider))
        messageNumber = 2;
    else if (std::strcmp(command, "SINGLE_MIDI_ASSIGN_DELETED") == 0 && provider && deleteItem(payload))
        messageNumber = 3;
    if (messageNumber == 0) return;
    // The file is written first, so the write count sent with the update is read after this write.
    writeAssignFile(messageNumber, provider);
    sendUpdateMessage(interCom);
}

// Replaces one assignment from a payload of the form index, "->", assignment line. With "5->..."
// the text before the arrow selects item 5 and the rest is parsed as its new content.
bool ZQ_PreferencesAudio::changeItem(const char* payload, ZQ_IParameterProvider* provider)
{
    const char* arrow = std::strstr(payload, "->");
    if (!arrow)
    {
        ZQ_STD::logPrintf("ERROR: ZQ_PreferencesAudio::receiveCom no delimiter '->' found");
        return false;
    }
    // An index text that does not fit its 16-byte field is no index.
    size_t indexLength = size_t(arrow - payload);
    // An arrow at the very start leaves an empty index text, which becomes -1 and is refused by
    // the range test further down.
    int32_t index =
        indexLength < indexTextCapacity ? scanIndex(std::string(payload, indexLength).c_str()) : -1;
    if (!provider)
    {
        ZQ_STD::logPrintf(
            "ERROR: ZQ_PreferencesAudio::receiveCom -> no parameter provider set, can't update midi assign");
        return false;
    }
    MidiAssignItem parsed{};
    // Parsing happens before the lock is taken, so a bad line changes nothing and the map is held
    // only for the copy.
    if (!parseMidiAssignLine(arrow + 2, &parsed, provider)) return false;
    if (midiAssignMap)
    {
        // The guard spans both the range test and the copy, so the count cannot change between
        // them under the same lock.
        std::lock_guard guard(midiAssignMap->lock);
        if (index >= 0 && index < midiAssignMap->count)
        {
            midiAssignMap->items[index] = parsed;
            return true;
        }
    }
    ZQ_STD::logPrintf("ERROR: ZQ_PreferencesAudio::receiveCom -> wtf are you sending me?");
    return false;
}

bool ZQ_PreferencesAudio::addItem(const char* payload, ZQ_IParameterProvider* provider)
{
    if (!provider)
    {
        ZQ_STD::logPrintf(
            "ERROR: ZQ_PreferencesAudio::receiveCom -> no parameter provider set, can't update midi assign");
        return false;
    }
    // Limits the line to 499 characters; anything longer is cut before it is parsed.
    std::string line(payload, strnlen(payload, maxAddPayload));
    MidiAssignItem parsed{};
    // The parsed item is appended only to an existing map; without one the command fails and no
    // file is written.
    if (!parseMidiAssignLine(line.c_str(), &parsed, provider) || !midiAssignMap) return false;
    std::lock_guard guard(midiAssignMap->lock);
    if (midiAssignMap->count < MidiAssignMap::maxItems)
        midiAssignMap->items[midiAssignMap->count++] = parsed;
    else
        ZQ_STD::logPrintf("error: too many midi assigns. cannot set any more!");
    return true;
}

bool ZQ_PreferencesAudio::deleteItem(const char* payload)
{
    int32_t index = scanIndex(payload);
    if (index < 0 || !midiAssignMap) return false;
    {
        std::lock_guard guard(midiAssignMap->lock);
        if (index >= midiAssignMap->count) return false;
    }
    midiAssignMap->removeItem(&midiAssignMap->items[index]);
    return true;
}

// Called only after a handler succeeded, which requires a map, so midiAssignMap is not null here.
// The message number serves the error log only.
void ZQ_PreferencesAudio::writeAssignFile(int32_t messageNumber, ZQ_IParameterProvider* provider)
{
    auto path = getMidiAssignFilePath(makerWord, folderName, productName, ZQ_FileUse::Write);
    if (path)
        writeMidiAssignFile(*path, midiAssignMap, provider);
    else
        ZQ_STD::logPrintf("ERROR: Can't write MIDI Assign file. (%d)", messageNumber);
}

void ZQ_PreferencesAudio::sendUpdateMessage(ZQ_Object* interCom)
{
    char counter[16];
    ZQ_STD::sprintf(counter, "%d", ZQ_MidiAssign::writeCount());
    // The cast gives null both for a null pointer and for an object that is not a queue; either
    // way no message is sent.
    auto* queue = dynamic_cast<ZQ_InterComQueue*>(interCom);
    if (!queue)
    {
        ZQ_STD::logPrintf(
            "ZQ_PreferencesAudio::sendUpdateMessage: can't send message because intercom pointer is NULL!");
        return;
    }
    for (const char* addressee : {"Preferences", "MidiLearnPane", "MidiAssignMenu"})
        queue->queueMessage(addressee, "MIDI_ASSIGN_MAP_CHANGED", counter);
    // The queued messages go to named addressees, while this broadcast goes out as an object
    // message, which receiveMessage of this class logs.
    interCom->broadcast(1, ZQ_Message_MidiAssignChanged, 0, nullptr);
}
