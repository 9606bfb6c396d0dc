#pragma once
// NKS chunks use the msgpack format before binary, extension and 8-bit-length string types existed.
// msgpack-c reads it; it writes only the newer format, so the chunks are written by the functions
// below, byte for byte as NKS hosts expect them.
#include <cstddef>
#include <cstdint>
#include <string>

// Walks the item headers of the first object in the bytes and throws msgpack::parse_error
// ("parse error") at a header of the newer forms (0xc1, 0xc4 to 0xc9, 0xd4 to 0xd9). Stops at the end
// of the object or of the bytes; what is incomplete is left to the unpacker to report.
void checkOldMsgpackFormat(const char* bytes, std::size_t size);

// Each appends one item to out. Numbers are big-endian; every form is the shortest the old format has.
void packMapHeader(std::string& out, uint32_t entries);
void packArrayHeader(std::string& out, uint32_t elements);
// Never the 8-bit length form 0xd9.
void packString(std::string& out, const std::string& text);
// Positive values in the unsigned forms, negative ones in the signed forms.
void packInt(std::string& out, int32_t value);
void packBool(std::string& out, bool value);
// 0xca and the single-precision bits.
void packFloat(std::string& out, float value);
