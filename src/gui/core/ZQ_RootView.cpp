#include "gui/core/ZQ_RootView.h"

namespace
{
// Changes of the editor's look redraw the root.
constexpr ZQ_PortDefinition listenerPorts[ZQ_RootView::numListenerPortsOfRoot] = {
    {0, "Gamma", 0, nullptr},        {1, "FontGamma", 0, nullptr}, {2, "FontWeight", 0, nullptr},
    {3, "FontRenderer", 0, nullptr}, {4, "FontFace", 0, nullptr},  {5, "GridSize", 0, nullptr},
};
constexpr uint32_t rootFlags = 0x400000u | 0x20000u | 0x10000u;
} // namespace

ZQ_RootView::ZQ_RootView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    // Its children lie inside its bounds.
    container = true;
    setupControl(rootFlags, 0, nullptr, numListenerPortsOfRoot, listenerPorts, 0, nullptr, 0, nullptr, true);
}
