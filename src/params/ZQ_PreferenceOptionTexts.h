#pragma once
// The fixed option texts the editor offers for preferences; the audio preferences use the same texts
// as choice names.
#include "engine/ZQ_ValueNames.h"

#include <cstdint>

struct ZQ_PreferenceOptionList
{
    const ZQ_ValueName* texts;
    int32_t count;
};

namespace ZQ_PreferenceOptionTexts
{
extern const ZQ_PreferenceOptionList controllerSmoothing;
extern const ZQ_PreferenceOptionList noYes;
extern const ZQ_PreferenceOptionList autoSetup;
extern const ZQ_PreferenceOptionList clipperThreshold;
extern const ZQ_PreferenceOptionList clipperAlgorithm;
extern const ZQ_PreferenceOptionList threadCounts;
extern const ZQ_PreferenceOptionList scrollDirection;
extern const ZQ_PreferenceOptionList userInterfaceSize;
// Five choices; the table ends in an empty text.
extern const ZQ_PreferenceOptionList gamma;
// Eight kinds; the table ends in an empty text.
extern const ZQ_PreferenceOptionList fileKinds;
} // namespace ZQ_PreferenceOptionTexts
