#include "gui/core/ZQ_ScriptLineReader.h"

namespace
{
bool endsLine(char c) { return c == '\0' || c == '\n' || c == '\r'; }
} // namespace

int32_t ZQ_ScriptLineReader::breaksBetween(int32_t from, int32_t to) const
{
    int32_t breaks = 0;
    for (int32_t i = from; i < to; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n'))) ++breaks;
    return breaks;
}

bool ZQ_ScriptLineReader::next()
{
    if (!text || pos >= length) return false;
    start = pos;
    tokenizer.reset();
    tokenizer.tokenizeLine(pos, text, length);
    end = pos;
    if (end > start && endsLine(text[end - 1])) --end;
    // Block comments can span lines: the tokens lie on the last of them.
    number = breaksBefore + breaksBetween(start, end) + 1;
    breaksBefore += breaksBetween(start, pos);
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    return true;
}
