#pragma once
// Copies of UTF-8 text between the editor's fields, the shared text buffer and a control's buffer. Each
// writes within the capacity it is given (terminator included), cuts only at a character boundary and
// always terminates.
#include <cstddef>
#include <string_view>

// At most capacity - 1 bytes; true when the whole text did not fit.
bool copyUtf8Cut(std::string_view text, char* out, size_t capacity);
// At most maxBytes of a terminated text, each line end (LF, CR or CR LF) written as CR LF.
void expandLineEnds(const char* text, size_t maxBytes, char* out, size_t capacity);
// The line ends made single LF (CR LF, LF CR and a lone CR become LF).
void copyToTarget(const char* text, char* out, size_t capacity);
// The length of the longest prefix of at most limit bytes that ends on a character boundary.
size_t utf8PrefixLength(std::string_view text, size_t limit);
