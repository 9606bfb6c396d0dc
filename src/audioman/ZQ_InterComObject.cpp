#include "audioman/ZQ_InterComObject.h"

#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_InterComParameters.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <cstring>

namespace
{
// Bit n of a masked broadcast belongs to type name n.
const char* const typeNames[16] = {"AudioMan",       "AudioObject", "AudioCircuit", "AudioMetaProcess",
                                   "AudioModulator", "AudioMixer",  "AudioEffect",  "AudioProxy",
                                   "ViewMan",        "ViewObject",  "ViewControl",  "ViewGraphic",
                                   "ViewColour",     "ViewSurface", "ViewFilter",   "ViewSceneObject"};

// Appends one character to a field of `capacity` bytes, dropping what does not fit.
void append(char* field, size_t capacity, size_t& length, char c)
{
    if (length + 1 >= capacity) return;
    field[length++] = c;
    field[length] = 0;
}
} // namespace

ZQ_InterComObject::ZQ_InterComObject(ZQ_AudioMan* audioMan)
    : ZQ_AudioObject(audioMan, "iCom"), manager(audioMan)
{
    messageMask |= 0x108;
    numParameters = ZQ_InterComParameters::count;
    for (int32_t i = 0; i < ZQ_InterComParameters::count; ++i)
        records[i] = *ZQ_InterComParameters::info(i);
    ring = static_cast<char*>(ZQ_ALLOC(size_t(slotSize) * slotCount));
    std::memset(ring, 0, size_t(slotSize) * slotCount);
}

ZQ_InterComObject::~ZQ_InterComObject()
{
    ZQ_FREE(ring);
}

int32_t ZQ_InterComObject::typeBit(const char* name)
{
    for (int32_t bit = 0; bit < 16; ++bit)
        if (std::strcmp(typeNames[bit], name) == 0) return 1 << bit;
    return 0;
}

std::mutex& ZQ_InterComObject::processLock()
{
    static std::mutex lock;
    return lock;
}

const ZQ_ParameterInfo* ZQ_InterComObject::getParameterInfo(int32_t localIndex)
{
    if (localIndex < 0 || localIndex >= ZQ_InterComParameters::count) return nullptr;
    records[localIndex].maxValue = localIndex == 2 ? float(slotCount) : float(slotSize - 1);
    return &records[localIndex];
}

void* ZQ_InterComObject::getParameterPointer(int32_t localIndex)
{
    return localIndex == 2 ? &waitingCount : nullptr;
}

void* ZQ_InterComObject::getParameterData(int32_t localIndex)
{
    if (localIndex != 1 || waitingCount <= 0.5f) return nullptr;
    readIndex = (readIndex + 1) % slotCount;
    waitingCount = waitingCount > 1.0f ? waitingCount - 1.0f : 0.0f;
    return ring + size_t(readIndex) * slotSize;
}

void ZQ_InterComObject::queueMessage(const char* addressee, const char* subject, const char* text)
{
    std::lock_guard guard(processLock());
    queueLocked(addressee, subject, text);
}

bool ZQ_InterComObject::tryQueueMessage(const char* addressee, const char* subject, const char* text)
{
    std::unique_lock guard(processLock(), std::try_to_lock);
    if (!guard.owns_lock()) return false;
    queueLocked(addressee, subject, text);
    return true;
}

void ZQ_InterComObject::queueLocked(const char* addressee, const char* subject, const char* text)
{
    writeIndex = (writeIndex + 1) % slotCount;
    ZQ_STD::snprintf(ring + size_t(writeIndex) * slotSize, size_t(slotSize), "\\@%s\\#%s\\+%s",
                     addressee ? addressee : "", subject ? subject : "", text ? text : "");
    if (waitingCount >= float(slotCount - 1))
        ZQ_STD::logPrintf("Too many messages queued");
    else
        waitingCount += 1.0f;
}

void ZQ_InterComObject::parse(const char* message, Parsed& out)
{
    std::memset(&out, 0, sizeof out);
    enum Part
    {
        Text,
        Addressee,
        Subject
    } part = Text;
    size_t lengths[maxAddressees] = {};
    size_t subjectLength = 0, textLength = 0;
    int32_t current = -1; // addressee being filled; -1 once past the eighth
    for (int32_t i = 0; i < slotSize && message[i]; ++i)
    {
        char c = message[i];
        char marker = c == '\\' ? message[i + 1] : 0;
        if (marker == '@' || marker == '#' || marker == '+')
        {
            ++i;
            part = marker == '@' ? Addressee : marker == '#' ? Subject : Text;
            if (part == Addressee && out.numAddressees == 0) current = out.numAddressees++;
        }
        else if (part == Addressee && c == ',')
            current = out.numAddressees < maxAddressees ? out.numAddressees++ : -1;
        else if (part == Addressee)
        {
            if (current >= 0) append(out.addressees[current], nameCapacity, lengths[current], c);
        }
        else if (part == Subject)
            append(out.subject, nameCapacity, subjectLength, c);
        else
            append(out.text, slotSize, textLength, c);
    }
}

void ZQ_InterComObject::setParameterComplex(int32_t* localIndex, const void* bytes, int32_t count)
{
    if (!localIndex || *localIndex != 0 || !bytes || count <= 0) return;
    char message[slotSize + 1];
    size_t length = strnlen(static_cast<const char*>(bytes), size_t(count < slotSize ? count : slotSize));
    std::memcpy(message, bytes, length);
    message[length] = 0;
    Parsed parsed;
    parse(message, parsed);
    deliver(parsed);
}

void ZQ_InterComObject::deliver(const Parsed& message)
{
    currentSubject = message.subject;
    currentText = message.text;
    bool byType[maxAddressees] = {};
    int32_t mask = 0;
    for (int32_t i = 0; i < message.numAddressees; ++i)
        if (int32_t bit = typeBit(message.addressees[i]))
        {
            byType[i] = true;
            mask |= bit;
        }
    if (mask != 0) broadcast(mask, ZQ_Message_InterCom, 0, nullptr);
    for (int32_t i = 0; i < message.numAddressees; ++i)
    {
        if (byType[i]) continue;
        const char* name = message.addressees[i];
        if (ZQ_AudioObject* module = manager->findModule(name))
            module->receiveCom(message.subject, message.text);
        else if (std::strcmp(name, "Preferences") == 0)
            manager->preferencesReceiveCom(message.subject, message.text, this);
        else
            ZQ_STD::logPrintf("ZQ_InterComObject::setParameterComplex addressee not found for name: \"%s\"",
                              name);
    }
    currentSubject = nullptr;
    currentText = nullptr;
}
