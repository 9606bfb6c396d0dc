#pragma once
// The chunk blob of a state text: the contents of binary and text parameters, one chunk each, laid
// end to end. Each chunk is a 16-byte header ("cbQZ", data size, the bits of the parameter's minimum
// and default) followed by the data. A blob written on the other byte order is repaired in place.
#include <cstdint>

namespace ZQ_BinaryChunks
{
constexpr int32_t headerSize = 16;

// Writes one chunk header at target.
void writeHeader(char* target, int32_t size, float minValue, float defaultValue);

// The data of chunk `index` of a blob of blobLength bytes, its size in outSize; null when the blob
// ends first, a chunk is damaged or its size reaches past the blob (outSize 0 then). Chunks visited
// in the other byte order are converted in place, their data too unless keepDataOrder is set.
char* findBinaryChunk(char* blob, int32_t blobLength, int32_t index, int32_t* outSize, bool keepDataOrder);
} // namespace ZQ_BinaryChunks
