#pragma once
// The scanner's view of one script section: characters with line counting, names, comments, and a
// way to read a character as another without writing into the text (the text may be read-only).
#include <string>
#include <string_view>
#include <vector>

class ZQ_ScriptReader
{
  public:
    ZQ_ScriptReader(std::string_view text, int& line) : text(text), line(line) {}

    bool atEnd() const { return position >= static_cast<int>(text.size()); }
    // The character `ahead` places on, '\0' past the end.
    char peek(int ahead = 0) const;
    // Consumes one character; a line feed, a carriage return or a CR LF / LF CR pair counts a line.
    char get();
    int getPosition() const { return position; }
    void setPosition(int value) { position = value; }
    int getLine() const { return line; }
    void setLine(int value) { line = value; }

    // Collects the rest of a name whose first character was just consumed (at most 127 characters
    // are kept).
    std::string readName(char first);
    // Both are entered behind "//" or "/*" and log what they skip.
    // Consume one blank, or every blank, where they stand next; both answer the character then next.
    char skipBlank();
    char skipBlanks();
    void skipLineComment();
    void skipBlockComment();
    // The position of the next character that is neither blank, line feed nor inside a comment.
    int skipSpaceAhead() const;

    // Whether the name `word` stands at `at` (and no longer name).
    bool wordAt(int at, std::string_view word) const;

    // Reads the character at `at` as ";" until popSemicolon.
    void pushSemicolon(int at) { semicolons.push_back(at); }
    void popSemicolon() { semicolons.pop_back(); }

    static bool isNameStart(char c);
    static bool isNameChar(char c);
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  private:
    std::string_view text;
    int& line;
    int position = 0;
    std::vector<int> semicolons;
};
