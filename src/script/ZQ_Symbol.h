#pragma once
// One script function: where its code starts and its signature (result letter, then one letter
// per parameter, "F" or "I").
#include "script/ZQ_ScriptLimits.h"

class ZQ_Symbol
{
  public:
    ZQ_Symbol(const char* name, int value);
    virtual ~ZQ_Symbol() = default;

    // False when the signature is full.
    bool addLetter(char letter);

    int value;               // index of the function's first code record
    char name[64] = {};      // at most 63 characters
    int signatureLength = 0; // letters in the signature
    char signature[16] = {};
    // Variable slots of the parameters, index 1 to signatureLength - 1 (0 stays empty).
    int parameterSlots[16] = {};
    ZQ_Symbol* next = nullptr; // owned by the keyword manager's list
};
