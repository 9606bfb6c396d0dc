#pragma once
// The least concrete drawing context: the base rasteriser, drawable, no back end of its own.
#include "gui/graphics/ZQ_Context.h"

class TestContext : public ZQ_Context
{
  public:
    bool isDrawable() override { return true; }
};
