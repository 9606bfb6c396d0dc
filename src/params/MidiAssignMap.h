#pragma once
// The MIDI controller assignments of one product: which controller drives which parameter, in which
// mode and on which page, and the table of pages. Fixed-size, so the audio thread never allocates
// when it adds or changes items. `lock` guards items, count and pages; code that also holds the
// process-wide MIDI assign file lock takes that one first.
#include <cstdint>
#include <mutex>

struct MidiAssignItem
{
    uint8_t channel;    // 1 to 16; 0 any channel
    uint8_t controller; // 0 to 127 for a usable item
    int32_t parameter;  // global parameter index, -1 none
    uint8_t mode;
    uint8_t page; // 0: on no page
    uint8_t controllerType;
    uint8_t fromText; // 1: read from an assignment line, 0: made by MIDI learn
    uint8_t onPageOnly;
    int32_t accumulator; // relative encoders: steps not yet applied; never stored in the file
};

struct MidiAssignPage
{
    char name[24];
    uint8_t id;
    uint8_t left;
    uint8_t right;
    uint8_t up;
    uint8_t down;
};

class MidiAssignMap
{
  public:
    static constexpr int32_t numItems = 1024;
    static constexpr int32_t maxItems = 1023;
    static constexpr int32_t numPages = 128;
    static constexpr int32_t maxPages = 127;
    static constexpr int32_t headerCapacity = 128;

    MidiAssignMap();
    ~MidiAssignMap();
    MidiAssignMap(const MidiAssignMap&) = delete;
    MidiAssignMap& operator=(const MidiAssignMap&) = delete;

    // The caller holds `lock`. Counts of 1024 and more become 1023, with a log line.
    void setNumberOfMIDIassigns(int32_t n);
    // Both take `lock`; the order of the remaining items is kept.
    void removeParameter(int32_t parameter);
    void removeItem(const MidiAssignItem* item);
    // Builds the file's header text once.
    void buildHeader();

    std::mutex lock;
    MidiAssignItem* items;
    int32_t count = 0;
    MidiAssignPage* pages;
    int32_t pageCount = 0;
    char headerText[headerCapacity] = {};
    int32_t headerLength = 0;

  private:
    void removeAt(int32_t index);
};
