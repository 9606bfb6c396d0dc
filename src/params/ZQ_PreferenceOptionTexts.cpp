/*
 * Holds the option texts in file-local arrays and publishes each as a pointer with a count. The
 * arrays have static storage, so the published pointers stay valid while the program runs.
 */
#include "params/ZQ_PreferenceOptionTexts.h"

namespace
{
const ZQ_ValueName smoothingTexts[] = {"OFF", "LIGHT", "SMOOTH"};
const ZQ_ValueName noYesTexts[] = {"NO", "YES"};
const ZQ_ValueName autoSetupTexts[] = {"never", "on load", "if empty"};
const ZQ_ValueName thresholdTexts[] = {"0 dB", "6 dB", "12 dB"};
const ZQ_ValueName algorithmTexts[] = {"Bypass", "Hard", "Medium", "Soft"};
const ZQ_ValueName threadTexts[] = {"2", "3", "4", "5", "6", "7", "8"};
const ZQ_ValueName scrollTexts[] = {"standard", "inverted"};
// Entry i reads 70 + 10 * i percent, so index 3 is "100%" and the last index, 13, is "200%".
const ZQ_ValueName sizeTexts[] = {"70%",  "80%",  "90%",  "100%", "110%", "120%", "130%",
                                  "140%", "150%", "160%", "170%", "180%", "190%", "200%"};
const ZQ_ValueName gammaTexts[] = {"brighter", "bright", "neutral", "dark", "darker", ""};
const ZQ_ValueName fileKindTexts[] = {
    "unknown", "directory", "patch", "module preset", "tune file", "midi file", "sample file", "text", ""};

// N is deduced from the array, so a list grows with its table. A table that ends in an empty text
// must pass its count, or the empty text would be counted as a choice: gamma has six entries and
// passes 5.
template <int N> constexpr ZQ_PreferenceOptionList listOf(const ZQ_ValueName (&texts)[N], int32_t count = N)
{
    return {texts, count};
}
} // namespace

namespace ZQ_PreferenceOptionTexts
{
const ZQ_PreferenceOptionList controllerSmoothing = listOf(smoothingTexts);
const ZQ_PreferenceOptionList noYes = listOf(noYesTexts);
const ZQ_PreferenceOptionList autoSetup = listOf(autoSetupTexts);
const ZQ_PreferenceOptionList clipperThreshold = listOf(thresholdTexts);
const ZQ_PreferenceOptionList clipperAlgorithm = listOf(algorithmTexts);
const ZQ_PreferenceOptionList threadCounts = listOf(threadTexts);
const ZQ_PreferenceOptionList scrollDirection = listOf(scrollTexts);
const ZQ_PreferenceOptionList userInterfaceSize = listOf(sizeTexts);
const ZQ_PreferenceOptionList gamma = listOf(gammaTexts, 5);
const ZQ_PreferenceOptionList fileKinds = listOf(fileKindTexts, 8);
} // namespace ZQ_PreferenceOptionTexts
