#pragma once
// The six-band EQ display ("EQ6_View"): low shelf, four peaks and high shelf in mode 0; the other modes
// shape the first four bands only, while all six handles stay to be dragged. Its context menu offers
// the "EQ" mode alone.
#include "gui/core/ZQ_KitControl.h"
#include "gui/displays/ZQ_View_FixedEQ.h"

class ZQ_View_EQ6_View : public ZQ_KitControl<ZQ_View_EQ6_View, ZQ_View_FixedEQ>
{
  public:
    static constexpr int32_t bands = 6;
    static const ZQ_ControlDescription description;
    static const ZQ_FixedEQLayout layout;

    ZQ_View_EQ6_View(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds, layout) {}

    // The paste buffer all six-band displays share, as Copy left it.
    static std::array<float, 3 * bands + 1> pasteBuffer;
};
