/*
 * Implements small text functions over C strings and std::string that share no state between
 * calls. Both unescape functions run the one loop in unescapeInto and differ in their bound, their
 * buffer and their treatment of unknown escapes; escapeString writes what that loop reads.
 * splitEscaped and findUnescaped look at backslashes without removing them, so an escaped text can
 * be split first and its pieces unescaped afterwards.
 */
#include "foundation/ZQ_TextHelpers.h"

#include "platform/ZQ_ErrorText.h"

#include <algorithm>
#include <cstring>
#include <regex>

namespace ZQ_STD
{
namespace
{
// Applies to a backslash before a character that has no case in unescapeInto: for \q, KeepBoth
// gives \q and KeepBackslash gives a lone backslash.
enum class UnknownEscape
{
    KeepBoth,      // the backslash stays and the character is read again as ordinary text
    KeepBackslash, // the backslash stays and the character is dropped
};

// Unescapes at most length bytes of text (stopping at a NUL) into out, which may be text itself:
// the output never runs ahead of the input. Returns the number of bytes written.
size_t unescapeInto(const char* text, size_t length, char* out, UnknownEscape rule)
{
    size_t written = 0;
    char pendingLineBreak = 0; // 'n' or 'r' when the previous escape was that line break
    size_t i = 0;
    while (i < length && text[i] != 0)
    {
        char c = text[i];
        if (c != '\\')
        {
            out[written++] = c;
            pendingLineBreak = 0;
            ++i;
            continue;
        }
        // The bound is tested before the read, so a backslash that is the last byte within length
        // counts as one before a NUL and is kept.
        char next = i + 1 < length ? text[i + 1] : 0;
        if (next == 0)
        {
            out[written++] = '\\';
            break;
        }
        i += 2;
        switch (next)
        {
        case '"':
        case '\'':
        case '\\':
        case '/': // "*\/" keeps a "*/" of a meta text from closing its block
            out[written++] = next;
            pendingLineBreak = 0;
            break;
        case 't':
            out[written++] = '\t';
            pendingLineBreak = 0;
            break;
        case 'n':
        case 'r':
            // "\r\n" and "\n\r" stand for one line break, not two.
            if (pendingLineBreak != 0 && pendingLineBreak != next)
            {
                // Clearing the mark lets the next escape start a new break: the escapes \r\n\r\n
                // give two line breaks, and so do \n\n.
                pendingLineBreak = 0;
                break;
            }
            // Two bytes are written for the two just read, so in-place output still cannot
            // overtake the input.
            out[written++] = '\r';
            out[written++] = '\n';
            pendingLineBreak = next;
            break;
        default:
            out[written++] = '\\';
            pendingLineBreak = 0;
            // i already stands behind the character; one step back makes the loop copy it as
            // ordinary text.
            if (rule == UnknownEscape::KeepBoth) --i;
            break;
        }
    }
    return written;
}

bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

int32_t Strlen(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

int32_t Strcmp(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0 ? 0 : 1;
}

bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

int32_t findString(const char* needle, const char* text)
{
    // strstr finds an empty needle at the start of the text, which would give 0 instead of -1.
    if (needle[0] == 0) return -1;
    const char* found = std::strstr(text, needle);
    return found ? static_cast<int32_t>(found - text) : -1;
}

char toUpperAscii(char byte)
{
    // Plain arithmetic keeps the result independent of the locale and leaves the bytes of
    // multi-byte UTF-8 characters alone.
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

std::vector<std::string> splitString(const std::string& text, const std::string& expression)
{
    std::vector<std::string> pieces;
    // Without this test the iterator would yield one empty piece for an empty text.
    if (text.empty()) return pieces;
    std::regex separator(expression, std::regex::ECMAScript);
    // The index -1 selects the stretches between matches. The iterator refers to text and
    // separator, so both must outlive the loop.
    std::sregex_token_iterator piece(text.begin(), text.end(), separator, -1);
    for (; piece != std::sregex_token_iterator(); ++piece)
        pieces.push_back(piece->str());
    return pieces;
}

std::vector<std::string> splitEscaped(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    int backslashes = 0; // directly before the current character
    for (char c : text)
    {
        // An even run of backslashes consists of escaped backslashes only: with ';' as separator,
        // a\;b stays whole while a\\;b splits behind the second backslash.
        if (c == separator && backslashes % 2 == 0)
        {
            pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    // Added even when empty, so an empty text gives one empty piece, unlike in splitString.
    pieces.push_back(piece);
    return pieces;
}

std::vector<std::string> trimStrings(const std::vector<std::string>& strings, bool dropEmpty)
{
    std::vector<std::string> trimmed;
    for (const std::string& s : strings)
    {
        auto first = std::find_if_not(s.begin(), s.end(), isTrimmed);
        // The backward search stops at first. In an all-blank string that leaves nothing to search
        // and last equals first; searching on to rend would put last before first.
        auto last = std::find_if_not(s.rbegin(), std::make_reverse_iterator(first), isTrimmed).base();
        if (first == last && dropEmpty) continue;
        trimmed.emplace_back(first, last);
    }
    return trimmed;
}

std::string escapeString(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '\t':
            escaped += "\\t";
            break;
        // unescapeString does not restore a lone line feed exactly: it comes back as carriage
        // return and line feed.
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '"':
        case '\'':
        case '\\':
            escaped += '\\';
            escaped += c;
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

std::string unescapeString(const char* text, size_t length)
{
    // No escape writes more than it reads, so the text itself bounds the result, not the caller's bound.
    const size_t available = strnlen(text, length);
    std::string result(available, '\0');
    // The string was created at its largest possible size, since unescapeInto needs existing bytes
    // to write to; the resize cuts it to those written.
    result.resize(unescapeInto(text, available, result.data(), UnknownEscape::KeepBackslash));
    return result;
}

void unescapeInPlace(char* buffer)
{
    // The buffer's own NUL is the only bound here, and the shorter or equal result leaves room for
    // the new one.
    size_t written = unescapeInto(buffer, SIZE_MAX, buffer, UnknownEscape::KeepBoth);
    buffer[written] = 0;
}

void stripExtension(char* path, const char* extensions)
{
    constexpr size_t maxEntryLength = 30;
    size_t pathLength = std::strlen(path);
    const char* entry = extensions;
    for (;;)
    {
        const char* end = std::strchr(entry, ',');
        if (!end) end = entry + std::strlen(entry);
        // Of an entry longer than 30 characters only the first 30 are compared.
        size_t length = std::min(static_cast<size_t>(end - entry), maxEntryLength);
        // Keeps dot from pointing before the path. For "lead.fxp" and the entry "fxp", dot is at 8
        // - 3 - 1 = 4 and the path becomes "lead".
        if (pathLength >= length + 1)
        {
            char* dot = path + pathLength - length - 1;
            if (*dot == '.' && std::memcmp(dot + 1, entry, length) == 0)
            {
                *dot = 0;
                return;
            }
        }
        if (*end == 0) return;
        entry = end + 1;
    }
}

int32_t findUnescaped(const std::string& text, char character)
{
    // Starting at 1 gives each candidate a predecessor to test; an empty text skips the loop.
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == character && text[i - 1] != '\\') return static_cast<int32_t>(i);
    return -1;
}

std::string comErrorText(int32_t errorCode)
{
    return ZQ_Platform::errorText(errorCode);
}
} // namespace ZQ_STD
