#pragma once
// The multi data graph ("MultiDataGraph"): several graphs of (x, y) points that an engine module
// publishes as records of one block, on one plot with common linear or logarithmic ranges, each in its
// colour slot and one of five styles. Rendered on timer ticks into an off-screen image that its own
// Graph Mode (shared by every multi data graph, the ("MultiDataGraph", "Graph Mode") preference) fades
// with a tint of the "Blur" colour between data frames; the background is composed once in cached
// contexts. Records are checked against the block's size: one that reaches outside is skipped.
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/displays/GraphAfterGlow.h"

#include <cstdint>
#include <vector>

class ZQ_View_MultiDataGraph : public ZQ_KitControl<ZQ_View_MultiDataGraph, ZQ_FontControl>
{
  public:
    enum Port : int32_t
    {
        portRenderData = 0,
        portRenderConfig = 1,
        portDoUpdate = 2,
        portBlur = 3,
    };
    static constexpr int32_t colourGraph = 0; // to 9
    static constexpr int32_t colourBackground = 10;
    static constexpr int32_t colourBorder = 11;
    static constexpr int32_t colourBlur = 14;
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicAlphaMask = 1;

    // A record's view of the block: where its points lie and how it is drawn.
    struct Record
    {
        const uint8_t* points = nullptr;
        uint32_t count = 0;
        bool enabled = false;
        uint32_t colour = 0;
        int32_t style = 0;
    };
    struct Ranges
    {
        float ymin = 0.0f, ymax = 1.0f, xmin = 0.0f, xmax = 1.0f;
        bool xLog = false, yLog = false;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_MultiDataGraph(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_MultiDataGraph() override;

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void timer() override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;
    void getPreferenceDescriptions(Descriptions& list) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;

    // Maps the record's points into pixels; answers their number.
    int32_t mapRecordPoints(const Record& record, std::vector<ZQ_Point>& out) const;
    void renderOffscreen();
    void drawBackgroundImage(ZQ_Context* context);
    bool drawRecords(ZQ_Context* context);
    void addGraphModeItems(ZQ_Menu::Menu& menu);
    void chooseGraphMode(int32_t mode);
    int32_t offeredModes();

    // The records of the block as read: those reaching outside it are left out.
    std::vector<Record> readRecords() const;
    Ranges ranges() const;
    static int32_t getGraphMode() { return graphMode; }
    static void setGraphMode(int32_t mode) { graphMode = mode; }
    const ZQ_Context* getImage() const { return offscreen; }
    int64_t getLastDrawTime() const { return lastDrawTime; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    const uint8_t* block(int32_t port, int32_t& size) const;
    void afterGlow();
    void readGraphModePreference();

    static int32_t graphMode;

    int32_t redrawCountdown = 0;
    int32_t redrawPeriod = 1;
    int32_t updateCountdown = 0;
    float lineWidthNormal = 1.0f;
    float lineWidthThick = 1.0f;
    ZQ_Context* offscreen = nullptr;    // owned
    ZQ_Context* background = nullptr;   // owned
    ZQ_Context* graphicImage = nullptr; // owned
    GraphAfterGlow::AlphaMask mask;
    int64_t lastDrawTime = 0;
    int32_t lastFrame = 0;
    bool lastFrameValid = false;
    std::vector<ZQ_Point> mapped;
};
