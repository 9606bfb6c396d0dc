#pragma once
// The editor of a four-point key or velocity scale: the dots of one of the two curves of a 16-byte
// parameter, dragged and kept in x order, with the hovered dot's note or velocity in the status.
#include "foundation/ZQ_Rect.h"
#include "gui/core/ZQ_ViewControl.h"

#include <array>
#include <cstdint>

// Four words of four 7-bit points each, point 0 in the most significant byte: key x, key y,
// velocity x, velocity y.
struct ScaleCurveData
{
    std::array<uint32_t, 4> words = {0x30405060u, 0x7F7F7F7Fu, 0x30405060u, 0x7F7F7F7Fu};
};

class ZQ_View_Scale4 : public ZQ_ViewControl
{
  public:
    static constexpr int32_t numPoints = 4;
    static constexpr int32_t curveKey = 0;
    static constexpr int32_t curveVelocity = 1;
    static constexpr int32_t dotSquare = 0;
    static constexpr int32_t dotCircle = 1;

    ZQ_View_Scale4(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    void setParameterValue(int32_t port, const void* value) override;
    void sendValueToParameter(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t, int32_t) override {}
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool standalone) override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // The screen position of point i of the two words.
    virtual void velocityPointToScreen(uint32_t xWord, uint32_t yWord, int32_t i, float& x, float& y);
    virtual void keyPointToScreen(uint32_t xWord, uint32_t yWord, int32_t i, float& x, float& y);

    const ScaleCurveData& getCurveData() const { return curveData; }
    int32_t getCurveMode() const { return curveMode; }
    int32_t getSelectedPoint() const { return selectedPoint; }
    int32_t getHoverPoint() const { return hoverPoint; }
    static int32_t pointByte(uint32_t word, int32_t i) { return int32_t(word >> (24 - 8 * i)) & 0x7F; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    uint32_t& xWord() { return curveData.words[size_t(curveMode * 2)]; }
    uint32_t& yWord() { return curveData.words[size_t(curveMode * 2 + 1)]; }
    ZQ_Point screenPoint(int32_t i);
    // The point within 7 pixels nearest to the pointer, -1 when none.
    int32_t nearestPoint(ZQ_Point point);
    void showPointStatus(int32_t port, int32_t x, int32_t y);
    void sendCurve();

    ScaleCurveData curveData;
    int32_t curveMode = curveKey;
    ZQ_Rect plotRect;
    ZQ_Point dragPoint;
    int32_t selectedPoint = 0;
    ZQ_Point dotPosition;
    float statusValue = 0.0f;
    float statusIndex = 0.0f;
    int32_t hoverPoint = -1;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = dotSquare;
};
