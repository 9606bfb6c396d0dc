#pragma once
// The fixed choice texts of GUI properties that controls offer in the inspector and read from scripts
// (32 bytes each). A list marked "ended" carries one more, empty text behind its count.
#include "params/ZQ_PreferenceOptionTexts.h"

namespace ZQ_GuiOptionNames
{
extern const ZQ_PreferenceOptionList labelTruncation;         // "none", "left"
extern const ZQ_PreferenceOptionList stepShapes;              // "square", "circle"
extern const ZQ_PreferenceOptionList keyTargets;              // "empty instance", "Param +1".."+16", ...
extern const ZQ_PreferenceOptionList spacerAlignments;        // "min", "center", "max"; ended
extern const ZQ_PreferenceOptionList dataGraphStyles;         // "eco" ... "wind"; ended
extern const ZQ_PreferenceOptionList sliderIterativeModes;    // "Off", "Only Buttons", "All"; ended
extern const ZQ_PreferenceOptionList tagFilterSides;          // "none", "left", "right"; ended
extern const ZQ_PreferenceOptionList tagFilterAlignments;     // "left", "center", "right"; ended
extern const ZQ_PreferenceOptionList valueDisplayUnits;       // "None", "Seconds"
extern const ZQ_PreferenceOptionList textInputTruncation;     // "none", "left"; ended
extern const ZQ_PreferenceOptionList headerDecorations;       // "none", "undeline"
extern const ZQ_PreferenceOptionList headerAlignments;        // "none", "left", "right"
extern const ZQ_PreferenceOptionList stackOrientations;       // "vertical", "horizontal"; ended
extern const ZQ_PreferenceOptionList lineFlowGrouping;        // "none", "pairs"; ended
extern const ZQ_PreferenceOptionList selectorOrientations;    // "vertical", "horizontal", "auto"; ended
extern const ZQ_PreferenceOptionList layoutResizeTypes;       // "Fixed", "Flexible"; ended
extern const ZQ_PreferenceOptionList graphicFilterKinds;      // "blur" ... "texture"
extern const ZQ_PreferenceOptionList graphicFilterParameters; // "scale" ... "WorleyZoom"
extern const ZQ_PreferenceOptionList wireWeights;             // "thick", "slim", "line", "hair", "natural"
extern const ZQ_PreferenceOptionList wireTransparencies;      // "solid", "see thru", "x-ray", "ghosted"
// The names of a graphic's geometry and frames: "x", "y", "w", "h", "value", "frames", "width", "height".
extern const ZQ_PreferenceOptionList graphicGeometry;
// The keys of a layout description: "Type", "Text", "Value", "PosX" ... "RootControl".
extern const ZQ_PreferenceOptionList layoutDescriptionKeys;
} // namespace ZQ_GuiOptionNames
