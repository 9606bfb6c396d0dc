#pragma once
// zq_gui_graphics: drawing contexts (the framework's own rasteriser and AGG), colours, gradients,
// bitmaps, filters, shapes, lights, and run-compressed image data.
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_ViewCompressedImageData.h"
#include "gui/graphics/ZQ_ViewPixelRun.h"
