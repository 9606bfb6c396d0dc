#pragma once
// Turns time-stamped note-ons and note-offs into voice assignments for a fixed number of voices:
// a queue of pending events, a memory of held notes, voice stealing, sustain and a minimum note length.
#include <array>
#include <cstdint>

class note_scheduler
{
  public:
    struct Node
    {
        int32_t note = -1;    // -1: free
        int32_t velocity = 0; // 0: note-off
        int32_t time = -1;
        int32_t state = -1; // note list: voice (-1 none); queue: -1 pending, 0 taken; output: voice
        Node* next = nullptr;
        Node* prev = nullptr;
    };

    static constexpr int maxVoices = 24;
    static constexpr int noteNodeCount = 128;
    static constexpr int eventNodeCount = 64;
    // A note-off never comes out sooner than this after its note-on.
    static constexpr int32_t minNoteLength = 128;

    note_scheduler();
    note_scheduler(const note_scheduler&) = delete;
    note_scheduler& operator=(const note_scheduler&) = delete;

    void reset();
    void putEvent(int32_t note, int32_t velocity, int32_t timeStamp);
    // The next event due before endTime, or a record with note -1; its state field is the voice.
    const Node* getEvent(int32_t endTime);

    int32_t numVoices = 24;
    int32_t keepStolenNotes = 0;
    int32_t timeOffset = 0;
    int32_t sustainState = 0; // 0 up, 1 down, 2 just released

  private:
    struct List
    {
        Node* first = nullptr;
        Node* last = nullptr;
    };

    // The per-voice tables bound the owner's setting.
    int voiceCount() const { return numVoices < 1 ? 1 : numVoices > maxVoices ? maxVoices : numVoices; }
    void putNoteOff(int32_t note, int32_t t, Node* candidate);
    bool takeSlotForNoteOff(int32_t note, int32_t t);
    bool handleNoteOff(const Node& event);
    void handleNoteOn(const Node& event);
    Node* findDueEvent(int32_t endTime);
    void ageQueue(int32_t endTime);
    void repairEnds(List& list, int limit, const char* message);

    static void freeNode(Node* node);
    static void unlink(List& list, Node* node);
    static void insertBefore(List& list, Node* node, Node* before);
    static void insertAfter(List& list, Node* node, Node* after);
    void moveToFront(List& list, Node* node);
    void moveToBack(List& list, Node* node);

    List noteList;
    List eventQueue;
    std::array<Node, noteNodeCount> noteNodes;
    std::array<Node, eventNodeCount> eventNodes;
    Node output;
    int32_t ageClock = 0;
    int32_t voiceAge[maxVoices] = {};
    int32_t voiceBusy[maxVoices] = {};
    int32_t sustainedNote[maxVoices];
    uint8_t soundingCount[128] = {};
    uint8_t lastVelocity[128] = {};
    uint8_t receivedCount[128] = {};
    int32_t lastTimeSlice = 0;
    // Event slots holding a note not yet taken: at 0 a run without events walks no slot.
    int32_t pendingEvents = 0;
};
