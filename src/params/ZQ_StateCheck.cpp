/*
 * Checks a state text without applying it and answers with the reason if it is refused. refusal
 * walks the text with the lexer and passes its lines to SectionLines, which remembers the current
 * module and tests each value against the parameter its key names. Along the way it notes whether
 * a known product and a module section were named. Last comes the binary section, if there is one:
 * its size, its decoding and its chain of chunks. The helpers return null or a phrase that
 * completes the sentence of the refusal.
 */
#include "params/ZQ_StateCheck.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_TextCodec.h"
#include "params/ZQ_BinaryChunks.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_StateKeys.h"
#include "params/ZQ_StateLexer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr char banner[] = "$$$$";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Needs 8 readable bytes. The tag tells the byte order: with "ZQbc" the size bytes are reversed
// first, so 00 00 00 10 reads as 16 on a little-endian machine. An unknown tag gives -1, which
// chunksFill refuses like any negative size.
int32_t chunkSize(const char* header)
{
    uint8_t bytes[4];
    std::memcpy(bytes, header + 4, 4);
    if (std::memcmp(header, "cbQZ", 4) == 0)
    {
        int32_t size;
        std::memcpy(&size, bytes, 4);
        return size;
    }
    if (std::memcmp(header, "ZQbc", 4) != 0) return -1;
    // Written on the other byte order.
    const uint8_t swapped[4] = {bytes[3], bytes[2], bytes[1], bytes[0]};
    int32_t size;
    std::memcpy(&size, swapped, 4);
    return size;
}

// The chunks must end exactly at size; a tail too short for a header fails. Comparing a chunk with
// the space left, in 64 bits, avoids an overflow that adding a huge size could cause, and an empty
// chunk still advances by its header.
bool chunksFill(const char* blob, int32_t size)
{
    for (int64_t at = 0; at < size;)
    {
        if (size - at < ZQ_BinaryChunks::headerSize) return false;
        const int32_t chunk = chunkSize(blob + at);
        if (chunk < 0 || chunk > size - at - ZQ_BinaryChunks::headerSize) return false;
        at += ZQ_BinaryChunks::headerSize + chunk;
    }
    return true;
}

// The writer puts its binary section last: the last "$$$$" with a size behind it.
const char* binarySection(const char* text, size_t length)
{
    // The search moves on by one byte, so overlapping banners are found: in "$$$$$12" the match at
    // 0 is followed by "$" and skipped, the one at 1 is followed by a digit and kept. The byte at
    // text[length] must be readable, as a banner may end there.
    const char* found = nullptr;
    for (const char* at = text;
         (at = static_cast<const char*>(memmem(at, length - size_t(at - text), banner, sizeof banner - 1)));
         ++at)
        if (isDigit(at[sizeof banner - 1])) found = at;
    return found;
}

const char* checkBinarySection(const char* section)
{
    // The declared size is bounded before the buffer is allocated, so a damaged number cannot ask
    // for a huge block. Decoding starts again at the size digits, not behind them.
    int32_t size = 0;
    if (!ZQ_StateLexer::readInteger(section + sizeof banner - 1, &size) || size <= 0 ||
        size > ZQ_StateCheck::maxBlobSize)
        return "its binary section declares no usable size";
    std::vector<char> blob(size_t(size), 0);
    if (!ZQ_STD::expandFromText(blob.data(), section + sizeof banner - 1, size))
        return "its binary section does not decode";
    if (!chunksFill(blob.data(), size)) return "its binary section holds damaged chunks";
    return nullptr;
}

bool isPrintable(unsigned char c)
{
    return c > 0x20 && c < 0x7f;
}

bool allPrintable(const char* text)
{
    for (; *text; ++text)
        if (!isPrintable(static_cast<unsigned char>(*text))) return false;
    return true;
}

// UTF-8 without control characters (a tab aside).
bool isText(const char* text)
{
    for (auto* at = reinterpret_cast<const unsigned char*>(text); *at;)
    {
        const unsigned char c = *at++;
        if (c < 0x80)
        {
            if (c < 0x20 && c != '\t') return false;
            continue;
        }
        // The lead byte gives the number of bytes to follow. C0 and C1 would only encode ASCII in
        // two bytes and F5 upward lies beyond Unicode, so they are refused. For C3 A9 one byte
        // follows and A9 passes; a terminator in its place fails the test, so the loop does not
        // run past the end.
        const int following = c >= 0xc2 && c <= 0xdf   ? 1
                              : c >= 0xe0 && c <= 0xef ? 2
                              : c >= 0xf0 && c <= 0xf4 ? 3
                                                       : -1;
        if (following < 0) return false;
        for (int n = 0; n < following; ++n, ++at)
            if ((*at & 0xc0) != 0x80) return false;
    }
    return true;
}

// Accepts "12" and "-12"; refuses an empty text, a lone "-", "+5" and "12 ".
bool isWholeNumber(const char* value)
{
    const char* at = value[0] == '-' ? value + 1 : value;
    if (!isDigit(*at)) return false;
    while (isDigit(*at))
        ++at;
    return *at == 0;
}

bool isNumber(const char* value)
{
    double number = 0.0;
    const char* end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, end, number);
    // from_chars ignores the locale, so the decimal sign is a point. It would stop quietly at the
    // "x" of "1.5x" and accept "inf" and "nan", hence the two further tests.
    return error == std::errc() && stop == end && std::isfinite(number);
}

// The line as the log shows it: bytes outside printable ASCII as \xNN.
std::string shown(const char* key, const char* value)
{
    std::string line;
    const auto append = [&line](const char* part)
    {
        for (auto* at = reinterpret_cast<const unsigned char*>(part); *at; ++at)
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", *at);
            line += *at >= 0x20 && *at < 0x7f ? std::string(1, char(*at)) : std::string(escaped);
        }
    };
    append(key);
    if (value)
    {
        line += '=';
        append(value);
    }
    return line;
}

// Reads the lines of the module sections as the state reader will, without applying any.
class SectionLines
{
  public:
    explicit SectionLines(ZQ_ParaMan& manager) : pm(manager), keys(manager) {}

    // Null when the line reads; `content` is what a line without "=" kept.
    const char* problem(const char* key, const char* value, const char* content);

  private:
    const char* valueProblem(int32_t index, const char* value);

    ZQ_ParaMan& pm;
    ZQ_StateKeys keys;
    // Set by the first "#cm" line and not reset, so header lines are told from section lines by
    // their place alone.
    bool inSections = false;
    int32_t module = -1;
};

// Lines must come in text order, since a "#cm" line sets the module for those after it. The value
// is read only when there is a key.
const char* SectionLines::problem(const char* key, const char* value, const char* content)
{
    // Blank lines pass everywhere, and in the header so does other content without "=".
    if (!key) return inSections && content[0] ? "has no \"=\"" : nullptr;
    if (!allPrintable(key)) return "has a key that no writer writes";
    if (std::strcmp(key, "#cm") == 0)
    {
        inSections = true;
        if (!allPrintable(value)) return "names a module that no writer writes";
        module = keys.findModule(value);
        return nullptr;
    }
    // Header lines, and the lines of a section no module has, which the reader passes by.
    if (!inSections || module < 0) return nullptr;
    const int32_t index = keys.findInModule(module, key);
    // A key the module does not have is passed over, so only values of known parameters can cause
    // a refusal.
    return index < 0 ? nullptr : valueProblem(index, value);
}

const char* SectionLines::valueProblem(int32_t index, const char* value)
{
    const ZQ_ParameterInfo& info = keys.parameter(index);
    switch (info.kind())
    {
    case ZQ_PARAM_INTEGER:
    {
        if (value[0] != '\'') return isWholeNumber(value) ? nullptr : "is no whole number";
        // A leading quote means a value given by name: 'Sine' yields Sine, up to the next quote or
        // the end of the text. It must equal one of the parameter's value names, so a parameter
        // without names refuses it.
        const std::string name(value + 1, std::strcspn(value + 1, "'"));
        const ZQ_ValueName* names = nullptr;
        const int32_t count = pm.getGlobalValueStrings(index, &names);
        for (int32_t n = 0; names && n < count; ++n)
            if (name == names[n]) return nullptr;
        return "names no value of its parameter";
    }
    case ZQ_PARAM_FLOAT:
    case ZQ_PARAM_META:
        return isNumber(value) ? nullptr : "is no number";
    case ZQ_PARAM_BINARY:
    case ZQ_PARAM_REFERENCE:
        return isText(value) ? nullptr : "holds bytes that are no text";
    default:
        return nullptr;
    }
}
} // namespace

namespace ZQ_StateCheck
{
// An empty optional means the text was accepted. The length has to include the terminating zero;
// whatever lies behind the first zero is ignored. The manager must have an audio manager, which is
// dereferenced unchecked.
std::optional<std::string> refusal(const char* text, int32_t length, ZQ_ParaMan& manager)
{
    if (!text || length <= 0) return "it is empty";
    const void* end = std::memchr(text, 0, size_t(length));
    if (!end) return "it ends before its terminating zero";
    const int32_t textLength = int32_t(static_cast<const char*>(end) - text);
    ZQ_AudioManServices& audioMan = *manager.getAudioMan();

    bool product = false, section = false;
    SectionLines lines(manager);
    ZQ_StateLexer lexer(text, textLength);
    // A line longer than the lexer keeps goes on as a line of its own, which is no line to check.
    bool continued = false;
    for (ZQ_StateLexer::Token token;;)
    {
        // Read before next() moves the lexer on, so a message carries the number of the line it is
        // about.
        const int32_t lineNumber = lexer.line();
        if ((token = lexer.next()) == ZQ_StateLexer::Token::End) break;
        if (token == ZQ_StateLexer::Token::Script)
        {
            lexer.skipScript();
            continue;
        }
        const bool continuation = continued;
        // True when the lexer stopped inside the text and the last character it took was no line
        // break; the next token then is the rest of the same line and skips problem().
        continued = lexer.position() > 0 && lexer.position() < textLength &&
                    text[lexer.position() - 1] != '\n' && text[lexer.position() - 1] != '\r';
        const char* key = lexer.key();
        if (!continuation)
            if (const char* problem = lines.problem(key, lexer.value(), lexer.content()))
                return "line " + std::to_string(lineNumber) + " '" +
                       shown(key ? key : lexer.content(), lexer.value()) + "' " + problem;
        if (!key || !lexer.value()[0]) continue;
        // One matching "#ZQ" line is enough, and later ones with other names do not undo it.
        // Besides the plug-in's own name, any name with a registered preset adapter counts.
        if (std::strcmp(key, "#ZQ") == 0)
            product = product || std::strcmp(lexer.value(), audioMan.getProductName()) == 0 ||
                      audioMan.findPresetAdapter(lexer.value()) != nullptr;
        else if (std::strcmp(key, "#cm") == 0)
            section = true;
    }
    if (!product) return "it names no product this plug-in reads";
    if (!section) return "it holds no module section";
    // A text without a binary section is accepted as it is.
    if (const char* binary = binarySection(text, size_t(textLength)))
        if (const char* problem = checkBinarySection(binary)) return problem;
    return std::nullopt;
}
} // namespace ZQ_StateCheck
