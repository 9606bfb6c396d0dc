#pragma once
// A filter control that embosses its parent's off-screen image: the alpha relief is lit from the top
// left, slopes facing the light get white laid over them and slopes facing away black.
#include "gui/core/ZQ_ViewControl.h"

class ZQ_View_BumpFilter : public ZQ_ViewControl
{
  public:
    ZQ_View_BumpFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_BumpFilter() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // In place, row by row from the top: each pixel sees its upper and left neighbours already changed.
    virtual void applyBump(ZQ_Context* context);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    float highLight = 1.0f;
    float shade = 1.0f;
};
