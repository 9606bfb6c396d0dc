/*
 * Keeps the signature and up to 8 target modules in the order they were added, and picks one by
 * the current index value.
 */
#include "script/ZQ_AudioObjectMethod.h"

#include <cstring>

ZQ_AudioObjectMethod::ZQ_AudioObjectMethod(const char* text)
{
    // Copying at most 15 bytes leaves the zero-initialised last byte as terminator.
    std::strncpy(signature, text, sizeof signature - 1);
    signatureLength = static_cast<int>(std::strlen(signature));
    intType = signature[0] == 'I';
}

bool ZQ_AudioObjectMethod::addTarget(ZQ_ScriptModule* module)
{
    if (targetCount >= 8) return false;
    targets[targetCount++] = module;
    return true;
}

ZQ_ScriptModule* ZQ_AudioObjectMethod::chooseTarget() const
{
    if (targetCount == 0) return nullptr;
    // With 3 targets, indexes 0 and 1 give slot 0, 2 gives slot 1, and 7 gives slot 2.
    const int index = indexValues[0] <= 1            ? 0
                      : indexValues[0] > targetCount ? targetCount - 1
                                                     : indexValues[0] - 1;
    return targets[index];
}
