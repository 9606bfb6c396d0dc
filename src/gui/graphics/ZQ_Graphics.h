#pragma once
// zq_gui_graphics: drawing contexts (the framework's own rasteriser and AGG), colours, gradients,
// blend modes, graphics (images from PNG files with their shared cache, frame strips), filters, shapes,
// lights, and run-compressed image data.
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/PathShader.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_ContextLight.h"
#include "gui/graphics/ZQ_ContextPrimitive.h"
#include "gui/graphics/ZQ_Geometry.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "gui/graphics/ZQ_PngGraphic.h"
#include "gui/graphics/ZQ_Stroke.h"
#include "gui/graphics/ZQ_ViewCompressedImageData.h"
#include "gui/graphics/ZQ_ViewPixelRun.h"
#include "gui/graphics/facet.h"
