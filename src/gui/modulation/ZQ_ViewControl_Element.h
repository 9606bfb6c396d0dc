#pragma once
// The base of the parts that live inside one control (a table's columns and toolbar buttons): each
// offers GUI-script properties and names colour and graphic slots, which the owning control merges into
// its own lists. The owner writes the index each slot name got there into the element's integer, so the
// element draws with the owner's colour and graphic of that index.
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/modulation/IView_ColourInfoProvider.h"
#include "gui/modulation/IView_GraphicInfoProvider.h"

#include <vector>

class ZQ_ViewControl_Element : public iView_PropertyInterface,
                               public IView_GraphicInfoProvider,
                               public IView_ColourInfoProvider
{
  public:
    ZQ_ViewControl_Element() = default;
    ZQ_ViewControl_Element(const ZQ_ViewControl_Element&) = delete;
    ZQ_ViewControl_Element& operator=(const ZQ_ViewControl_Element&) = delete;

    int32_t getNumGraphicSlotInfos() const override { return int32_t(graphicSlots.size()); }
    const ZQ_SlotInfo* getGraphicSlotInfo(int32_t index) const override;
    int32_t getNumColourSlotInfos() const override { return int32_t(colourSlots.size()); }
    const ZQ_SlotInfo* getColourSlotInfo(int32_t index) const override;

  protected:
    // The index stays -1 until an owner has merged the slot; names are cut to 31 characters.
    void addColourSlot(const char* name, int32_t* index);
    void addGraphicSlot(const char* name, int32_t* index);

  private:
    std::vector<ZQ_SlotInfo> colourSlots;
    std::vector<ZQ_SlotInfo> graphicSlots;
};
