#pragma once
// The four-band EQ display ("EQView"): low shelf, two peaks and high shelf in mode 0, with the modes
// of the context menu (peaks, lowpass-bandpass-highpass, bandpasses) checkable there. Its shapes log
// every index that falls outside the curve.
#include "gui/core/ZQ_KitControl.h"
#include "gui/displays/ZQ_View_FixedEQ.h"

class ZQ_View_EQView : public ZQ_KitControl<ZQ_View_EQView, ZQ_View_FixedEQ>
{
  public:
    static constexpr int32_t bands = 4;
    static const ZQ_ControlDescription description;
    static const ZQ_FixedEQLayout layout;

    ZQ_View_EQView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds, layout) {}

    // The paste buffer all four-band displays share, as Copy left it.
    static std::array<float, 3 * bands + 1> pasteBuffer;
};
