#pragma once
// "iCom": short text messages between the editor and the engine of one instance, carried by ordinary
// parameters. The editor sets "iMSG" to send; the engine queues answers in a ring of 64 slots that the
// editor polls through "MSGqd" (waiting count) and "iMSGt" (next message). One process-wide mutex
// guards every instance's ring and the editor's poll.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_InterComQueue.h"
#include "engine/ZQ_InterComSender.h"
#include "engine/ZQ_ParameterInfo.h"

#include <mutex>

class ZQ_AudioMan;

class ZQ_InterComObject : public ZQ_AudioObject, public ZQ_InterComSender, public ZQ_InterComQueue
{
  public:
    static constexpr int32_t slotSize = 512;
    static constexpr int32_t slotCount = 64;
    static constexpr int maxAddressees = 8;
    static constexpr int nameCapacity = 32; // 31 characters and NUL

    explicit ZQ_InterComObject(ZQ_AudioMan* audioMan);
    ~ZQ_InterComObject() override;

    // The broadcast bit of a class-category name ("AudioMan" 1, ... "ViewSceneObject" 0x8000), else 0.
    static int32_t typeBit(const char* name);
    // Held by queueMessage and by the editor while it polls.
    static std::mutex& processLock();

    int32_t getDataSize() override { return 0; }
    int32_t getParamBlockSize() override { return 0; }
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    void* getParameterPointer(int32_t localIndex) override;
    // Index 1: the next queued message, or null; the caller holds processLock().
    void* getParameterData(int32_t localIndex) override;
    // Index 0: an incoming message, delivered at once; other indices are ignored.
    void setParameterComplex(int32_t* localIndex, const void* bytes, int32_t count) override;

    const char* getMessageSubject() const override { return currentSubject; }
    const char* getMessageText() const override { return currentText; }
    // Formats "\@addressee\#subject\+text" into the next slot; never allocates.
    void queueMessage(const char* addressee, const char* subject, const char* text) override;
    // As queueMessage, from the render call: never waits for the lock; false when it was busy and
    // nothing was queued.
    bool tryQueueMessage(const char* addressee, const char* subject, const char* text);

    int32_t getWaitingCount() const { return int32_t(waitingCount); }

    // One message taken apart; fields longer than their room are cut.
    struct Parsed
    {
        char addressees[maxAddressees][nameCapacity];
        int32_t numAddressees;
        char subject[nameCapacity];
        char text[slotSize];
    };
    static void parse(const char* message, Parsed& out);

  private:
    void deliver(const Parsed& message);
    void queueLocked(const char* addressee, const char* subject, const char* text);

    ZQ_AudioMan* manager;
    ZQ_ParameterInfo records[3];
    char* ring;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    float waitingCount = 0.0f;
    const char* currentSubject = nullptr;
    const char* currentText = nullptr;
};
