#pragma once
// A relative controller of up to four X and four Y parameters: a drag shifts every connected X
// parameter by the horizontal distance from the press and every Y parameter by the vertical one
// (upwards increases). It shows nothing, a pan-width band, or a grab graphic with quadrant
// indicators. In edit mode its menu connects the parameters of the selected controls to its ports.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_ValueToStringObject;

class ZQ_View_MetaXY : public ZQ_KitControl<ZQ_View_MetaXY, ZQ_ViewControl>
{
  public:
    static constexpr int32_t groupSize = 4;
    static constexpr int32_t portCount = 2 * groupSize;
    static constexpr int32_t firstYPort = groupSize;
    enum DisplayMode
    {
        noDisplay = 0,
        panWidth = 1,
        grabFeedback = 2,
    };
    // Which group an assignment from the selection fills while it runs: 0 none, 1 X, 2 Y.
    static int32_t metaXYAssignMode;
    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    // The drag step of a parameter range; Y ports have their own middle rows.
    static float dragStepForRange(float range, bool yGroup);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    // Every line redraws.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;

    int32_t getDisplayMode() const { return displayMode; }
    float getSensitivityX() const { return sensitivityX; }
    float getSensitivityY() const { return sensitivityY; }
    float getStepX() const { return stepX; }
    float getStepY() const { return stepY; }
    float getFeedbackFade() const { return feedbackFade; }
    bool isDragging() const { return dragging; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    bool hasDisplay() const;
    // The status record of a moved parameter, its value made text by the object.
    void showStatus(const ZQ_ParameterInfo* parameter, float value, ZQ_ValueToStringObject* formatter);
    void drawPanWidth(ZQ_Context* context, float left, float right);
    void drawGrabFeedback(ZQ_Context* context);
    // The parameter's current value through the port's skew (curve 1).
    float positionValue(int32_t port);
    bool isConnected(int32_t port) { return getParamInfo(port) != nullptr; }
    void setClamped(int32_t port, float value);
    void assignFromSelection(int32_t mode);
    void takeSelectedParameter(ZQ_ViewControl* sender);

    float startValues[portCount] = {};
    float minValues[portCount] = {-100, -100, -100, -100, -100, -100, -100, -100};
    float maxValues[portCount] = {100, 100, 100, 100, 100, 100, 100, 100};
    ZQ_Point pressPoint;
    ZQ_Point mousePoint;
    float stepX = 1.0f;
    float stepY = 1.0f;
    float sensitivityX = 1.0f;
    float sensitivityY = 1.0f;
    bool fineDrag = false;
    bool invertOdd = false;
    bool dragging = false;
    float feedbackFade = 0.0f;
    int32_t displayMode = noDisplay;
    float displayLineWidth = 1.5f;
    float displayPaddingSides = 0.0f;
    float displayPaddingHigh = 0.0f;
};
