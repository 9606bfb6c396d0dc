#pragma once
// The controls painted over the tree, in z order (equal z orders in the order added), and the table of
// companions the overlay controls share.
#include <cstdint>
#include <memory>

class ZQ_ViewControl;

class ZQ_OverlayList
{
  public:
    static constexpr int32_t maxOverlays = 128;

    // Makes the tables on first use.
    void prepare();
    // Before the first larger z order; false when the list is full.
    bool insert(ZQ_ViewControl* control);
    bool remove(const ZQ_ViewControl* control);
    // -1 when not listed.
    int32_t indexOf(const ZQ_ViewControl* control) const;
    // Null past the last one.
    ZQ_ViewControl* get(int32_t index) const;
    bool isEmpty() const { return !overlays || !overlays[0]; }
    ZQ_ViewControl** getTable() const { return overlays.get(); }
    void** getCompanions() const { return companions.get(); }
    void reset();

  private:
    std::unique_ptr<ZQ_ViewControl*[]> overlays;
    std::unique_ptr<void*[]> companions;
};
