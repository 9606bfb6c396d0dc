/*
 * Walks the text of a script character by character while keeping the caller's line counter in
 * step. peek looks without moving and get consumes; names, blanks and comments are read through
 * these two. A position pushed as a semicolon changes what peek and get answer, whereas
 * skipSpaceAhead and wordAt look at the raw text and leave position and line alone.
 */
#include "script/ZQ_ScriptReader.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_ScriptLimits.h"

char ZQ_ScriptReader::peek(int ahead) const
{
    const int at = position + ahead;
    if (at < 0 || at >= static_cast<int>(text.size())) return '\0';
    for (int semicolon : semicolons)
        if (semicolon == at) return ';';
    return text[at];
}

char ZQ_ScriptReader::get()
{
    const char c = peek();
    if (atEnd()) return c;
    ++position;
    // A pair such as CR LF is taken as a whole and counts one line, while LF LF counts two,
    // because the partner has to be the other character.
    if (c == '\n' || c == '\r')
    {
        ++line;
        const char partner = c == '\n' ? '\r' : '\n';
        if (peek() == partner) ++position;
    }
    return c;
}

bool ZQ_ScriptReader::isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool ZQ_ScriptReader::isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

std::string ZQ_ScriptReader::readName(char first)
{
    std::string name(1, first);
    // Characters past the limit are still consumed, so the tail of a long name does not turn into
    // a second name.
    while (isNameChar(peek()))
    {
        const char c = get();
        if (static_cast<int>(name.size()) < ZQ_ScriptLimits::kMaxScanName) name += c;
    }
    return name;
}

char ZQ_ScriptReader::skipBlank()
{
    if (peek() == ' ') get();
    return peek();
}

char ZQ_ScriptReader::skipBlanks()
{
    while (peek() == ' ')
        get();
    return peek();
}

void ZQ_ScriptReader::skipLineComment()
{
    const int start = position;
    const int startLine = line;
    // The line end stays unread, so that the next get counts it.
    while (!atEnd() && peek() != '\n' && peek() != '\r')
        ++position;
    ZQ_STD::logPrintf("Commented out %d chars in line %d!\n", position - start + 2, startLine);
}

void ZQ_ScriptReader::skipBlockComment()
{
    const int start = position;
    const int startLine = line;
    while (!atEnd() && !(peek() == '*' && peek(1) == '/'))
        get();
    if (!atEnd()) position += 2;
    ZQ_STD::logPrintf("Commented out %d chars in line %d!\n", position - start + 2, startLine);
}

int ZQ_ScriptReader::skipSpaceAhead() const
{
    int at = position;
    const int size = static_cast<int>(text.size());
    while (at < size)
    {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            ++at;
        else if (c == '/' && at + 1 < size && text[at + 1] == '/')
            while (at < size && text[at] != '\n' && text[at] != '\r')
                ++at;
        else if (c == '/' && at + 1 < size && text[at + 1] == '*')
        {
            at += 2;
            while (at < size && !(text[at] == '*' && at + 1 < size && text[at + 1] == '/'))
                ++at;
            at = at < size ? at + 2 : size;
        }
        else
            break;
    }
    return at;
}

bool ZQ_ScriptReader::wordAt(int at, std::string_view word) const
{
    const int end = at + static_cast<int>(word.size());
    if (at < 0 || end > static_cast<int>(text.size()) || text.substr(at, word.size()) != word) return false;
    // The word "else" is not found in "elsewhere", as the "w" behind it is a name character.
    return end == static_cast<int>(text.size()) || !isNameChar(text[end]);
}
