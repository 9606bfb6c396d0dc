#pragma once
// The base of drawable images. Graphics of a view manager are one sibling chain, grouped by the index
// of their image folder; controls take them into their graphic slots and draw them by value.
#include "foundation/ZQ_Rect.h"
#include "gui/base/ZQ_GuiObject.h"

#include <cstdio>
#include <vector>

class ZQ_Context;
class ZQ_ViewControl;

class ZQ_Graphic : public ZQ_GuiObject
{
  public:
    ZQ_Graphic(ZQ_GuiOwner* owner, int32_t pathIndex);

    // Written as the type attribute of GRAPHIC lines.
    virtual const char* getTypeName() const { return "no type"; }
    virtual float getWidth() const { return width; }
    virtual float getHeight() const { return height; }
    virtual int32_t getPath() const { return path; }
    virtual void setPath(int32_t pathIndex) { path = pathIndex; }
    // This graphic, its children and its following siblings: the first of that name and path.
    virtual ZQ_Graphic* findGraphic(const char* graphicName, int32_t pathIndex);
    // Passed along the sibling chain; multi-frame graphics show it.
    virtual void setValue(float value);
    // Prepares the images of the chain again; true when any reloaded.
    virtual bool reload(bool force);
    // One more user: the control that keeps this graphic in one of its slots.
    virtual void retain(ZQ_ViewControl* user, int32_t slot);
    virtual bool hasAlpha() const { return false; }
    virtual void draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, int32_t frame, float scale,
                      int32_t background, int32_t border);
    void drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle);
    // The GRAPHIC line and its GR_PROPERTY lines.
    virtual void writeScript(FILE* file);
    // One GR_PROPERTY line: "width", "height", "scalable"; true when the name was taken.
    virtual bool readProperty(const char* propertyName, int32_t propertyId, const char* valueText);

    int32_t getUseCount() const { return useCount; }
    bool isScalable() const { return scalable; }

  protected:
    // Reloads this graphic's own images; the base has none.
    virtual bool reloadOwn(bool) { return false; }

    float width = 0.0f;
    float height = 0.0f;
    bool scalable = false;

  private:
    struct User
    {
        ZQ_ViewControl* control;
        int32_t slot;
    };

    int32_t path;
    int32_t useCount = 0;
    std::vector<User> users;
};
