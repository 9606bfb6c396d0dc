#pragma once
// The spline EQ display ("SplineEQ_View"): four bands (a low shelf, two bells, a high shelf), each drawn
// as its filter's magnitude response over 20 Hz to 20 kHz on a logarithmic axis (the state-variable
// filter's coefficients at 202 frequencies, smoothed to one point per pixel by a natural spline) with
// its area to the zero line filled, and their sum as the mixed curve. A band's handle drags its
// frequency and gain, the wheel over it changes its Q and a double click resets its gain; the band
// under the pointer shows its frequency.
//
// Ports: per band (1 to 8) "Freq Band n" (semitones above 55 Hz), "Gain Band n" (dB) and "Q Band n"
// (0..100, 50 is Q 4), then "Global Gain", "Snapshot Morph" and "Morph Gain 1". Only the first four
// bands have records; values for the others are ignored. While a handle is dragged or under the
// pointer the display ignores incoming values, so that it never fights the gesture; when it ends the
// display reads its parameters again.
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <vector>

class ZQ_View_SplineEQ : public ZQ_KitControl<ZQ_View_SplineEQ, ZQ_FontControl>
{
  public:
    static constexpr int32_t portBandCount = 8;
    static constexpr int32_t portFrequency = 0;
    static constexpr int32_t portGain = 8;
    static constexpr int32_t portQ = 16;
    static constexpr int32_t portGlobalGain = 24;
    static constexpr int32_t portSnapshotMorph = 25;
    static constexpr int32_t portMorphGain = 26;
    static constexpr int32_t numSplinePorts = 27;

    // Colour slots; a band's is its slot plus the band (0..3).
    static constexpr int32_t colourBackground = 0;
    static constexpr int32_t colourZeroLine = 1;
    static constexpr int32_t colourMixedCurve = 2;
    static constexpr int32_t colourHandle = 3;
    static constexpr int32_t colourCurve = 7;
    static constexpr int32_t colourFill = 11;
    static constexpr int32_t colourHoveredHandle = 15;
    static constexpr int32_t colourHoveredCurve = 19;
    static constexpr int32_t colourHoveredFill = 23;

    static constexpr float inset = 8.0f;
    static constexpr float lowestFrequency = 20.0f;
    static constexpr float highestFrequency = 20000.0f;
    static constexpr float lowestGain = -12.0f;
    static constexpr float highestGain = 12.0f;
    static constexpr float lowestQ = 0.1f;
    static constexpr float highestQ = 12.0f;
    static constexpr float handleSize = 8.0f;
    static constexpr float sampleRate = 48000.0f;

    enum class BandType : int32_t
    {
        Bell = 0,
        LowShelf = 2,
        HighShelf = 4,
    };
    struct Band
    {
        BandType type;
        float frequency; // Hz
        float pitch;     // semitones above 55 Hz, as on the frequency port
        float gain;      // dB
        float q;         // lowestQ..highestQ
        float qPosition; // the last value sent on the Q port, 0..100
        int32_t index;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_SplineEQ(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const void* getParameterValuePtr(int32_t) override { return nullptr; }
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point, ZQ_Point) override { return true; }
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

    // The band's response in plot coordinates (one point per pixel) and its handle in editor ones.
    void computeBandCurve(std::vector<ZQ_Point>& points, ZQ_Point& handle, const Band& band) const;

    const std::vector<Band>& getBands() const { return bands; }
    int32_t getHoveredBand() const { return hovering ? hoveredBand : -1; }
    float getGlobalGainOffset() const { return globalGainOffset; }
    // The plot: the bounds less the inset on every side.
    ZQ_Rect getPlot() const;
    // The MIDI note of a frequency.
    static float freqToNote(float frequency);

  private:
    // The Q of a Q port's value (0..100), and back.
    static float qOfPosition(float position);
    static float positionOfQ(float q);
    // The frequency at x of a plot of that width, and the x of a frequency on this plot (clamped to it).
    static float frequencyAt(float x, float width);
    float freqToX(float frequency) const;
    // The handle's centre in editor coordinates.
    ZQ_Point handleOf(const Band& band) const;
    // The first band whose handle box holds the point, or -1.
    int32_t bandAt(ZQ_Point point) const;
    void setHovered(int32_t band);
    // Incoming values were ignored during the gesture or the hover: the parameters' are read again.
    void followParameters();
    void send(int32_t port, float value);

    // Drawing
    void drawBand(ZQ_Context* context, int32_t k);
    void drawHandle(ZQ_Context* context, int32_t k);
    void drawFrequencyLabel(ZQ_Context* context, const Band& band, ZQ_Point handle);
    void drawMixedCurve(ZQ_Context* context);

    std::vector<Band> bands;
    float globalGainOffset = 0.0f; // pixels
    float morphPosition = 0.0f;
    std::vector<std::vector<ZQ_Point>> bandCurves;
    int32_t selectedBand = -1;
    int32_t hoveredBand = -1;
    bool dragging = false;
    bool hovering = false;
};
