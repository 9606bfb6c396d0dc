#pragma once
// The display text of every step of an integer parameter, from its minimum up, as the parameter
// provider writes them; built again at each connection.
#include <cstdint>
#include <memory>

class ZQ_ViewMan;
struct ZQ_ParameterInfo;

class ZQ_ValueNameTable
{
  public:
    static constexpr int32_t nameSize = 32;

    // (int)(max - min) + 1 texts; empty without a view interface.
    void build(ZQ_ViewMan* viewMan, const ZQ_ParameterInfo& parameter);
    void clear();
    bool empty() const { return count == 0; }
    int32_t size() const { return count; }
    // The text of the step (int)(value - minimum), or null outside the table.
    const char* at(float value, float minimum) const;
    // The text of the step from the minimum, or null outside the table.
    const char* atStep(int32_t step) const;

  private:
    std::unique_ptr<char[][nameSize]> names;
    int32_t count = 0;
};
