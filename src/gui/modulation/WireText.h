#pragma once
// One of the Wireboss's text buffers (the wire sequence, the colour map): as large as its parameter's
// byte size, and no copy into it writes more than that, terminator included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class WireText
{
  public:
    // An empty buffer of that many bytes; none for a size below 1.
    void allocate(int32_t size);
    bool exists() const { return !buffer.empty(); }
    // As much of the text as fits; null empties it. The text may lie in this very buffer.
    void assign(const char* text);
    void clear() { assign(nullptr); }
    // The whole text when it fits, else nothing; answers which.
    bool append(const std::string& text);
    // The empty text without a buffer.
    const char* c_str() const { return exists() ? buffer.data() : ""; }
    size_t length() const { return used; }

  private:
    std::vector<char> buffer;
    size_t used = 0;
};
