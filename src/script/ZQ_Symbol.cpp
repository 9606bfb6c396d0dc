#include "script/ZQ_Symbol.h"

#include <cstring>

ZQ_Symbol::ZQ_Symbol(const char* text, int value) : value(value)
{
    std::strncpy(name, text, sizeof name - 1);
}

bool ZQ_Symbol::addLetter(char letter)
{
    if (signatureLength >= ZQ_ScriptLimits::kMaxParameters + 1) return false;
    signature[signatureLength++] = letter;
    return true;
}
