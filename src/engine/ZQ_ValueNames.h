#pragma once
// The framework's shared value-name lists for tempo-synchronised times and bar counts.
// A parameter using one reports its count and list; value i is shown as entry i.
#include <cstdint>

// One fixed name slot: at most 31 characters, always terminated.
using ZQ_ValueName = char[32];

struct ZQ_ValueNameList
{
    const ZQ_ValueName* names;
    int32_t count;
};

namespace ZQ_ValueNames
{
ZQ_ValueNameList syncNotesByKind();        // "1/64" ... "8/1", grouped plain, dotted, triplet, whole bars
ZQ_ValueNameList syncNotesShortestFirst(); // the same values by length, shortest first
ZQ_ValueNameList syncNotesLongestFirst();  // the same values by length, longest first
ZQ_ValueNameList freeTimesAndSyncNotes();  // "0.1s", "1s", "10s", then the notes by kind
ZQ_ValueNameList restartBars();            // "off", "each bar", "2 bars" ... "32 bars"
ZQ_ValueNameList triggerModes();           // "gate", "free", "each bar", "2 bars" ... "32 bars"
ZQ_ValueNameList offOn();                  // "Off", "On"
} // namespace ZQ_ValueNames
