/*
 * Cuts a state text into lines, one token per call, without changing the text itself. next()
 * copies the characters that count into a small buffer, which the next call overwrites, so key and
 * value must be used or copied before then. Line numbers advance at line feeds only, also inside
 * comments and skipped scripts.
 */
#include "params/ZQ_StateLexer.h"

#include "foundation/ZQ_Scanner.h"

ZQ_StateLexer::Token ZQ_StateLexer::next()
{
    kept = 0;
    split = -1;
    buffer[0] = 0;
    bool quoted = false;
    auto finish = [this]
    {
        buffer[kept] = 0;
        return Token::Line;
    };
    while (!ended && pos < length && text[pos] != 0)
    {
        char c = text[pos];
        if (c == '\n')
        {
            ++lineNumber;
            ++pos;
            return finish();
        }
        // A carriage return ends the line without counting it; the line feed of a CR LF pair then
        // yields a blank line and counts.
        if (c == '\r' || kept == maxKept)
        {
            ++pos; // past the limit the next character ends the line and is lost
            return finish();
        }
        char following = at(pos + 1);
        if (c == '/' && following == '/')
        {
            while (pos < length && text[pos] != 0 && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
            continue;
        }
        if (c == '/' && following == '*')
        {
            pos += 2;
            while (pos < length && text[pos] != 0 && !(text[pos] == '*' && at(pos + 1) == '/'))
                if (text[pos++] == '\n') ++lineNumber;
            if (pos < length && text[pos] != 0) pos += 2;
            continue;
        }
        if (c == '<')
        {
            pos += following == '?' ? 2 : 1;
            if (following == '?') return Token::Script;
            continue;
        }
        if (c == '$')
        {
            // In "$$$$123" the first two "$" are skipped and the third ends the text, so a binary
            // section is never read as lines.
            if (following == '$' && at(pos + 2) != '$' && at(pos + 3) != '$')
            {
                ended = true;
                break;
            }
            ++pos;
            continue;
        }
        ++pos;
        if ((c == ' ' || c == '\t') && !quoted) continue;
        if (c == '\'') quoted = !quoted;
        if (c == '=' && split < 0)
        {
            // Key and value share the buffer, parted by this zero; a later "=" stays in the value.
            buffer[kept++] = 0;
            split = kept;
            continue;
        }
        buffer[kept++] = c;
    }
    ended = true;
    if (kept > 0) return finish();
    return Token::End;
}

void ZQ_StateLexer::skipScript()
{
    while (pos < length && text[pos] != 0 && !(text[pos] == '?' && at(pos + 1) == '>'))
        if (text[pos++] == '\n') ++lineNumber;
    if (pos < length && text[pos] != 0) pos += 2;
}

bool ZQ_StateLexer::readInteger(const char* text, int32_t* out)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    return ZQ_STD::SScanf(text, "%d", out) == 1;
}
