#pragma once
// The parameters the editor is learning MIDI controllers for, which their controls draw as selected.
#include <algorithm>
#include <array>
#include <cstdint>

class ZQ_MidiLearnSelection
{
  public:
    static constexpr int32_t size = 8;

    ZQ_MidiLearnSelection() { clear(); }
    void clear()
    {
        parameters.fill(-1);
        count = 0;
    }
    void selectOnly(int32_t parameter)
    {
        clear();
        parameters[0] = parameter;
        count = 1;
    }
    // Beyond the size the parameter is not added.
    void add(int32_t parameter)
    {
        if (count < size) parameters[size_t(count++)] = parameter;
    }
    bool contains(int32_t parameter) const
    {
        return parameter >= 0 && std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
    }

  private:
    std::array<int32_t, size> parameters;
    int32_t count = 0;
};
