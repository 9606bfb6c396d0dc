#include "params/ZQ_MidiControllerNames.h"

#include <cstring>

namespace
{
struct Description
{
    int32_t number;
    const char* text;
};

constexpr Description descriptions[] = {
    {1, "Mod Wheel"},
    {2, "Breath"},
    {4, "Foot Ctrl"},
    {5, "Portamento"},
    {7, "Volume"},
    {8, "Balance"},
    {9, ""},
    {10, "Pan"},
    {11, "Expression"},
    {12, "Effects 1"},
    {13, "Effects 2"},
    {16, "General 1"},
    {17, "General 2"},
    {18, "General 3"},
    {19, "General 4"},
    {64, "Sustain"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft Pedal"},
    {68, "Legato"},
    {69, "Hold 2"},
    {70, "Sound 1"},
    {71, "Sound 2"},
    {72, "Sound 3"},
    {73, "Sound 4"},
    {74, "Sound 5"},
    {75, "Sound 6"},
    {76, "Sound 7"},
    {77, "Sound 8"},
    {78, "Sound 9"},
    {79, "Sound 10"},
    {80, "General 5"},
    {81, "General 6"},
    {82, "General 7"},
    {83, "General 8"},
    {84, "Portamento"},
    {91, "FX1 Depth"},
    {92, "FX2 Depth"},
    {93, "FX3 Depth"},
    {94, "FX4 Depth"},
    {95, "FX5 Depth"},
};

std::vector<MidiControllerName>& sharedTable()
{
    static std::vector<MidiControllerName> table;
    return table;
}

const char* descriptionOf(int32_t number)
{
    for (const Description& d : descriptions)
        if (d.number == number) return d.text;
    return nullptr;
}

void cutInto(ZQ_NameSlot& slot, const std::string& text)
{
    size_t length = strnlen(text.c_str(), sizeof slot.text - 1);
    std::memcpy(slot.text, text.c_str(), length);
    slot.text[length] = 0;
}

// Built while the library loads, before any instance exists.
const std::vector<ZQ_NameSlot>& menuListAtLoad = midiControllerMenuList();
} // namespace

void fillMidiControllerNames()
{
    std::vector<MidiControllerName>& table = sharedTable();
    if (!table.empty()) return;
    for (int32_t number = 1; number <= 119; ++number)
    {
        std::string name = "CC " + std::to_string(number);
        // An empty description still gets its blank: controller 9 is named "CC 9 ".
        if (const char* text = descriptionOf(number)) name += std::string(" ") + text;
        table.push_back({number, name});
    }
}

const std::vector<MidiControllerName>& midiControllerNameTable()
{
    fillMidiControllerNames();
    return sharedTable();
}

void getMidiControllerNames(std::vector<ZQ_NameSlot>& out)
{
    const std::vector<MidiControllerName>& table = midiControllerNameTable();
    out.assign(table.size(), ZQ_NameSlot{});
    for (size_t i = 0; i < table.size(); ++i)
        cutInto(out[i], table[i].name);
}

void makeMidiControllerMenuList(std::vector<ZQ_NameSlot>& out)
{
    std::vector<ZQ_NameSlot> names;
    getMidiControllerNames(names);
    out.assign(names.size() + 1, ZQ_NameSlot{});
    cutInto(out[0], "None");
    for (size_t i = 0; i < names.size(); ++i)
        out[i + 1] = names[i];
}

const std::vector<ZQ_NameSlot>& midiControllerMenuList()
{
    static const std::vector<ZQ_NameSlot> list = []
    {
        std::vector<ZQ_NameSlot> built;
        makeMidiControllerMenuList(built);
        return built;
    }();
    return list;
}
