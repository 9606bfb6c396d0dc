#pragma once
// What a range slider serves: an object (an editor's view) whose visible section the slider selects.
// The slider reads the client's full range and smallest span and hands it every new section.
class ZQ_View_RangeSlider;

class iRangeSliderClient
{
  public:
    iRangeSliderClient() = default;
    iRangeSliderClient(const iRangeSliderClient&) = delete;
    iRangeSliderClient& operator=(const iRangeSliderClient&) = delete;
    // A client that goes leaves its slider.
    virtual ~iRangeSliderClient();

    virtual float getRangeStart() = 0;
    // The full range runs from 0 to its end.
    virtual float getRangeEnd() = 0;
    virtual float getMinimumSpan() = 0;
    virtual void setRange(float start, float end) = 0;

    ZQ_View_RangeSlider* getRangeSlider() const { return rangeSlider; }

  private:
    // Kept by the slider it is connected to.
    friend class ZQ_View_RangeSlider;
    ZQ_View_RangeSlider* rangeSlider = nullptr;
};
