#pragma once
// The generic EQ display ("GenericEQ_View"): the summed response of up to eight bands drawn from the
// band shapes, each band's area filled and outlined, a handle per band to drag its frequency and gain
// (its Q with the secondary button) and a triangle at the right edge for the output gain. Which shape a
// band has follows from the "EQ Mode" parameter: the names of its values choose filter configurations.
// A second, metered curve shows the values of the meter ports. The 221 x 117 design is stretched to
// the control's bounds; the context menu copies, pastes and clears the 25 edited values and sets the
// mode. The paste buffer is shared by every display of the process.
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/displays/EQBandType.h"
#include "gui/displays/FilterConfiguration.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQ_View_GenericEQ_View : public ZQ_KitControl<ZQ_View_GenericEQ_View, ZQ_FontControl>
{
  public:
    static constexpr int32_t maxBands = 8;
    // Ports: per band frequency (0..100), gain (dB) and Q (0..100), then the output gain; the same 25
    // from meters; the EQ Mode.
    static constexpr int32_t portFrequency = 0;
    static constexpr int32_t portGain = 8;
    static constexpr int32_t portQ = 16;
    static constexpr int32_t portOutputGain = 24;
    static constexpr int32_t editedPorts = 25;
    static constexpr int32_t portMetered = 25;
    static constexpr int32_t portEqMode = 50;
    static constexpr int32_t numEqPorts = 51;

    // Colour slots; a band's handle, fill and outline colour is its slot plus the band.
    static constexpr int32_t colourBackground = 0;
    static constexpr int32_t colourBorder = 1;
    static constexpr int32_t colourValue = 2;
    static constexpr int32_t colourMeter = 3;
    static constexpr int32_t colourHandle = 4;
    static constexpr int32_t colourHandleOutline = 12;
    static constexpr int32_t colourHandleText = 13;
    static constexpr int32_t colourFill = 14;
    static constexpr int32_t colourOutline = 22;
    static constexpr int32_t colourNeutralLine = 30;
    static constexpr int32_t colourGainHandle = 31;
    static constexpr int32_t graphicBackground = 0;

    static constexpr float designWidth = 221.0f;
    static constexpr float designHeight = 117.0f;
    static constexpr int32_t designPoints = 101;

    static const ZQ_ControlDescription description;

    ZQ_View_GenericEQ_View(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // Ports 0-24 show the display's own values; the others have none.
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;

    // The shapes at this control's size: n points, c a point position, g design pixels, q 0..100.
    virtual void addPeakShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    virtual void addLowShelfShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    virtual void addHighShelfShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    virtual void addLowpassShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    virtual void addHighpassShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    virtual void addBandpassShape(ZQ_Point* points, int32_t n, float c, float g, float q);
    // The shape of the band type; other codes add nothing.
    virtual void addBandShape(ZQ_Point* points, int32_t n, float c, float g, float q, int32_t type);
    // The configuration of that mode id, or the fallback; nothing before the configurations exist.
    virtual void selectEqMode(int32_t mode);
    // Adds the configuration the name stands for under the id; unknown names are logged.
    void addFilterConfigurationForName(int32_t id, const char* name);

    int32_t getBandCount() const { return bandCount; }
    EQBandType getBandType(int32_t band) const { return bandTypes[size_t(band)]; }
    int32_t getEqMode() const { return eqMode; }
    // The handle a gesture holds: -1 none, a band, or outputGainHandle. The output gain's is not the
    // band count, which a new mode may change while the gesture lasts.
    static constexpr int32_t outputGainHandle = maxBands;
    int32_t getSelectedHandle() const { return selected; }
    // The points of the curve, 2 pixels apart: int(101 x width / 221).
    int32_t getPointCount() const;

    // The shared paste buffer, as Copy left it.
    static const std::array<float, editedPorts>& getPasteBuffer() { return pasteBuffer; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // One set of the 25 values: per band frequency, gain and Q, and the output gain.
    struct BandValues
    {
        std::array<float, maxBands> frequency{};
        std::array<float, maxBands> gain{};
        std::array<float, maxBands> q{};
        float outputGain = 0.0f;
        // The value of port 0-24 of the set.
        float* at(int32_t port);
    };

    void buildConfigurations();
    void applyConfiguration(const FilterConfiguration& configuration);
    // The text of a value of the EQ Mode parameter, at most 31 characters.
    std::string modeName(const ZQ_ParameterInfo& mode, float value) const;
    float curveStart() const;
    float baseline() const;
    ZQ_Point handleCentre(int32_t band) const;
    // Where presses and the band number meet a handle: half a pixel below its drawn centre.
    ZQ_Point handleTarget(int32_t band) const;
    float shownOutputGain() const;
    int32_t bandAt(ZQ_Point point) const;
    bool outputGainHandleAt(ZQ_Point point) const;
    void send(int32_t port, float value);

    // Drawing
    void preparePoints();
    void drawValueCurve(ZQ_Context* context);
    void drawMeteredCurve(ZQ_Context* context);
    void drawBandArea(ZQ_Context* context, int32_t band);
    void outlineBand(ZQ_Context* context, int32_t band, int32_t yb);
    void drawBandHandle(ZQ_Context* context, int32_t band);
    void drawOutputGainHandle(ZQ_Context* context);

    // The context menu and its actions
    bool showContextMenu(ZQ_Point point, int32_t modifiers);
    void copyValues();
    void pasteValues();
    void clearValues();
    void chooseMode(int32_t entry);

    BandValues edited;
    BandValues metered;
    std::array<EQBandType, maxBands> bandTypes{};
    int32_t bandCount = 0;
    int32_t selected = -1;
    bool rightButton = false;
    std::array<float, maxBands> handleSizes{};
    std::vector<ZQ_Point> curve;
    std::vector<ZQ_Point> bandPoints;
    int32_t eqMode = -1;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool configurationsBuilt = false;
    std::vector<std::unique_ptr<FilterConfiguration>> configurations;
    ZQ_Point grab;
    float dragReference = 0.0f;

    // Properties; the meter line starts wider than its default.
    float meterLineWidth = 1.0f;
    float neutralLineWidth = 0.1f;
    float handleSize = 10.0f;
    float bandOutlineWidth = 0.1f;
    float handleInactiveAlpha = 0.5f;
    float bandOutlineAlpha = 0.5f;
    float handleHighlightAlpha = 0.1f;
    bool bandOutlineCompleteEQ = false;

    static std::array<float, editedPorts> pasteBuffer;
};
