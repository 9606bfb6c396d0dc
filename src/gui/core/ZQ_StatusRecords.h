#pragma once
// The editor's status records that the status displays show, each with whether it is shown.
#include "formats/common/ZQ_IViewMan.h"

#include <cstdint>

class ZQ_StatusRecords
{
  public:
    static constexpr int32_t count = 2;

    // Null outside the records.
    ZQ_StatusInfo* get(int32_t number) { return number >= 0 && number < count ? &records[number] : nullptr; }
    bool isShown(int32_t number) const { return number >= 0 && number < count && shown[number]; }
    // False, nothing set, outside the records.
    bool setShown(int32_t number, bool on)
    {
        if (number < 0 || number >= count) return false;
        shown[number] = on;
        return true;
    }
    // Every record empty and hidden.
    void reset()
    {
        for (ZQ_StatusInfo& record : records)
            record = ZQ_StatusInfo{};
        for (bool& state : shown)
            state = false;
    }

  private:
    ZQ_StatusInfo records[count];
    bool shown[count] = {};
};
