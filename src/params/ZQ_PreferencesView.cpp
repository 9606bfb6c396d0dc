/*
 * Keeps preference records in two singly linked lists, one that goes to the preferences file and
 * one that stays in memory. setPreference is the way in: it looks a record up through
 * getSetupPreferences, changes it in place or puts a new one at the head of a list, then writes
 * the file and tells listeners if asked to. Display names, option texts and listeners are attached
 * later, to a record that already exists. The author text and the instance count are shared by all
 * views in the process.
 */
#include "params/ZQ_PreferencesView.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ObjectHost.h"
#include "params/MidiAssignMap.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferencesFile.h"
#include "params/ZQ_View_IPreferenceListener.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

int32_t viewInstanceCount = 0;
char authorText[ZQ_PreferencesFile::authorCapacity] = {};

// strnlen stops at textSize, so an unterminated text is not read further. A text of 31 bytes
// passes, one of 32 fails because no room is left for the terminator; null fails too.
bool fits(const char* text)
{
    return text && strnlen(text, PrefRec::textSize) < size_t(PrefRec::textSize);
}

void copyText(char (&target)[PrefRec::textSize], const char* text)
{
    size_t length = strnlen(text, PrefRec::textSize - 1);
    std::memcpy(target, text, length);
    target[length] = 0;
}

// Section, key and id together identify a record. The type is not compared, so the same three with
// another type find the existing record.
bool matches(const PrefRec* record, const char* section, const char* key, int32_t id)
{
    return record->id == id && std::strcmp(record->section, section) == 0 &&
           std::strcmp(record->key, key) == 0;
}
} // namespace

ZQ_PreferencesView::ZQ_PreferencesView(const char* viewName)
{
    // The array starts zero-filled and its last byte is not written here, so a name cut to 31
    // bytes stays terminated.
    if (viewName) std::memcpy(name, viewName, strnlen(viewName, nameSize - 1));
    ++viewInstanceCount;
    // The text belongs to the process, so creating a further view also clears an author set
    // earlier; setAuthor has to follow the construction.
    authorText[0] = 0;
}

ZQ_PreferencesView::~ZQ_PreferencesView()
{
    --viewInstanceCount;
    ZQ_STD::logPrintf("ZQ_PreferencesView::~ZQ_PreferencesView(), instanceCount after destruction: %d",
                      viewInstanceCount);
    delete midiAssignMap;
    freeList(transientList);
    freeList(persistentList);
    ZQ_STD::logPrintf(
        "ZQ_PreferencesView::~ZQ_PreferencesView(), all preference entries in this instance deleted");
    if (host) setHost(nullptr);
}

// Frees what the records own with the counterpart of its allocation: ZQ_FREE for the attached
// texts, delete for the record. The next pointer is read first because it is gone with the record.
void ZQ_PreferencesView::freeList(PrefRec* first)
{
    while (first)
    {
        PrefRec* next = first->next;
        if (first->optionTexts) ZQ_FREE(first->optionTexts);
        if (first->displayName) ZQ_FREE(first->displayName);
        delete first;
        first = next;
    }
}

void ZQ_PreferencesView::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    (void)sender;
    (void)param;
    (void)data;
    if (message == ZQ_Message_MidiAssignChanged)
        ZQ_STD::logPrintf("got the message! Host= %s", host ? host->getName() : "");
}

int32_t ZQ_PreferencesView::getInstanceCount()
{
    return viewInstanceCount;
}

const char* ZQ_PreferencesView::getAuthor()
{
    return authorText;
}

// Null or empty text clears the author; longer text is cut to 127 bytes. Pointers handed out by
// getAuthor see the change, since they point at this same buffer.
void ZQ_PreferencesView::setAuthor(const char* text)
{
    size_t length = text ? strnlen(text, sizeof authorText - 1) : 0;
    if (length) std::memcpy(authorText, text, length);
    authorText[length] = 0;
}

void ZQ_PreferencesView::storePreferences(const ZQ_ProductNames& info, const char* author)
{
    char fileName[512];
    std::string maker(info.makerWord), product(info.productName);
    std::snprintf(fileName, sizeof fileName, "com.%s.%s.Preferences.txt", maker.c_str(), product.c_str());
    writePreferencesFile(fileName, persistentList, info, author);
}

PrefRec* ZQ_PreferencesView::getSetupPreferences(const char* section, const char* key, int32_t id)
{
    if (!persistentList) ZQ_STD::logPrintf("ZQ_PreferencesView::getSetupPreferences: NO PREFS LOADED");
    if (!section || !key) return nullptr;
    // The order hardly matters for the result, because setPreference searches both lists before it
    // creates a record and so keeps each section, key and id unique across them.
    for (PrefRec* list : {persistentList, transientList})
        for (PrefRec* record = list; record; record = record->next)
            if (matches(record, section, key, id)) return record;
    return nullptr;
}

void ZQ_PreferencesView::setPreference(const char* section, const char* key, const char* value, int32_t id,
                                       int32_t type, const ZQ_ProductNames& info, bool store, bool notify)
{
    if (!fits(section) || !fits(key) || !fits(value))
    {
        ZQ_STD::logPrintf(
            "ZQ_PreferencesView::setPreference: refusing a text of more than 31 characters: %s:%s",
            section ? section : "", key ? key : "");
        return;
    }
    // The loader runs with the non-recursive file lock held, so writing from here during a load
    // would wait for a lock its own thread has.
    bool write = store && !ZQ_PreferencesFile::isLoading();
    // An existing record keeps its list and its type; the type argument counts only on creation.
    if (PrefRec* record = getSetupPreferences(section, key, id))
    {
        copyText(record->value, value);
        if (write) storePreferences(info, authorText);
        // Listeners are told after the record and, if asked for, the file have the new value. A
        // new record has no listeners yet, so notify has no effect on creation.
        if (notify)
            for (ZQ_View_IPreferenceListener* listener : record->listeners)
                listener->notifyPreferenceChanged(key, value);
        return;
    }
    auto* record = new PrefRec{};
    copyText(record->section, section);
    copyText(record->key, key);
    copyText(record->value, value);
    record->id = id;
    record->type = type;
    record->optionKind = -1;
    // Types 0, 1 and 3 are persistent, any other, such as 2 or 4, is transient. The reference
    // stands for the list head itself, so assigning to it below puts the record in front.
    PrefRec*& list = type == 0 || type == 1 || type == 3 ? persistentList : transientList;
    record->next = list;
    list = record;
    if (write) storePreferences(info, authorText);
}

void ZQ_PreferencesView::registerListenerToPreference(PrefRec* record, ZQ_View_IPreferenceListener* listener)
{
    if (!record || !listener)
    {
        ZQ_STD::logPrintf("ZQ_PreferencesView::registerListenerToPreference: why are you passing NULLs?");
        return;
    }
    auto& listeners = record->listeners;
    // A listener is entered once at most, which is why unregistering may stop at the first match.
    // The record keeps the bare pointer, so a listener must be unregistered before it is
    // destroyed.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ZQ_PreferencesView::unregisterListenerToPreference(PrefRec* record,
                                                        ZQ_View_IPreferenceListener* listener)
{
    if (!record || !listener)
    {
        ZQ_STD::logPrintf("ZQ_PreferencesView::unregisterListenerToPreference: why are you passing NULLs?");
        return;
    }
    auto& listeners = record->listeners;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

void ZQ_PreferencesView::setPreferenceUIInf(PrefRec* record, int32_t count, const char* texts)
{
    if (!record)
    {
        ZQ_STD::logPrintf(
            "ZQ_PreferencesView::setPreferenceUIInf: can't set description because preference is null");
        return;
    }
    // A negative count, or a count without texts, becomes 0, which removes the earlier options.
    // Otherwise the texts must supply the full count times 32 bytes: 3 options copy 96.
    if (count < 0 || (count > 0 && !texts)) count = 0;
    record->optionCount = count;
    if (record->optionTexts) ZQ_FREE(record->optionTexts);
    record->optionTexts = nullptr;
    if (count > 0)
    {
        record->optionTexts = static_cast<char*>(ZQ_ALLOC(size_t(count) * 32));
        std::memcpy(record->optionTexts, texts, size_t(count) * 32);
    }
    record->optionKind = 2;
}

// Null removes the display name and leaves none. The old copy is freed before the new text is
// read, so the argument must not be the record's own displayName.
void ZQ_PreferencesView::setDisplayName(PrefRec* record, const char* displayName)
{
    if (!record) return;
    if (record->displayName) ZQ_FREE(record->displayName);
    record->displayName = nullptr;
    if (!displayName) return;
    size_t length = strnlen(displayName, PrefRec::textSize);
    if (length >= size_t(PrefRec::textSize))
    {
        // Never cut inside a character: step back over continuation bytes.
        length = PrefRec::textSize - 1;
        // The byte tested is the first one cut off. With 30 ASCII bytes followed by a two-byte
        // character, byte 31 is a continuation byte, so the length drops to 30 and the whole
        // character goes.
        while (length > 0 && (static_cast<unsigned char>(displayName[length]) & 0xC0) == 0x80)
            --length;
    }
    record->displayName = static_cast<char*>(ZQ_ALLOC(PrefRec::textSize));
    std::memcpy(record->displayName, displayName, length);
    record->displayName[length] = 0;
}
