#include "gui/displays/ZQ_View_EQ6_View.h"

namespace
{
using T = EQBandType;
using EQ = ZQ_View_EQ6_View;

constexpr std::array<ZQ_PortDefinition, 6 * EQ::bands + 3> portDefinitions = ZQ_View_FixedEQ::makePorts<EQ::bands>();
constexpr char eQ6ViewGraphics[2 + EQ::bands][32] = {
    "EQ6_ViewBackground", "EQ6_ViewHandle1", "EQ6_ViewHandle2", "EQ6_ViewHandle3",
    "EQ6_ViewHandle4",    "EQ6_ViewHandle5", "EQ6_ViewHandle6", "EQ6_ViewGainHandle"};
constexpr const char* modeNames[] = {"EQ"};
} // namespace

std::array<float, 3 * EQ::bands + 1> ZQ_View_EQ6_View::pasteBuffer =
    ZQ_View_FixedEQ::initialPasteBuffer<3 * EQ::bands + 1>();

const ZQ_FixedEQLayout ZQ_View_EQ6_View::layout = {
    bands,
    {0, 20, 40, 60, 80, 100},
    {20, 40, 60, 80, 20, 40},
    {T::LowShelf, T::Peak, T::Peak, T::Peak, T::Peak, T::HighShelf},
    modeNames,
    false,
    false,
    pasteBuffer,
};

const ZQ_ControlDescription ZQ_View_EQ6_View::description =
    ZQ_ControlDescription("EQ6_View", 221, 117, 0x1700)
        .withPorts(portDefinitions)
        .withColours(ZQ_View_FixedEQ::colourNames)
        .withGraphics(eQ6ViewGraphics)
        .withTimer();
