#pragma once
// The framework's small wide string: a NUL-terminated UTF-16 text on the runtime heap, or none.

class ZQ_String
{
  public:
    ZQ_String() = default;
    ZQ_String(const ZQ_String&) = delete;
    ZQ_String& operator=(const ZQ_String&) = delete;
    virtual ~ZQ_String();

    // Replaces the text with the conversion of a narrow text (UTF-8; invalid bytes become U+FFFD).
    // A null text leaves the string without a text.
    void set(const char* text);

    // The wide text; null while the string holds none (not valid).
    const char16_t* wideText() const { return buffer_; }

  private:
    char16_t* buffer_ = nullptr;
};
