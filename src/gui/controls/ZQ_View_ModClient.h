#pragma once
// The base of controls that a modulation assigner can link to (knob, slider). While linked to the
// depth parameter of a routing that targets the control's port-0 parameter, the control shows a
// spot through which the user drags, turns or resets that depth, and draws the depth over itself.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>
#include <string>

namespace ZQ_Menu
{
class Menu;
}
struct ZQ_ParameterInfo;
class ZQ_View_Label;

class ZQ_View_ModClient : public ZQ_ViewControl
{
  public:
    ZQ_View_ModClient(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // "MatrixSpot X", "MatrixSpot Y", "MatrixSpot Active" and "MatrixSpot Radius": the knob and the
    // slider put these records before their own.
    static const ZQ_PropertyTable matrixSpotProperties;
    // The four records at out[0..3].
    int getMatrixSpotProperties(ZQ_ViewProperty* out);
    // The spot handlers take the event only when it lands on the spot of a visible, linked client.
    bool matrixSpotMouseDown(ZQ_Point point, int32_t modifiers);
    bool matrixSpotDoubleClick(ZQ_Point point, int32_t modifiers);
    bool matrixSpotWheel(int32_t amount, int32_t modifiers);
    // Moves the linked depth by delta (a hundredth of it for a fine gesture), as an undo step.
    void MC_adjustMatrixParameter(float delta);
    void drawMatrixSpot(ZQ_Context* context);
    // Fills menu with the submenu "remove modulation": one entry per matrix slot routed to the
    // parameter, which clears that slot. False (and menu left empty) when there is none.
    bool buildModulationMenu(ZQ_Menu::Menu& menu, const ZQ_ParameterInfo* parameter);
    // Redraws when the linked depth is no longer the one drawn last; the linked assigner's timer calls it.
    void checkMC_ModValueUpdate();

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;
    void drawForeground(ZQ_Context* context) override;
    // The linked depth (percent) over the control; empty here.
    virtual void drawModulationRing(ZQ_Context*, float, bool, ZQ_Colour*, ZQ_Colour*) {}

    // While the pointer is over the control or drags it, its own label (a parent label, its first child)
    // shows the value the status display shows; once the pointer has left, the label's own text again.
    void showValueStatus(int32_t port, const void* value) override;
    bool handleMouseDown(ZQ_Point point, int32_t modifiers) override;
    void handleMouseUp(ZQ_Point point) override;
    void mouseLeave(ZQ_Point from, ZQ_Point to) override;

    bool isLinked() const { return linkedDepth != nullptr; }
    const ZQ_ParameterInfo* getLinkedDepth() const { return linkedDepth; }
    ZQ_ViewControl* getLinkedAssigner() const { return linkedAssigner; }
    bool isInMatrixSpot(ZQ_Point point) const;

  protected:
    // The subclass's mouseEnter calls it once it has shown the value.
    void beginValueCaption();
    // The label that shows the value; none where the label shows something else.
    virtual ZQ_View_Label* valueCaption() const;
    // The status display's text goes to the label again, as after a value the subclass showed itself.
    void updateValueCaption();

    // The calls of a subclass's drag and release while a depth drag runs.
    bool isDepthDragging() const { return depthDragging; }
    void continueDepthDrag(ZQ_Point point);
    void endDepthDrag() { depthDragging = false; }

  private:
    static const ZQ_PropertyRow matrixSpotRows[];
    void endValueCaption();
    bool takesSpotEvent(ZQ_Point point) const;
    // The source's name in the "Modulation" value list, else in the modulator list.
    std::string sourceName(int32_t sourceIndex) const;
    void link(ZQ_Object* assigner, const ZQ_ParameterInfo* depth);
    float linkedDepthValue() const;
    void setLinkedDepth(float value, const char* undoDescription);
    // A colour slot of the linked assigner by name, else the first view manager colour found.
    ZQ_Colour* assignerColour(const char* slotName) const;
    ZQ_Colour* viewManColour(const char* first, const char* second) const;

    const ZQ_ParameterInfo* linkedDepth = nullptr;
    ZQ_ViewControl* linkedAssigner = nullptr;
    float spotX = 90.0f;
    float spotY = 10.0f;
    float spotRadius = 8.0f;
    float spotActive = 10.0f;
    ZQ_Point depthDragPoint;
    bool depthDragging = false;
    bool depthFine = false;
    float shownDepth = 0.0f;
    bool captioning = false;
};
