#pragma once
// NKS chunks use the msgpack format before binary, extension and 8-bit-length string types existed.
#include <cstddef>

// Walks the item headers of the first object in the bytes and throws msgpack::parse_error
// ("parse error") at a header of the newer forms (0xc1, 0xc4 to 0xc9, 0xd4 to 0xd9). Stops at the end
// of the object or of the bytes; what is incomplete is left to the unpacker to report.
void checkOldMsgpackFormat(const char* bytes, std::size_t size);
