#pragma once
// Showing a container's children by layer.
#include <cstdint>

class ZQ_ViewControl;

// The chain from first on, as its parent's children: on the layers given each control takes show, on the
// others it is hidden. One call each, so nested containers cost what their controls do.
void showOnLayers(ZQ_ViewControl* first, bool show, uint32_t layers);
