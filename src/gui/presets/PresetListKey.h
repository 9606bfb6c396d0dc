#pragma once
// The short name of the preset list a view makes for its parameter: the parameter's key without its
// trailing digits and blanks.
#include <string>

std::string presetListShortName(const char* key);
