#pragma once
// Up to eight client panes whose shown layer follows a control's value: the control picks a layer and
// every attached pane shows it. The panes are not owned.
#include <array>
#include <cstdint>

class ZQ_ViewControl;

class LayerSelectionExtension
{
  public:
    static constexpr int32_t maxPanes = 8;
    // The most layers a pane has.
    static constexpr int32_t maxLayers = 32;

    // A slot 1..7 while slot 0 holds a pane restores a pane by its slot (scripts) and answers false.
    // Otherwise null clears every slot, a pane already attached leaves, and a new one takes the first
    // free slot; false when none is free.
    bool togglePane(ZQ_ViewControl* pane, int32_t slot);
    // The highest selectable layer becomes the smallest layer count of the panes, less one (0 without
    // panes); a current layer above it is lowered and shown.
    void recount();
    // Every pane that has the current layer shows it.
    void applyLayer();
    // The current layer becomes that one and the panes show it.
    void selectLayer(int32_t layer);

    ZQ_ViewControl* getPane(int32_t slot) const;
    bool hasPane() const;
    int32_t getHighestLayer() const { return highestLayer; }
    int32_t getCurrentLayer() const { return currentLayer; }

  private:
    // The slot holding the pane, or -1.
    int32_t findPane(const ZQ_ViewControl* pane) const;

    std::array<ZQ_ViewControl*, maxPanes> panes{};
    int32_t highestLayer = 0;
    int32_t currentLayer = 0;
};
