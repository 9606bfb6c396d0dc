#pragma once
// The data graph ("DataGraph"): draws what an engine module publishes in read-only parameters, as an
// oscilloscope trace, an analyser spectrum with its frequency and level scales, up to four named curves
// or a point cloud. The last connected graph port decides which. The graph is calculated on timer ticks
// into one preallocated point buffer and painted into an off-screen image at device resolution, which
// the Graph Mode (shared by every data graph of the process, stored as the ("DataGraph", "Graph Mode")
// preference) refreshes at its rate and fades with its after-glow; draw composites that image.
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/displays/GraphAfterGlow.h"

#include <array>
#include <cstdint>
#include <functional>

class ZQ_View_DataGraph : public ZQ_KitControl<ZQ_View_DataGraph, ZQ_FontControl>
{
  public:
    enum GraphType : int32_t
    {
        GraphType_NoGraph = 0,
        GraphType_HorizontalPath = 1,
        GraphType_ScopeMinMax = 2,
        GraphType_AnalyserSpectrum2048 = 3,
        GraphType_PointCloud = 4,
    };
    enum Port : int32_t
    {
        portValue = 0,
        portOscilloscope = 1,
        portDoUpdate = 2,
        portSpectrum = 3,
        portBlur = 4,
        portMeterOn = 5,
        portPoints = 6,
        portMeterOff = 7,
        portScopeSource = 8, // to 11
        portWheel = 12,
        numGraphPorts = 13,
    };
    enum Colour : int32_t
    {
        colourBackground = 0,
        colourBorder = 1,
        colourValue = 2,
        colourValue2 = 3,
        colourMarks = 4,
        colourGrid = 5,
        colourValue3 = 6,
        colourValue4 = 7,
    };
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicAlphaMask = 1;
    static constexpr int32_t maxCurves = 4;
    static constexpr int32_t maxPoints = 16384;
    static constexpr int32_t maxMarks = 32;
    static constexpr int32_t spectrumColumns = 1024;
    static constexpr int32_t spectrumBlockSize = 8200;
    static constexpr float emptyCurve = -10000.0f;

    static const ZQ_ControlDescription description;

    ZQ_View_DataGraph(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool canAssignSource(int32_t kind, const char* sourceName, const int32_t* sourceNumber) override;
    void assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord) override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;
    void getPreferenceDescriptions(Descriptions& list) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool handlesPreference(const char* key) override;

    // index < 0 is ignored: a selector at 0 first, else the connected selectors in turn.
    void selectScopeSource(int32_t index);
    // Assignment kinds: a modulation source by name, or a parameter (a display's beam) whose scope source
    // the selectors name.
    static constexpr int32_t assignByName = 0, assignParameter = 4;
    static constexpr uint32_t scopeSourceClass = 0x10000;
    void calculatePath();
    void renderOffscreen(bool full);
    void drawScale(ZQ_Context* context);
    void readGraphModePreference();
    // One item per offered mode (five with a scope port, else three), the current one checked.
    void addGraphModeItems(ZQ_Menu::Menu& menu);
    void chooseGraphMode(int32_t mode);
    int32_t offeredModes();

    static int32_t getGraphMode() { return graphMode; }
    static void setGraphMode(int32_t mode) { graphMode = mode; }
    GraphType getGraphType() const { return graphType; }
    // The points of the last calculation: curve j's count and start; curve 0's count is the whole path
    // of a single-path graph.
    int32_t getCurveCount() const { return curveCount; }
    int32_t getCurvePointCount(int32_t curve) const { return curvePoints[size_t(curve)]; }
    int32_t getCurveStart(int32_t curve) const { return curveStarts[size_t(curve)]; }
    const ZQ_Point& getPoint(int32_t index) const { return points[size_t(index)]; }
    int32_t getMarkCount() const { return markCount; }
    int32_t getMarkPosition(int32_t mark) const { return markPositions[size_t(mark)]; }
    float getMarkFrequency(int32_t mark) const { return markFrequencies[size_t(mark)]; }
    void setMarkFrequency(int32_t mark, float hz) { markFrequencies[size_t(mark)] = hz; }
    bool isIdle() const { return idle; }
    const ZQ_Context* getImage() const { return offscreen; }
    // "1.5k" from 1000 Hz on, else whole hertz; empty for 0 and from 20 kHz on.
    static void formatFrequency(float hz, char (&text)[16]);
    // Level row i (0 the top) of a range: range / 2 - i x range / 8, "+" before positive ones.
    static void formatLevel(float rangeDb, int32_t row, char (&text)[16]);

    ~ZQ_View_DataGraph() override;

  private:
    static const ZQ_PropertyRow propertyRows[];

    static constexpr uint32_t hexagonOutlineColour = 0xcc00ccaa;
    void drawHexagonOutline(ZQ_Context* context);
    const ZQ_ParameterInfo* parameterOfID(int32_t id) const;
    static bool isScopeSourceParameter(const ZQ_ParameterInfo* parameter);
    void selectScopeSourceOf(const ZQ_ParameterInfo* parameter);
    void calcScopeMinMax();
    void calcAnalyserSpectrum();
    void calcHorizontalPath();
    void calcPointCloud();
    void calcLines(int32_t curve, const uint8_t* values, int32_t count);
    void calcAveragedBand(int32_t curve, const uint8_t* values, int32_t count);
    void calcThickBand(int32_t curve, const uint8_t* values, int32_t count);
    void placeMarks();
    // Appends a point while the buffer has room.
    void addPoint(float x, float y);
    void afterGlow();
    // Each curve with points, last first, in its colour after its reference line: paint(start, count).
    void forEachCurve(ZQ_Context* context, const std::function<void(int32_t, int32_t)>& paint);
    void drawCurves(ZQ_Context* context);
    void drawSinglePath(ZQ_Context* context);
    void strokeRange(ZQ_Context* context, int32_t from, int32_t to, float width);
    void drawCurveLabels(ZQ_Context* context);
    ZQ_Colour* curveColour(int32_t curve) const;
    // The block behind the port and its size in bytes, or null.
    const uint8_t* block(int32_t port, int32_t& size);
    void rebuildLevels();
    void refreshMeters(bool& dirty);

    static int32_t graphMode;

    GraphType graphType = GraphType_NoGraph;
    float hexagonClip = 0.0f;
    int32_t redrawCountdown = 0;
    float lastUpdate = 0.111f;
    int32_t redrawsBeforeStandby = 5;
    int32_t standbyCountdown = 0;
    int32_t awake = 0;
    std::array<float, 256> levels{};
    float lineWidthGraph = 1.0f;
    float lineWidthNormal = 1.0f;
    float lineWidthThick = 1.0f;
    float meterOn = 0.0f;
    float meterOff = 0.0f;
    std::array<float, spectrumColumns> spectrumCurrent{};
    std::array<float, spectrumColumns> spectrumPeak{};
    std::array<int32_t, spectrumColumns> peakAge{};
    bool variantColours = false;
    int32_t curveCount = 1;
    std::array<int32_t, maxCurves> curvePoints{};
    std::array<int32_t, maxCurves> curveStarts{};
    std::array<float, maxCurves> curveReference{};
    char curveNames[maxCurves][32] = {};
    int32_t labelPosition = 0;
    std::array<ZQ_Point, maxPoints> points{};
    std::array<ZQ_Point, maxPoints> thinned{}; // the curve being filled
    int32_t pointCount = 0;
    int32_t pathKind = 1;
    int32_t polygonLine = 0;
    float polyXoff = 0.0f;
    float polyYoff = 1.2f;
    float averageFactor = 7.0f;
    float xResolution = 0.1f;
    int32_t highlightStart = 0;
    int32_t highlightEnd = 0;
    ZQ_Context* offscreen = nullptr; // owned
    GraphAfterGlow::AlphaMask mask;
    int32_t scopeCursor = 0;
    char (*scopeNames)[32] = nullptr; // tracked allocation
    bool idle = true;
    int32_t redrawDelay = 0;
    float minDb = -24.0f;
    float rangeDb = 48.0f;
    float lowestHz = 50.0f;
    float highestHz = 21000.0f;
    int32_t markCount = 1;
    std::array<float, maxMarks> markFrequencies{};
    std::array<int32_t, maxMarks + 1> markPositions{};
};
