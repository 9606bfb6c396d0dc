#include "params/ZQ_BinaryChunks.h"

#include "foundation/ZQ_Log.h"

#include <cstring>

namespace
{
constexpr char magic[4] = {'c', 'b', 'Q', 'Z'};
constexpr char foreignMagic[4] = {'Z', 'Q', 'b', 'c'};

void reverseWord(char* word)
{
    char a = word[0], b = word[1];
    word[0] = word[3];
    word[1] = word[2];
    word[2] = b;
    word[3] = a;
}

int32_t readInt(const char* bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}
} // namespace

namespace ZQ_BinaryChunks
{
void writeHeader(char* target, int32_t size, float minValue, float defaultValue)
{
    std::memcpy(target, magic, 4);
    std::memcpy(target + 4, &size, 4);
    std::memcpy(target + 8, &minValue, 4);
    std::memcpy(target + 12, &defaultValue, 4);
}

char* findBinaryChunk(char* blob, int32_t blobLength, int32_t index, int32_t* outSize, bool keepDataOrder)
{
    if (!blob)
    {
        ZQ_STD::logPrintf("Binary Chunks are NULL!\n");
        return nullptr;
    }
    if (index < 0)
    {
        *outSize = 0;
        return nullptr;
    }
    int64_t offset = 0;
    for (int32_t k = 0;; ++k)
    {
        char* chunk = blob + offset;
        bool headerFits = blobLength - offset >= headerSize;
        if (headerFits && std::memcmp(chunk, foreignMagic, 4) == 0)
        {
            for (int w = 0; w < 4; ++w)
                reverseWord(chunk + 4 * w);
            int32_t size = readInt(chunk + 4);
            // The data is only converted when it lies wholly inside the blob.
            if (!keepDataOrder && size >= 0 && size <= blobLength - offset - headerSize)
                for (int32_t w = 0; w < size / 4; ++w)
                    reverseWord(chunk + headerSize + 4 * w);
        }
        int32_t size = headerFits ? readInt(chunk + 4) : -1;
        if (!headerFits || std::memcmp(chunk, magic, 4) != 0 || size < 0 ||
            size > blobLength - offset - headerSize)
        {
            ZQ_STD::logPrintf("FOUND INVALID BINARY CHUNK #%d\n", k);
            *outSize = 0;
            return nullptr;
        }
        if (k == index)
        {
            *outSize = size;
            return chunk + headerSize;
        }
        offset += headerSize + int64_t(size);
    }
}
} // namespace ZQ_BinaryChunks
