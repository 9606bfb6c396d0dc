#include "audioman/ZQ_MidiProgram.h"

#include "foundation/ZQ_MemoryRecord.h"

#include <cstring>
#include <utility>

namespace
{
constexpr size_t maxNameLength = 62;
}

ZQ_MidiProgram::ZQ_MidiProgram(boost::filesystem::path path, const char* name, int32_t bank, int32_t program,
                               char* state)
    : path(std::move(path)), bank(bank), program(program), state(state)
{
    const size_t length = name ? strnlen(name, maxNameLength) : 0;
    std::memcpy(this->name, name ? name : "", length);
    this->name[length] = 0;
}

ZQ_MidiProgram::~ZQ_MidiProgram()
{
    if (state) ZQ_FREE(state);
}

ZQ_MidiProgram::ZQ_MidiProgram(ZQ_MidiProgram&& other) noexcept
    : path(std::move(other.path)), bank(other.bank), program(other.program),
      state(std::exchange(other.state, nullptr))
{
    std::memcpy(name, other.name, sizeof name);
}

ZQ_MidiProgram& ZQ_MidiProgram::operator=(ZQ_MidiProgram&& other) noexcept
{
    if (this == &other) return *this;
    if (state) ZQ_FREE(state);
    path = std::move(other.path);
    std::memcpy(name, other.name, sizeof name);
    bank = other.bank;
    program = other.program;
    state = std::exchange(other.state, nullptr);
    return *this;
}
