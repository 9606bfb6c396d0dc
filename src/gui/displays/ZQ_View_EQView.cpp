#include "gui/displays/ZQ_View_EQView.h"

namespace
{
using T = EQBandType;
using FourBandEQ = ZQ_View_EQView;

constexpr std::array<ZQ_PortDefinition, 6 * FourBandEQ::bands + 3> fourBandPorts =
    ZQ_View_FixedEQ::makePorts<FourBandEQ::bands>();
constexpr char eQViewGraphics[2 + FourBandEQ::bands][32] = {"EQViewBackground", "EQViewHandle1",
                                                            "EQViewHandle2",    "EQViewHandle3",
                                                            "EQViewHandle4",    "EQViewGainHandle"};
constexpr const char* fourBandModeNames[] = {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses", "Panned BPs"};
} // namespace

std::array<float, 3 * FourBandEQ::bands + 1> ZQ_View_EQView::pasteBuffer =
    ZQ_View_FixedEQ::initialPasteBuffer<3 * FourBandEQ::bands + 1>();

const ZQ_FixedEQLayout ZQ_View_EQView::layout = {
    bands,
    {20, 40, 60, 80},
    {20, 40, 60, 80},
    {T::LowShelf, T::Peak, T::Peak, T::HighShelf},
    fourBandModeNames,
    true,
    true,
    pasteBuffer,
};

const ZQ_ControlDescription ZQ_View_EQView::description = ZQ_ControlDescription("EQView", 221, 117, 0x1700)
                                                              .withPorts(fourBandPorts)
                                                              .withColours(ZQ_View_FixedEQ::colourNames)
                                                              .withGraphics(eQViewGraphics)
                                                              .withTimer();
