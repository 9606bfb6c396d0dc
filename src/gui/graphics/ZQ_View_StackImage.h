#pragma once
// A layer that draws one graphic (an image, a frame strip, a shape, another stack or a layer effect) at
// its bounds with its opacity and blend mode. It publishes the graphic's properties after its own.
#include "gui/graphics/ZQ_View_StackElement.h"

class ZQ_View_StackImage : public ZQ_View_StackElement
{
  public:
    int getProperties(ZQ_ViewProperty* properties) override;
    void render(ZQ_Context* context, float value) override;
    bool isImage() const override { return true; }
    void writeScript(FILE* file, const char* graphicName, int32_t elementId) override;

    // The graphic (not owned) names the element; with a rectangle the bounds become the graphic's size,
    // centred in the rectangle's size.
    virtual void setGraphic(ZQ_Graphic* newGraphic, const ZQ_Rect* rectangle);
    ZQ_Graphic* getGraphic() const { return graphic; }

  private:
    ZQ_Graphic* graphic = nullptr;
};
