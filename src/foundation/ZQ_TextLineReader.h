#pragma once
// Reads the framework's text files (GUI scripts, preferences, MIDI assignments, parameter lists)
// line by line, optionally without leading blanks and comments.
#include <cstdint>

class ZQ_TextLineReader
{
  public:
    // The text must stay alive and unchanged while the reader is used.
    explicit ZQ_TextLineReader(const char* text, bool skipComments = false);

    // Copies the next line (at most maxChars characters; the rest of the line is dropped) into target,
    // which holds maxChars + 1 bytes, and returns the characters stored plus one; 0 at the end of the
    // text. With skipComments, "//" ends a line and "/*" ends it too, its comment running to "*/";
    // what follows a block comment comes as a line of its own.
    int32_t readLine(char* target, int32_t maxChars);

    int32_t getLineNumber() const { return lineNumber; }
    int32_t getPosition() const { return position; }

  private:
    void skipBlockComment();
    bool atLineBreak() const { return text[position] == '\n' || text[position] == '\r'; }

    const char* text;
    int32_t position = 0;
    int32_t lineNumber = 0;
    bool skipComments;
};
