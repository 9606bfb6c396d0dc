#pragma once
// The framework's names of MIDI controllers 1 to 119 ("CC 1 Mod Wheel", "CC 3", ...), shared by the
// parameter manager's controller choices, the audio preferences and the editor's menus.
#include "engine/ZQ_ValueNames.h"

#include <cstdint>
#include <string>
#include <vector>

// A 32-byte name slot that a vector can hold; its text is a ZQ_ValueName.
struct ZQ_NameSlot
{
    ZQ_ValueName text;
};
static_assert(sizeof(ZQ_NameSlot) == sizeof(ZQ_ValueName));

struct MidiControllerName
{
    int32_t number;
    std::string name;
};

// Fills the shared table on first use; later calls leave it as it is.
void fillMidiControllerNames();
// The shared table (filled if needed), controllers 1 to 119 in order.
const std::vector<MidiControllerName>& midiControllerNameTable();
// One 32-byte text per table entry.
void getMidiControllerNames(std::vector<ZQ_NameSlot>& out);
// "None" followed by the table's names.
void makeMidiControllerMenuList(std::vector<ZQ_NameSlot>& out);
// The menu list built at library load.
const std::vector<ZQ_NameSlot>& midiControllerMenuList();
