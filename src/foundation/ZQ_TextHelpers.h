#pragma once
// The framework's text toolbox: NUL-terminated primitives, string lists, the backslash escaping of
// preset meta texts and the cutting of preset-file extensions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZQ_STD
{
int32_t Strlen(const char* text);

// 0 when both texts are equal, 1 otherwise: an equality test, not an ordering.
int32_t Strcmp(const char* a, const char* b);

// Whether both texts are there and equal; a missing text equals none.
bool same(const char* a, const char* b);

// Index of the first occurrence of needle in text; -1 when absent or when needle is empty.
int32_t findString(const char* needle, const char* text);

// "a" to "z" become "A" to "Z"; every other byte is returned unchanged.
char toUpperAscii(char byte);

// The pieces between the matches of an ECMAScript regular expression. Empty pieces are kept except
// after a match at the very end; an empty text gives no piece.
std::vector<std::string> splitString(const std::string& text, const std::string& expression);

// Splits at every separator not preceded by an odd number of backslashes; pieces keep their backslashes
// and the piece after the last separator is always added.
std::vector<std::string> splitEscaped(const std::string& text, char separator);

// Strips blanks, tabs, line feeds and carriage returns from both ends of each string, in order.
std::vector<std::string> trimStrings(const std::vector<std::string>& strings, bool dropEmpty);

// Tab, line feed, carriage return, both quotes and backslash become \t \n \r \" \' and \\.
std::string escapeString(const std::string& text);

// Inverse of escapeString over at most length bytes, stopping at a NUL; \/ gives /. \n and \r each give a
// carriage return and line feed, an escaped pair of them only one. An unknown escape keeps its
// backslash and drops the character.
std::string unescapeString(const char* text, size_t length);

// The same inverse inside a NUL-terminated buffer, which it shortens; an unknown escape is kept whole.
void unescapeInPlace(char* buffer);

// Cuts the first extension of the comma-separated list (case matters) that ends the path, with its ".".
void stripExtension(char* path, const char* extensions);

// Index of the first character at index 1 or later not preceded by a backslash; -1 if none.
int32_t findUnescaped(const std::string& text, char character);

// The system's text of an error code (the platform's error numbers); empty when there is none.
std::string comErrorText(int32_t errorCode);
} // namespace ZQ_STD
