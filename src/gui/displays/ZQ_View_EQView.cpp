#include "gui/displays/ZQ_View_EQView.h"

namespace
{
using T = EQBandType;
using EQ = ZQ_View_EQView;

constexpr std::array<ZQ_PortDefinition, 6 * EQ::bands + 3> portDefinitions = ZQ_View_FixedEQ::makePorts<EQ::bands>();
constexpr char eQViewGraphics[2 + EQ::bands][32] = {"EQViewBackground", "EQViewHandle1", "EQViewHandle2",
                                                  "EQViewHandle3",    "EQViewHandle4", "EQViewGainHandle"};
constexpr const char* modeNames[] = {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses", "Panned BPs"};
} // namespace

std::array<float, 3 * EQ::bands + 1> ZQ_View_EQView::pasteBuffer =
    ZQ_View_FixedEQ::initialPasteBuffer<3 * EQ::bands + 1>();

const ZQ_FixedEQLayout ZQ_View_EQView::layout = {
    bands,
    {20, 40, 60, 80},
    {20, 40, 60, 80},
    {T::LowShelf, T::Peak, T::Peak, T::HighShelf},
    modeNames,
    true,
    true,
    pasteBuffer,
};

const ZQ_ControlDescription ZQ_View_EQView::description =
    ZQ_ControlDescription("EQView", 221, 117, 0x1700)
        .withPorts(portDefinitions)
        .withColours(ZQ_View_FixedEQ::colourNames)
        .withGraphics(eQViewGraphics)
        .withTimer();
