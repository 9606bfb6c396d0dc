#pragma once
// A layer that renders its children into an off-screen context of its own and draws that with its
// opacity and blend mode. Its bounds are the stack's canvas; moving or resizing it moves or resizes its
// children instead.
#include "gui/graphics/ZQ_View_StackElement.h"

#include <memory>

class ZQ_View_StackFolder : public ZQ_View_StackElement
{
  public:
    ZQ_View_StackFolder();
    ~ZQ_View_StackFolder() override;

    bool isFolder() const override { return true; }
    bool isOpen() const override { return open; }
    void setOpen(bool flag) override { open = flag; }
    bool acceptsChildren() const override { return true; }
    void moveBy(float dx, float dy) override;
    void resizeBy(float dw, float dh) override;
    // Without a context (before prepareContexts) the folder draws nothing.
    void render(ZQ_Context* context, float value) override;
    bool isGroup() const override { return true; }
    // A context of the rectangle's size at the owner's GUI scale, cleared; the bounds become that size.
    void prepareContexts(ZQ_GuiOwner* owner, const ZQ_Rect& rectangle) override;
    void writeScript(FILE* file, const char* graphicName, int32_t elementId) override;

    ZQ_Context* getContext() const { return context.get(); }

  private:
    std::unique_ptr<ZQ_Context> context;
    bool open = false;
};
