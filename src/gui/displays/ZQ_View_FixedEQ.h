#pragma once
// What the six-band and the four-band EQ display share: two curves at design size (101 points two
// pixels apart) from the fixed band shapes, one from the editable frequency, gain and Q values and one
// from the meters the engine publishes (read on every timer tick), the band and output-gain handles as
// graphics to drag, the alt press that takes the meters over and a context menu that copies, pastes and
// clears the edited values and sets the "EQ Mode". What sets the two apart is a layout, given by each.
//
// Ports, with B the band count: the frequencies (0..100), gains (dB) and Q values (0..100) of the bands
// and the output gain, the same 3 B + 1 from meters (" M"), then the EQ Mode.
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_ControlPort.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/displays/EQBandType.h"

#include <array>
#include <cstdint>
#include <span>

struct ZQ_FixedEQLayout
{
    static constexpr int32_t maxBands = 6;
    int32_t bands;
    std::array<float, maxBands> frequencies;
    std::array<float, maxBands> meteredFrequencies;
    // The shapes of mode 0.
    std::array<EQBandType, maxBands> plainShapes;
    // The context menu's mode entries, each setting the EQ Mode to its position.
    std::span<const char* const> modeNames;
    bool checkableModes;
    // Whether the shapes log the indexes outside the curve.
    bool checkIndexes;
    // Shared by every display of the class: one value for each edited port.
    std::span<float> pasteBuffer;
};

class ZQ_View_FixedEQ : public ZQ_ViewControl
{
  public:
    static constexpr int32_t maxBands = ZQ_FixedEQLayout::maxBands;
    static constexpr int32_t curvePoints = 101;
    static constexpr float margin = 10.0f; // design pixels left of the curve
    // The handle a gesture holds beyond the bands.
    static constexpr int32_t noHandle = -1;

    static constexpr int32_t floatTypes[] = {ZQ_PARAM_FLOAT};
    static constexpr int32_t meterTypes[] = {ZQ_PARAM_METER};
    static constexpr int32_t modeTypes[] = {ZQ_PARAM_INTEGER};

    static constexpr int32_t colourBackground = 0;
    static constexpr int32_t colourBorder = 1;
    static constexpr int32_t colourValue = 2;
    static constexpr int32_t colourMeter = 3;
    static constexpr char colourNames[4][32] = {"Background", "Border", "Value", "Meter"};
    // Graphic slots: the background, a handle per band, the output-gain handle.
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicHandle = 1;

    // The ports of a display of B bands, named as scripts know them.
    template <int32_t B> static constexpr std::array<ZQ_PortDefinition, 6 * B + 3> makePorts();
    // The class-wide paste buffer's start: frequencies, gains and Q values in port order, then zeros.
    template <size_t N> static constexpr std::array<float, N> initialPasteBuffer();

    ZQ_View_FixedEQ(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const ZQ_FixedEQLayout& layout);

    // The edited ports show the display's own values; the others have none.
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;

    // The fixed shapes on the 101 points: c a point position, g design pixels, q 0..100.
    virtual void addPeakShape(ZQ_Point* points, float c, float g, float q);
    virtual void addLowShelfShape(ZQ_Point* points, float c, float g, float q);
    virtual void addHighShelfShape(ZQ_Point* points, float c, float g, float q);
    virtual void addLowpassShape(ZQ_Point* points, float c, float g, float q);
    virtual void addHighpassShape(ZQ_Point* points, float c, float g, float q);
    virtual void addBandpassShape(ZQ_Point* points, float c, float g, float q);

    int32_t getBandCount() const { return layout.bands; }
    int32_t getEqMode() const { return eqMode; }
    // -1 none, a band, or the band count for the output gain.
    int32_t getSelectedHandle() const { return selected; }
    // The editable curve of the last paint with the "Value" colour.
    using Curve = std::array<ZQ_Point, curvePoints>;
    const Curve& getCurve() const { return curve; }
    int32_t getEqModePort() const { return 6 * layout.bands + 2; }
    int32_t getEditedPortCount() const { return 3 * layout.bands + 1; }

  private:
    // One set of the edited values, or of their meters.
    struct BandValues
    {
        std::array<float, maxBands> frequency{};
        std::array<float, maxBands> gain{};
        std::array<float, maxBands> q{};
        float outputGain = 0.0f;
    };
    // The value of edited port (or metered port less the first metered one) of the set.
    float* valueOf(BandValues& values, int32_t port) const;
    int32_t portGain(int32_t band) const { return layout.bands + band; }
    int32_t portQ(int32_t band) const { return 2 * layout.bands + band; }
    int32_t portOutputGain() const { return 3 * layout.bands; }
    int32_t firstMeteredPort() const { return 3 * layout.bands + 1; }
    ZQ_Graphic* gainHandleGraphic() const { return getGraphic(graphicHandle + layout.bands); }

    float curveStart() const { return bounds.x + margin; }
    float middle() const { return bounds.y + (bounds.h - 1.0f) / 2.0f; }
    // Peaks and shelves lie about the middle, the filter modes on the bottom line.
    bool drawnFromMiddle() const { return eqMode < 2; }
    // The output gain's handle jumps beyond the scale for a value outside it.
    float shownOutputGain() const;
    ZQ_Rect handleBox(int32_t band, const ZQ_Graphic& graphic) const;
    ZQ_Rect gainHandleBox(const ZQ_Graphic& graphic) const;
    void send(int32_t port, float value);

    // Drawing
    void buildCurve(Curve& points, const BandValues& values, float baseline, float levelOffset);
    void addShape(ZQ_Point* points, EQBandType type, float c, float g, float q);
    static void strokeCurve(ZQ_Context* context, const Curve& points);
    void drawHandles(ZQ_Context* context);

    // The context menu and its actions
    bool showContextMenu(ZQ_Point point, int32_t modifiers);
    void copyValues();
    void pasteValues();
    void clearValues();

    const ZQ_FixedEQLayout& layout;
    BandValues edited;
    BandValues metered;
    int32_t selected = noHandle;
    bool rightButton = false;
    int32_t eqMode = 0;
    float dragReference = 0.0f;
    Curve curve{};
};

template <int32_t B> constexpr std::array<ZQ_PortDefinition, 6 * B + 3> ZQ_View_FixedEQ::makePorts()
{
    static_assert(B >= 3 && B <= maxBands);
    constexpr int32_t edited = 3 * B + 1;
    std::array<ZQ_PortDefinition, 6 * B + 3> made{};
    auto append = [](char (&out)[ZQ_PortDefinition::nameSize], int32_t& at, const char* text)
    {
        for (const char* c = text; *c; ++c)
            out[at++] = *c;
    };
    // "LowShelf", "Mid1".., "HiShelf"; the Q ports say "S/Q Low" and "S/Q High" at the ends.
    auto name = [&](char (&out)[ZQ_PortDefinition::nameSize], int32_t port)
    {
        int32_t at = 0;
        const int32_t k = port % edited;
        const int32_t band = k % B;
        const bool low = band == 0, high = band == B - 1;
        if (k == 3 * B)
            append(out, at, "Output Gain");
        else if (k >= 2 * B && (low || high))
            append(out, at, low ? "S/Q Low" : "S/Q High");
        else
        {
            append(out, at, k < B ? "Freq " : k < 2 * B ? "Gain " : "Q ");
            append(out, at, low ? "LowShelf" : high ? "HiShelf" : "Mid");
            if (!low && !high) out[at++] = char('0' + band);
        }
        if (port >= edited) append(out, at, " M");
        out[at] = '\0';
    };
    for (int32_t port = 0; port < 2 * edited; ++port)
    {
        made[size_t(port)] = {port, {}, 1, port < edited ? floatTypes : meterTypes};
        name(made[size_t(port)].name, port);
    }
    made[size_t(2 * edited)] = {2 * edited, "EQ Mode", 1, modeTypes};
    return made;
}

template <size_t N> constexpr std::array<float, N> ZQ_View_FixedEQ::initialPasteBuffer()
{
    constexpr float start[] = {20, 0, 50, 40, 0, 25, 60, 0, 25, 80, 0, 50};
    std::array<float, N> made{};
    for (size_t i = 0; i < N && i < std::size(start); ++i)
        made[i] = start[i];
    return made;
}
