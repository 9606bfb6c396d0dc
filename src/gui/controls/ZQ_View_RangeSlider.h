#pragma once
// Two triangular handles on one track that select a section (start, end) of a larger range, such as
// the visible part of an editor's curve. The section goes to up to eight clients, to the parameters
// "Min Value" and "Max Value", and as "Zoom" (log2 of full range over span) and "Scroll". A handle
// is dragged when the press lies within the glue distance of it; optionally the whole section drags,
// a press beside it slides it by one span, and a double click toggles the full range. Values grow to
// the right, and upwards on a vertical track.
#include "gui/controls/iRangeSliderClient.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <array>
#include <cstdint>

class ZQ_View_RangeSlider : public ZQ_KitControl<ZQ_View_RangeSlider, ZQ_ViewControl>
{
  public:
    static constexpr int32_t portMin = 0;
    static constexpr int32_t portMax = 1;
    static constexpr int32_t portZoom = 2;
    static constexpr int32_t portScroll = 3;
    static constexpr int32_t maxClients = 8;
    static constexpr float autoSlideRate = 0.16f;

    enum DragMode : int32_t
    {
        dragWhole = 0,
        dragStart = 1,
        dragEnd = 2,
        dragNone = 3,
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_RangeSlider() override;

    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    // Every line redraws.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;

    // The section as fractions of the full range and as values: the parameters' when connected.
    virtual float getStartFraction();
    virtual float getEndFraction();
    virtual float getStartValue();
    virtual float getEndValue();
    // The value at a point along the track.
    virtual float valueFromPoint(ZQ_Point point);
    virtual void autoSlideStep();
    virtual void startAutoSlide(float speed);
    virtual void stopAutoSlide();
    // A client as sender hands over its limits first and does not hear the section back; the slider's
    // own changes have no sender.
    virtual void setRange(float start, float end, const iRangeSliderClient* sender);
    virtual void sendZoomScroll();
    virtual void connectClient(iRangeSliderClient* client, bool connect);
    virtual bool isClientConnected(const iRangeSliderClient* client) const;

    ZQ_Rect startHandleRect();
    ZQ_Rect endHandleRect();
    ZQ_Rect rangeBarRect();
    float getStart() const { return start; }
    float getEnd() const { return end; }
    float getRangeMax() const { return rangeMax; }
    float getMinSpan() const { return minSpan; }
    int32_t getDragMode() const { return dragMode; }
    bool isZoomed() const { return zoomed; }
    float getAutoSlideSpeed() const { return autoSlideSpeed; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    bool readClient(const ZQ_PropertyLine& line);
    void writeClients(ZQ_PropertyWriter& out) const;
    // Positions measured along the track from its start: from the left, or up from the bottom.
    float alongTrack(ZQ_Point point) const;
    float trackLength() const;
    float startCentre();
    float endCentre();
    bool insideRangeBar(ZQ_Point point);
    float fractionOf(int32_t port, float value);
    float portValue(int32_t port, float fallback);
    void sendValue(int32_t port, float value);
    void takeLimitsFrom(iRangeSliderClient* client);
    void passToClients(const iRangeSliderClient* except);
    // Stores a section that lies inside the full range, with start and end as given.
    void storeSection(float newStart, float newEnd, const iRangeSliderClient* except);
    ZQ_Rect handleRect(float fraction, bool endHandle);
    void drawHandle(ZQ_Context* context, const ZQ_Rect& rect, bool endHandle);

    float triangleHeight = 6.0f;
    float glueDistance = 12.0f;
    bool vertical = true;
    bool flipTriangles = false;
    bool dragMiddle = false;
    bool slidable = false;

    float rangeMin = 0.0f;
    float rangeMax = 100.0f;
    float minSpan = 0.0f;
    float maxStart = 100.0f;
    float minEnd = 0.0f;
    float start = 0.0f;
    float end = 100.0f;
    std::array<iRangeSliderClient*, maxClients> clients{};

    int32_t dragMode = dragWhole;
    bool dragging = false;
    bool fine = false;
    ZQ_Point downPoint{};
    float startAtDown = 0.0f;
    float endAtDown = 0.0f;

    float autoSlideSpeed = 0.0f;
    float autoSlideTarget = 0.0f;
    float autoSlideSpan = 0.0f;

    bool zoomed = false;
    float savedStart = 0.0f;
    float savedEnd = 0.0f;
};
