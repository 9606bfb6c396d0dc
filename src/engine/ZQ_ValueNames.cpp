/*
 * Builds the fixed text tables that parameters show for note lengths, bar counts and switches. A
 * small builder appends 32-byte text slots in call order, and each list function keeps one
 * finished table in a function-local static and returns a pointer and a count into it. The tables
 * are not changed after that, so the pointers stay valid until static objects are destroyed.
 */
#include "engine/ZQ_ValueNames.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace
{
// Entries 0 to 6 are plain, 7 to 11 dotted, 12 to 16 triplets and 17 to 23 whole bars.
// shortestFirst refers to these positions, so both must change together.
constexpr const char* notesByKind[24] = {
    "1/64",     "1/32",    "1/16",    "1/8",     "1/4",       "1/2",      "1/1",      "1/32 dot",
    "1/16 dot", "1/8 dot", "1/4 dot", "1/2 dot", "1/16 trip", "1/8 trip", "1/4 trip", "1/2 trip",
    "1/1 trip", "2/1",     "3/1",     "4/1",     "5/1",       "6/1",      "7/1",      "8/1"};

// Positions in the by-kind list, ordered by note length.
constexpr int shortestFirst[24] = {0,  1, 12, 7,  2, 13, 8,  3,  14, 9,  4,  15,
                                   10, 5, 16, 11, 6, 17, 18, 19, 20, 21, 22, 23};

class NameTable
{
  public:
    NameTable& add(const char* text)
    {
        Slot& slot = names.emplace_back();
        std::snprintf(slot.text, sizeof slot.text, "%s", text);
        return *this;
    }
    NameTable& add(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            add(text);
        return *this;
    }
    NameTable& addNotes(bool byLength, bool longestFirst)
    {
        for (int i = 0; i < 24; ++i)
        {
            // With both flags set, i = 0 gives position 23 and so "8/1".
            int position = longestFirst ? 23 - i : i;
            add(notesByKind[byLength ? shortestFirst[position] : position]);
        }
        return *this;
    }
    NameTable& addBars(int from, int to)
    {
        for (int bars = from; bars <= to; ++bars)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%d bars", bars);
            add(text);
        }
        return *this;
    }
    ZQ_ValueNameList list() const
    {
        return {reinterpret_cast<const ZQ_ValueName*>(names.data()), int32_t(names.size())};
    }

  private:
    struct Slot
    {
        char text[32];
    };
    // list() reads the slots as an array of names, so a size difference would misplace every entry
    // after the first.
    static_assert(sizeof(Slot) == sizeof(ZQ_ValueName));
    std::vector<Slot> names;
};
} // namespace

// Each list is built once, on first use, under thread-safe static initialisation.
namespace ZQ_ValueNames
{
ZQ_ValueNameList syncNotesByKind()
{
    static const NameTable table = NameTable().addNotes(false, false);
    return table.list();
}

ZQ_ValueNameList syncNotesShortestFirst()
{
    static const NameTable table = NameTable().addNotes(true, false);
    return table.list();
}

ZQ_ValueNameList syncNotesLongestFirst()
{
    static const NameTable table = NameTable().addNotes(true, true);
    return table.list();
}

ZQ_ValueNameList freeTimesAndSyncNotes()
{
    static const NameTable table = NameTable().add({"0.1s", "1s", "10s"}).addNotes(false, false);
    return table.list();
}

// From entry 2 on, the value equals the bar count: value 5 shows "5 bars".
ZQ_ValueNameList restartBars()
{
    static const NameTable table = NameTable().add({"off", "each bar"}).addBars(2, 32);
    return table.list();
}

// Three leading names shift the bars by one: value 3 shows "2 bars".
ZQ_ValueNameList triggerModes()
{
    static const NameTable table = NameTable().add({"gate", "free", "each bar"}).addBars(2, 32);
    return table.list();
}

ZQ_ValueNameList offOn()
{
    static const NameTable table = NameTable().add({"Off", "On"});
    return table.list();
}
} // namespace ZQ_ValueNames
