#pragma once
// Takes a state text apart into "key=value" lines: blanks and tabs are dropped outside single
// quotes, "//" and "/* */" are comments, "<?" opens a script section, "$$" before a non-"$" ends
// the text, and a line keeps at most 251 characters. Every reader of state texts uses these rules.
#include <cstdint>

class ZQ_StateLexer
{
  public:
    enum class Token
    {
        Line,   // a line ended; key() and value() are valid
        Script, // "<?" met; position() is right behind it
        End,
    };

    static constexpr int32_t maxKept = 251;

    // The text ends at its zero byte or after length bytes, whichever comes first.
    ZQ_StateLexer(const char* text, int32_t length) : text(text), length(length) {}

    Token next();
    // Key and value of the last line; null key without "=".
    const char* key() const { return split >= 0 ? buffer : nullptr; }
    const char* value() const { return split >= 0 ? buffer + split : nullptr; }
    // What the last line kept: its key when it has "=", else all of it (empty for blank lines).
    const char* content() const { return buffer; }

    int32_t position() const { return pos; }
    void setPosition(int32_t position) { pos = position < 0 ? 0 : (position > length ? length : position); }
    int32_t line() const { return lineNumber; }
    void setLine(int32_t line) { lineNumber = line; }
    // Steps behind the next "?>", for script sections nobody runs.
    void skipScript();

    // A decimal integer ("-" and digits behind optional blanks); false when there are no digits.
    static bool readInteger(const char* text, int32_t* out);

  private:
    char at(int32_t i) const { return i < length ? text[i] : 0; }

    const char* text;
    int32_t length;
    int32_t pos = 0;
    int32_t lineNumber = 1;
    bool ended = false;
    char buffer[maxKept + 4] = {};
    int32_t kept = 0;
    int32_t split = -1;
};
