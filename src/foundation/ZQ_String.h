#pragma once
// A small wide (UTF-16) string on the runtime heap, as the log's %S conversion reads it.
#include <cstdint>

class ZQ_String
{
  public:
    ZQ_String() = default;
    virtual ~ZQ_String();
    ZQ_String(const ZQ_String&) = delete;
    ZQ_String& operator=(const ZQ_String&) = delete;

    // Replaces the text with the conversion of a UTF-8 text (invalid bytes become U+FFFD); a null text
    // leaves the string without text.
    void set(const char* utf8);

    // Appends at most n characters of a NUL-terminated wide text. A null text is a caller error and
    // asserts; when memory runs out the string loses its text.
    void append(const char16_t* text, int32_t n);

    // "ZQ_String:" and the first 32 bytes of the text in UTF-8, in a buffer of the calling thread that
    // its next call overwrites.
    virtual const char* describe() const;

    // The NUL-terminated text; null when the string holds none.
    const char16_t* wideText() const { return buffer; }

  private:
    char16_t* buffer = nullptr;
};
