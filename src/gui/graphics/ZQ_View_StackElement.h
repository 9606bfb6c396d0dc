#pragma once
// A layer of a stack graphic: a folder or an image at a position and size inside the stack, with an
// opacity and a blend mode. Siblings render from the last to the first, so earlier siblings end on top.
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_ViewNode.h"

#include <cstdint>
#include <cstdio>

class iView_StackController;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_GuiOwner;

class ZQ_View_StackElement : public ZQ_ViewNode
{
  public:
    static constexpr size_t nameSize = 32;

    // Named "Element %d" by a process-wide count of constructed elements, the first one 1.
    ZQ_View_StackElement();

    const char* getName() const override { return name; }
    // "Opacity", "Blendmode" and "Name".
    int getProperties(ZQ_ViewProperty* properties) override;

    virtual bool isSelected() const { return selected; }
    // Selecting deselects the selected ancestors and clears the selection below this element; siblings
    // keep theirs.
    virtual void setSelected(bool flag);
    // This element, its descendants, its following siblings and theirs.
    virtual void clearSelection();
    virtual bool isHidden() const { return hidden; }
    virtual void setHidden(bool flag);
    virtual ZQ_Rect* getOffsetPtr() { return &bounds; }
    virtual bool isFolder() const { return false; }
    virtual bool isOpen() const { return false; }
    virtual void setOpen(bool) {}
    virtual void notifyChanged();
    // True keeps other selections when this element is selected.
    virtual bool allowsMultiSelection() const { return false; }
    virtual bool acceptsChildren() const { return false; }
    // At most 31 characters.
    virtual void setName(const char* text);
    virtual void moveBy(float dx, float dy);
    // Width and height stay at least 1.
    virtual void resizeBy(float dw, float dh);
    // The following siblings; a null context is a root that renders into its own.
    virtual void render(ZQ_Context* context, float value);
    virtual bool isGroup() const { return false; }
    virtual bool isImage() const { return false; }
    virtual void prepareContexts(ZQ_GuiOwner*, const ZQ_Rect&) {}
    virtual void setController(iView_StackController* newController) { controller = newController; }
    // The element's GR_PROPERTY lines for the stack named graphicName, under the id.
    virtual void writeScript(FILE* file, const char* graphicName, int32_t elementId) = 0;

    iView_StackController* getController() const { return controller; }
    const ZQ_Rect& getBounds() const { return bounds; }
    void setBounds(const ZQ_Rect& rectangle) { bounds = rectangle; }
    float getOpacity() const { return opacity; }
    int32_t getBlendMode() const { return blendMode; }
    int32_t getElementId() const { return elementId; }
    void setElementId(int32_t newId) { elementId = newId; }
    ZQ_View_StackElement* getNextElement() const;
    ZQ_View_StackElement* getFirstChildElement() const;
    ZQ_View_StackElement* getParentElement() const;

    static int32_t getElementCounter();
    static void setElementCounter(int32_t count);

  protected:
    // The kind line ("Folder" or "Image"), the parent, the bounds and the properties.
    void writeLines(FILE* file, const char* kind, const char* graphicName, int32_t elementId);

    ZQ_Rect bounds{0.0f, 0.0f, 100.0f, 100.0f};
    iView_StackController* controller = nullptr;
    float opacity = 100.0f;
    int32_t blendMode = 1;
    int32_t elementId = 0;
    bool selected = false;
    bool hidden = false;
    char name[nameSize] = {};
};

// Pre-order from start: start, its subtree, then its following siblings with theirs.
template <class Visit> void forEachElement(ZQ_View_StackElement* start, Visit&& visit)
{
    for (ZQ_View_StackElement* element = start; element; element = element->getNextElement())
    {
        visit(element);
        forEachElement(element->getFirstChildElement(), visit);
    }
}
