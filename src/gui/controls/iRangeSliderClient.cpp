#include "gui/controls/iRangeSliderClient.h"

#include "gui/controls/ZQ_View_RangeSlider.h"

iRangeSliderClient::~iRangeSliderClient()
{
    if (rangeSlider) rangeSlider->connectClient(this, false);
}
