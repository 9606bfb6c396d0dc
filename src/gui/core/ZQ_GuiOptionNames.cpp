#include "gui/core/ZQ_GuiOptionNames.h"

namespace
{
const ZQ_ValueName labelTruncationTexts[] = {"none", "left"};
const ZQ_ValueName stepShapeTexts[] = {"square", "circle"};
const ZQ_ValueName keyTargetTexts[] = {"empty instance", "Param +1",  "Param +2",    "Param +3",  "Param +4",
                                       "Param +5",       "Param +6",  "Param +7",    "Param +8",  "Param +9",
                                       "Param +10",      "Param +11", "Param +12",   "Param +13", "Param +14",
                                       "Param +15",      "Param +16", "next Module", "eek"};
const ZQ_ValueName spacerTexts[] = {"min", "center", "max", ""};
const ZQ_ValueName dataGraphTexts[] = {"eco", "fast", "glow", "fire", "wind", ""};
const ZQ_ValueName iterativeTexts[] = {"Off", "Only Buttons", "All", ""};
const ZQ_ValueName sideTexts[] = {"none", "left", "right", ""};
const ZQ_ValueName alignmentTexts[] = {"left", "center", "right", ""};
const ZQ_ValueName unitTexts[] = {"None", "Seconds"};
const ZQ_ValueName textInputTexts[] = {"none", "left", ""};
const ZQ_ValueName decorationTexts[] = {"none", "undeline"};
const ZQ_ValueName headerAlignmentTexts[] = {"none", "left", "right"};
const ZQ_ValueName stackTexts[] = {"vertical", "horizontal", ""};
const ZQ_ValueName lineFlowTexts[] = {"none", "pairs", ""};
const ZQ_ValueName selectorTexts[] = {"vertical", "horizontal", "auto", ""};
const ZQ_ValueName resizeTexts[] = {"Fixed", "Flexible", ""};
const ZQ_ValueName filterKindTexts[] = {"blur",       "hsv",      "gamma", "noise", "b+c",
                                        "turbulence", "gradient", "mask",  "glow",  "texture"};
const ZQ_ValueName filterParameterTexts[] = {"scale",      "blur",        "contrast",   "brightness",
                                             "gamma",      "perlinAlpha", "perlinBeta", "perlinN",
                                             "WorleySeed", "WorleyZoom"};
const ZQ_ValueName wireWeightTexts[] = {"thick", "slim", "line", "hair", "natural"};
const ZQ_ValueName wireTransparencyTexts[] = {"solid", "see thru", "x-ray", "ghosted"};
const ZQ_ValueName geometryTexts[] = {"x", "y", "w", "h", "value", "frames", "width", "height"};
const ZQ_ValueName layoutKeyTexts[] = {
    "Type",    "Text",   "Value",  "PosX",   "PosY",        "Width",   "Height",     "Controls",
    "Default", "Tag",    "Action", "Style",  "MaxTextSize", "Padding", "Leading",    "Trailing",
    "Top",     "Bottom", "VAlign", "HAlign", "Parameter",   "Comment", "RootControl"};

template <int N> constexpr ZQ_PreferenceOptionList whole(const ZQ_ValueName (&texts)[N])
{
    return {texts, N};
}

// Without the terminating empty text.
template <int N> constexpr ZQ_PreferenceOptionList ended(const ZQ_ValueName (&texts)[N])
{
    return {texts, N - 1};
}
} // namespace

namespace ZQ_GuiOptionNames
{
const ZQ_PreferenceOptionList labelTruncation = whole(labelTruncationTexts);
const ZQ_PreferenceOptionList stepShapes = whole(stepShapeTexts);
const ZQ_PreferenceOptionList keyTargets = whole(keyTargetTexts);
const ZQ_PreferenceOptionList spacerAlignments = ended(spacerTexts);
const ZQ_PreferenceOptionList dataGraphStyles = ended(dataGraphTexts);
const ZQ_PreferenceOptionList sliderIterativeModes = ended(iterativeTexts);
const ZQ_PreferenceOptionList tagFilterSides = ended(sideTexts);
const ZQ_PreferenceOptionList tagFilterAlignments = ended(alignmentTexts);
const ZQ_PreferenceOptionList valueDisplayUnits = whole(unitTexts);
const ZQ_PreferenceOptionList textInputTruncation = ended(textInputTexts);
const ZQ_PreferenceOptionList headerDecorations = whole(decorationTexts);
const ZQ_PreferenceOptionList headerAlignments = whole(headerAlignmentTexts);
const ZQ_PreferenceOptionList stackOrientations = ended(stackTexts);
const ZQ_PreferenceOptionList lineFlowGrouping = ended(lineFlowTexts);
const ZQ_PreferenceOptionList selectorOrientations = ended(selectorTexts);
const ZQ_PreferenceOptionList layoutResizeTypes = ended(resizeTexts);
const ZQ_PreferenceOptionList graphicFilterKinds = whole(filterKindTexts);
const ZQ_PreferenceOptionList graphicFilterParameters = whole(filterParameterTexts);
const ZQ_PreferenceOptionList wireWeights = whole(wireWeightTexts);
const ZQ_PreferenceOptionList wireTransparencies = whole(wireTransparencyTexts);
const ZQ_PreferenceOptionList graphicGeometry = whole(geometryTexts);
const ZQ_PreferenceOptionList layoutDescriptionKeys = whole(layoutKeyTexts);
} // namespace ZQ_GuiOptionNames
