#include "gui/controls/LayerSelectionExtension.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"

#include <algorithm>

bool LayerSelectionExtension::togglePane(ZQ_ViewControl* pane, int32_t slot)
{
    if (slot >= 1 && slot < maxPanes && panes[0])
    {
        panes[size_t(slot)] = pane;
        // The slot's pane limits the layers as much as one toggled in.
        recount();
        return false;
    }
    if (!pane)
        panes.fill(nullptr);
    else if (const int32_t present = findPane(pane); present >= 0)
        panes[size_t(present)] = nullptr;
    else
    {
        const auto freeSlot = std::find(panes.begin(), panes.end(), nullptr);
        if (freeSlot == panes.end()) return false;
        *freeSlot = pane;
    }
    recount();
    return true;
}

void LayerSelectionExtension::recount()
{
    int32_t fewest = maxLayers;
    for (const ZQ_ViewControl* pane : panes)
        if (pane) fewest = std::min(fewest, pane->getNumLayers());
    highestLayer = hasPane() ? fewest - 1 : 0;
    if (currentLayer > highestLayer)
    {
        currentLayer = highestLayer;
        applyLayer();
    }
}

void LayerSelectionExtension::applyLayer()
{
    for (ZQ_ViewControl* pane : panes)
    {
        if (!pane) continue;
        if (pane->getNumLayers() > currentLayer)
            pane->selectLayer(currentLayer);
        else
            ZQ_STD::logPrintf("LayerSelectionExtension layer > numLayers,... check your code!");
    }
}

void LayerSelectionExtension::selectLayer(int32_t layer)
{
    currentLayer = layer;
    applyLayer();
}

ZQ_ViewControl* LayerSelectionExtension::getPane(int32_t slot) const
{
    return slot >= 0 && slot < maxPanes ? panes[size_t(slot)] : nullptr;
}

bool LayerSelectionExtension::hasPane() const
{
    return std::any_of(panes.begin(), panes.end(), [](const ZQ_ViewControl* pane) { return pane != nullptr; });
}

int32_t LayerSelectionExtension::findPane(const ZQ_ViewControl* pane) const
{
    const auto found = std::find(panes.begin(), panes.end(), pane);
    return found == panes.end() ? -1 : int32_t(found - panes.begin());
}
