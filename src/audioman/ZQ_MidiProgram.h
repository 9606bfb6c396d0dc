#pragma once
// One MIDI program of a product: its name and a copy of its state text.
#include <string>

struct ZQ_MidiProgram
{
    std::string name;
    std::string state;
};
