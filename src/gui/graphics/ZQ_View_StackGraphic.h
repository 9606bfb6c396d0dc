#pragma once
// A graphic composed at draw time from a tree of layers (the paint workbench): the root folder renders
// its children into its own context, which is then drawn into the target. Stored in GUI scripts as a
// GRAPHIC line of type "stack" and one group of GR_PROPERTY lines per layer, numbered depth first from 1.
#include "gui/graphics/ZQ_Graphic.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ZQ_View_StackElement;

class ZQ_View_StackGraphic : public ZQ_Graphic
{
  public:
    static constexpr int32_t pathStacks = 8;

    // Named "Stack %d" by the first number from 1 that names no graphic yet.
    ZQ_View_StackGraphic(ZQ_GuiOwner* owner, int32_t themeIndex);
    ~ZQ_View_StackGraphic() override;

    const char* getTypeName() const override { return "stack"; }
    void draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float angle, float opacity,
              const ZQ_Colour* first, const ZQ_Colour* second) override;
    // The layers' lines, nothing without a root.
    void writeExtraScript(FILE* file) override;
    // Id 0 is the stack's own property; ids from 1 are the lines of its layers.
    void readProperty(const char* propertyName, int32_t propertyId, const char* valueText) override;

    // The rectangle's x and y are not used: the canvas starts at the context's origin.
    virtual void paint(ZQ_Context& context, const ZQ_Rect& rectangle, float value);
    // The canvas becomes the rectangle's size; every layer prepares its context for it.
    virtual void prepareContexts(const ZQ_Rect& rectangle);
    // The one selected layer, or null when none or several are.
    virtual ZQ_View_StackElement* getSelectedElement();
    // In front of the one selected layer, else first under the root; the first layer becomes the root.
    virtual void insertElement(ZQ_View_StackElement* element);
    // Frame rendering is not done here: both only log.
    virtual void setNumFrames();
    virtual void bake();

    ZQ_View_StackElement* getRoot() const { return root.get(); }
    // The stack takes the tree; a root it had is deleted.
    void setRoot(ZQ_View_StackElement* element);
    const ZQ_Rect& getCanvas() const { return canvas; }

  private:
    void startElement(const char* kind, int32_t elementId, const char* valueText);
    void readParent(const char* parentName);
    void logTreeNames() const;
    // The element being read leaves the detached ones when it joins the tree.
    void attach(ZQ_View_StackElement* element);

    std::unique_ptr<ZQ_View_StackElement> root;
    ZQ_Rect canvas;
    int32_t readingId = 0;
    ZQ_View_StackElement* readingElement = nullptr;
    // Lines of each name read for the element being read: a name its records have twice fills them in order.
    std::map<std::string, int32_t> namesRead;
    // Elements read whose parent was never found: outside the tree, not drawn, not written.
    std::vector<std::unique_ptr<ZQ_View_StackElement>> detached;
};
