#include "gui/core/ZQ_ScriptTokenizer.h"

#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_ScriptNumber.h"

#include <algorithm>
#include <iterator>
#include <cstring>

using Kind = ZQ_ScriptAttributeKind;

const ZQ_ScriptAttribute ZQ_ScriptAttributeTable[ZQ_ScriptRow::count] = {
    {"type", Kind::text},          {"name", Kind::text},         {"bounds", Kind::floatNumber},
    {"inset", Kind::floatNumber},  {"parent", Kind::text},       {"layerMask", Kind::hexadecimal},
    {"prototype", Kind::text},     {"name", Kind::text},         {"path", Kind::signedDecimal},
    {"type", Kind::text},          {"filename", Kind::text},     {"control", Kind::text},
    {"name", Kind::text},          {"id", Kind::signedDecimal},  {"value", Kind::text},
    {"graphic", Kind::text},       {"name", Kind::text},         {"id", Kind::signedDecimal},
    {"value", Kind::text},         {"name", Kind::text},         {"id", Kind::signedDecimal},
    {"value", Kind::text},         {"name", Kind::text},         {"rgba", Kind::hexadecimal},
    {"location", Kind::floatNumber}, {"name", Kind::text},       {"parent", Kind::text},
    {"rgba", Kind::hexadecimal},   {"location", Kind::floatNumber}, {"control", Kind::text},
    {"port", Kind::text},          {"listento", Kind::text},     {"extport", Kind::text},
    {"control", Kind::text},       {"port", Kind::text},         {"module", Kind::text},
    {"parameter", Kind::text},     {"valuestring", Kind::text},  {"filename", Kind::text},
    {"filename", Kind::text},      {"name", Kind::text},         {"name", Kind::text},
    {"type", Kind::text},          {"property", Kind::text},     {"id", Kind::signedDecimal},
    {"value", Kind::text},
};

namespace
{
bool isLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}
bool separates(char c) { return c == ' ' || c == '\t' || c == '='; }

// pos stands on the first character of a "//" or "/*" comment; answers the position behind it.
int32_t skipComment(int32_t pos, const char* text, int32_t end)
{
    if (text[pos + 1] == '/')
    {
        pos += 2;
        while (pos < end && text[pos] != '\n' && text[pos] != '\r') ++pos;
        return pos;
    }
    for (pos += 2; pos < end; ++pos)
        if (text[pos] == '*' && pos + 1 < end && text[pos + 1] == '/') return pos + 2;
    return end;
}
} // namespace

void ZQ_ScriptTokenizer::reset()
{
    std::memset(line, 0, sizeof line);
    std::memset(scratch, 0, sizeof scratch);
    std::fill(std::begin(floats), std::end(floats), 0.0f);
    std::fill(std::begin(ints), std::end(ints), 0);
    std::fill(std::begin(hexes), std::end(hexes), 0u);
    count = 0;
    std::fill(std::begin(tokens), std::end(tokens), nullptr);
    tokens[0] = line;
}

void ZQ_ScriptTokenizer::tokenizeLine(int32_t& pos, const char* text, int32_t end)
{
    constexpr int32_t lastByte = lineCapacity - 1;
    int32_t used = 0;
    bool quoted = false;
    bool inToken = false;
    bool full = false; // every token start is taken: the rest of the line is dropped
    tokens[0] = line;
    while (pos < end)
    {
        const char c = text[pos];
        if (isLineEnd(c))
        {
            ++pos;
            break;
        }
        // Inside quotes the marks are the value's text: a link or a path holds "//".
        if (c == '/' && !quoted && pos + 1 < end && (text[pos + 1] == '/' || text[pos + 1] == '*'))
        {
            pos = skipComment(pos, text, end);
            continue;
        }
        ++pos;
        if (c == '\'')
        {
            quoted = !quoted;
            continue;
        }
        const bool separator = separates(c);
        if (separator && used == 0) continue;
        if (separator && !quoted)
        {
            if (inToken && !full && used < lastByte)
            {
                line[used++] = '\0';
                if (count + 1 < maxTokens)
                    tokens[++count] = line + used;
                else
                    full = true;
            }
            inToken = false;
            continue;
        }
        if (full || used >= lastByte) continue;
        line[used++] = separator ? ' ' : c;
        inToken = true;
    }
    line[used] = '\0';
    // A separator at the end of the line opened a token that never got a character.
    if (count > 0 && *tokens[count] == '\0') tokens[count--] = nullptr;
}

int32_t ZQ_ScriptTokenizer::convertNumbers(const char* value, ZQ_ScriptAttributeKind kind)
{
    const size_t length = std::min(std::strlen(value), size_t(scratchCapacity - 1));
    std::memcpy(scratch, value, length);
    scratch[length] = '\0';
    int32_t words = 0;
    char* word = scratch;
    while (*word != '\0' && words < maxNumbers)
    {
        while (*word == ' ') ++word;
        if (*word == '\0') break;
        char* wordEnd = word;
        while (*wordEnd != '\0' && *wordEnd != ' ') ++wordEnd;
        const bool last = *wordEnd == '\0';
        *wordEnd = '\0';
        switch (kind)
        {
        case Kind::signedDecimal: ZQ_STD::SScanf(word, "%d", &ints[words]); break;
        case Kind::unsignedDecimal: ZQ_STD::SScanf(word, "%u", &ints[words]); break;
        case Kind::floatNumber: floats[words] = float(ZQ_STD::scanScriptNumber(word).value); break;
        case Kind::hexadecimal: ZQ_STD::SScanf(word, "%x", &hexes[words]); break;
        case Kind::text: break;
        }
        ++words;
        if (last) break;
        word = wordEnd + 1;
    }
    return words;
}

const char* ZQ_ScriptTokenizer::getAttribute(int32_t row, int32_t& numbers)
{
    numbers = 0;
    if (row < 0 || row >= ZQ_ScriptRow::count) return nullptr;
    const ZQ_ScriptAttribute& attribute = ZQ_ScriptAttributeTable[row];
    for (int32_t i = 0; i < count; ++i)
    {
        if (std::strcmp(tokens[i], attribute.name) != 0) continue;
        const char* value = tokens[i + 1];
        numbers = attribute.kind == Kind::text ? 1 : convertNumbers(value, attribute.kind);
        return value;
    }
    return nullptr;
}
