#pragma once
// A group of on/off rows in which each row is one bit of an integer parameter: every connected port
// gives one row per set bit of its parameter's maximum, in port order and from the lowest bit up.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_Radio : public ZQ_KitControl<ZQ_View_Radio, ZQ_ViewControl>
{
  public:
    static constexpr int32_t numPorts = 8;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotText = 2;
    static constexpr int32_t slotBackgroundHilite = 3;
    static constexpr int32_t slotTextHilite = 4;
    static constexpr int32_t slotRadioBackground = 0;
    static constexpr int32_t slotRadioForeground = 1;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void draw(ZQ_Context* context) override;

    // Counted at every draw; a press before the first draw finds no rows.
    int32_t getRowCount() const { return rowCount; }

  private:
    struct RowPlace
    {
        int32_t port = -1;
        int32_t bit = 0;
    };
    // The port and bit of a row, or port -1 past the rows.
    RowPlace placeOfRow(int32_t row);
    // The rows of one port: its parameter's maximum as a bit mask (0 for a free port).
    uint32_t rowMask(int32_t port);
    // Whether each row's bit is set, by the rows' order.
    bool rowIsOn(int32_t row);

    int32_t textAlignment = 1;
    int32_t textVAlignment = 1;
    float fontSize = 9.0f;
    float textOffset = -2.0f;
    int32_t rowCount = 0;
};
