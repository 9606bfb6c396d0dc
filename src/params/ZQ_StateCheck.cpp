#include "params/ZQ_StateCheck.h"

#include "engine/ZQ_AudioManServices.h"
#include "foundation/ZQ_TextCodec.h"
#include "params/ZQ_BinaryChunks.h"
#include "params/ZQ_StateLexer.h"

#include <cstring>
#include <vector>

namespace
{
constexpr char banner[] = "$$$$";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    const char* found = nullptr;
    for (const char* at = text;
         (at = static_cast<const char*>(memmem(at, length - size_t(at - text), banner, sizeof banner - 1)));
         ++at)
        if (isDigit(at[sizeof banner - 1])) found = at;
    return found;
}

const char* checkBinarySection(const char* section)
{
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
} // namespace

namespace ZQ_StateCheck
{
const char* refusal(const char* text, int32_t length, ZQ_AudioManServices& audioMan)
{
    if (!text || length <= 0) return "it is empty";
    const void* end = std::memchr(text, 0, size_t(length));
    if (!end) return "it ends before its terminating zero";
    const int32_t textLength = int32_t(static_cast<const char*>(end) - text);

    bool product = false, section = false;
    ZQ_StateLexer lexer(text, textLength);
    for (ZQ_StateLexer::Token token; (token = lexer.next()) != ZQ_StateLexer::Token::End;)
    {
        if (token == ZQ_StateLexer::Token::Script)
        {
            lexer.skipScript();
            continue;
        }
        const char* key = lexer.key();
        if (!key || !lexer.value()[0]) continue;
        if (std::strcmp(key, "#ZQ") == 0)
            product = product || std::strcmp(lexer.value(), audioMan.getProductName()) == 0 ||
                      audioMan.findPresetAdapter(lexer.value()) != nullptr;
        else if (std::strcmp(key, "#cm") == 0)
            section = true;
    }
    if (!product) return "it names no product this plug-in reads";
    if (!section) return "it holds no module section";
    if (const char* binary = binarySection(text, size_t(textLength))) return checkBinarySection(binary);
    return nullptr;
}
} // namespace ZQ_StateCheck
