#pragma once
// The modulation assigner: a labelled control standing for one modulation source. Dragged onto a
// control it sets that control's source selector to the source, or sets up a slot of a matrix module
// routing the source to the control's modulatable parameter; pressed, it announces the source's routes
// to the knobs and sliders, which then show and edit their depths; its right click removes routes.
#include "gui/controls/iModulationAssigner.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_View_Pane.h"

#include <cstdint>
#include <vector>

struct ZQ_ModuleInfo;

class ZQ_View_ModAssigner : public ZQ_KitControl<ZQ_View_ModAssigner, ZQ_FontControl>,
                            public iModulationAssigner
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotText = 1;
    static constexpr int32_t slotTextHilite = 2;
    static constexpr int32_t slotModColour = 3;
    static constexpr int32_t slotBeamHighlight = 4;
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicForeground = 1;
    static constexpr int32_t graphicHighlight = 2;
    static constexpr size_t maxClients = 100;
    static constexpr size_t textSize = 32;
    // Edit-menu sub-commands of ZQ_EditMenuCmd_ControlSpecific.
    static constexpr int32_t indexSource = 1;
    static constexpr int32_t indexDisplayText = 2;
    // Shown while the source is unknown (0xRRGGBBAA).
    static constexpr uint32_t unknownSourceColour = 0xFF800080u;

    static const ZQ_ControlDescription description;

    ZQ_View_ModAssigner(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_ModAssigner() override;

    // The source's position in the modulator list, looked up again while it is below 1.
    int32_t resolveSourceIndex();
    // Unlinks every client, then links the clients of each slot of the matrix modules that route this
    // source to a Dest1 or Dest2.
    void announceRoutings();
    void showRemoveMenu(ZQ_Point point, int32_t flags);
    // The Dest parameter of a slot that can take this source: first a module already carrying it,
    // else the first empty module, set up for it. Null when none can.
    const ZQ_ParameterInfo* findFreeMatrixSlot();

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point previous) override;
    void mouseLeave(ZQ_Point point, ZQ_Point previous) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void drawOverlay(ZQ_Context* context, const ZQ_Rect& clip) override;
    // What the beam, the marker and the target's highlight cover.
    ZQ_Rect getBoundsRect() const override { return beamRect; }
    void copyAttributesTo(ZQ_ViewControl* clone) override;

    // iModulationAssigner
    void addModClient(ZQ_View_ModClient* client) override;
    bool revealsMatrix() const override { return showMatrix; }

    // With reset the area starts again from the assigner; otherwise it grows.
    virtual void computeBeamBounds(bool reset);
    virtual void drawBeam(ZQ_Context* context, ZQ_Point from, ZQ_Point to);
    virtual void drawTargetMarker(ZQ_Context* context, ZQ_Point centre, bool small);

    const char* getSourceName() const { return sourceName; }
    bool isShowing() const { return showing; }
    size_t getClientCount() const { return clients.size(); }
    ZQ_ViewControl* getDropTarget() const { return dropTarget; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void readSource(const ZQ_PropertyLine& line);
    void writeSource(ZQ_PropertyWriter& out) const;
    struct DestPair
    {
        int32_t d1;
        int32_t d2;
    };
    const ZQ_ParameterInfo* matrixParameter(const ZQ_ModuleInfo& module, const char* key) const;
    int32_t matrixValue(const ZQ_ModuleInfo& module, const char* key) const;
    DestPair destinations(const ZQ_ModuleInfo& module) const;
    // The matrix modules with a "Source", in provider order.
    std::vector<const ZQ_ModuleInfo*> matrixModules() const;
    void announceSlot(const ZQ_ModuleInfo& module, int32_t destination, const char* depthKey);
    int32_t routesHash() const;
    // A write of the running drop; each parameter's value before its first write joins the drop's step.
    void setMatrixParameter(const ZQ_ParameterInfo* parameter, float value);
    void dropOn(ZQ_ViewControl& target);
    void setUpMatrixFor(const ZQ_ParameterInfo& target);
    void stopShowing(bool unlinkClients);
    ZQ_Colour* findSlotColour(int32_t slot, const char* fallback, const char* last) const;
    ZQ_Colour* beamColour() const;
    ZQ_Colour* highlightColour() const;
    ZQ_Point markerCentre() const;

    bool showMatrix = true;
    ZQ_Point mousePoint;
    ZQ_Point beamOrigin;
    ZQ_ViewControl* dropTarget = nullptr;
    ZQ_Rect beamRect;
    bool acceptsSource = false;
    bool acceptsTarget = false;
    char displayText[textSize] = {};
    char sourceName[textSize] = {};
    int32_t mouseOverAlign = 1;
    ZQ_OverlayPaneState overlayPaneState;
    int32_t routesHashValue = 0;
    int32_t sourceIndex = -1;
    bool showing = false;
    bool hover = false;
    bool overlay = false;
    // Kept as controls: an entry leaves when its control is destroyed (message 38).
    std::vector<ZQ_ViewControl*> clients;
    std::vector<const ZQ_ParameterInfo*> dropRecords;
};
