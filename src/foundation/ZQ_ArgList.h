#pragma once
// The packed arguments of one formatter, log or scanner call, and the reading of conversions from a
// format that packing, formatting and scanning share so they always agree on the slots.
#include <cstdarg>
#include <cstdint>

namespace ZQ_STD
{
// What follows a "%" of a format.
struct FormatConversion
{
    // The conversion letter ('f' also for "%.Nf", '%' for "%%"), or 0 when the "%" starts no conversion:
    // then the characters from `next` on are ordinary text.
    char letter = 0;
    std::int32_t decimals = 2; // for 'f'
    std::int32_t width = -1;   // scanner only: "%31s" stores at most 31 characters
    bool blank = false;        // "% d", "% f", "% .Nf": a blank before a non-negative value, as in C
    const char* next = nullptr;
};

// Reads the conversion after a "%". A malformed precision ("%.2d", "%.-1f", "%.f") prints
// "format mismatch error\n" on standard output. With scannerWidth, digits before the letter are a width.
// A blank counts as a flag only before the signed conversions; before anything else the "%" starts
// no conversion, so texts such as "100% sure" stay text.
FormatConversion readConversion(const char* afterPercent, bool scannerWidth = false);

// True for the letters that take an argument.
bool takesArgument(char letter);

// One 64-bit slot per conversion, filled on the caller's stack for each call.
class ArgList
{
  public:
    static constexpr std::int32_t kSlots = 100;

    // Walks the format once and copies one variadic argument per conversion: integers as 32 bits,
    // %f and "%.Nf" as doubles, %s, %S and %v as pointers. Conversions beyond kSlots are not packed.
    void pack(const char* format, va_list args);
    // The scanner's packing: the same walk, every argument kept as a whole pointer.
    void packPointers(const char* format, va_list args);

    // Each returns the next slot and advances; past the packed slots they throw a text
    // ("Error in getNextInt", "Error in getNextDouble", "Error in getNextPtr").
    std::int32_t getNextInt();
    double getNextDouble();
    void* getNextPtr();

    std::int32_t count() const { return count_; }

  private:
    void packFormat(const char* format, va_list args, bool pointersOnly);
    std::uint64_t nextSlot(const char* error);

    std::uint64_t slots_[kSlots];
    std::int32_t readIndex_ = 0;
    std::int32_t count_ = 0;
};
} // namespace ZQ_STD
