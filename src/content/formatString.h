#pragma once
// printf-style formatting into a new string, for the messages of the NKS code.
#include <string>

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
