/*
 * Moves a single position through the text, so each readLine continues where the last one stopped,
 * and a caller repeats it until it returns 0. skipBlockComment advances the same position and
 * counts the line feeds it passes.
 */
#include "foundation/ZQ_TextLineReader.h"

ZQ_TextLineReader::ZQ_TextLineReader(const char* text, bool skipComments)
    : text(text), skipComments(skipComments)
{
}

int32_t ZQ_TextLineReader::readLine(char* target, int32_t maxChars)
{
    if (skipComments)
        while (text[position] == ' ' || text[position] == '\t')
            ++position;
    if (text[position] == 0) return 0;

    int32_t stored = 0;
    while (text[position] != 0 && !atLineBreak())
    {
        if (skipComments && text[position] == '/' && text[position + 1] == '/')
        {
            while (text[position] != 0 && !atLineBreak())
                ++position;
            break;
        }
        if (skipComments && text[position] == '/' && text[position + 1] == '*')
        {
            skipBlockComment();
            break;
        }
        // Characters beyond maxChars are still passed over, so the next call does not return the
        // rest of this line.
        if (stored < maxChars) target[stored++] = text[position];
        ++position;
    }

    ++lineNumber;
    if (atLineBreak()) ++position;
    target[stored] = 0;
    // The extra one tells an empty line from the end of the text.
    return stored + 1;
}

void ZQ_TextLineReader::skipBlockComment()
{
    // The character after "/*" is passed over unseen, so "/**/" is not closed by its own "*/".
    position += 2;
    if (text[position] == 0) return;
    if (text[position] == '\n') ++lineNumber;
    ++position;
    while (text[position] != 0 && !(text[position] == '*' && text[position + 1] == '/'))
    {
        if (text[position] == '\n') ++lineNumber;
        ++position;
    }
    // An unclosed comment leaves the position on the NUL.
    if (text[position] != 0) position += 2;
}
