#pragma once
// The base of drawable images. Graphics of a view manager are one sibling chain; a graphic's children
// (frames, effect children) hang under it. Controls take graphics into their graphic slots, found by name
// and theme index, and draw them by value.
#include "foundation/ZQ_Rect.h"
#include "gui/base/ZQ_GuiObject.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

class ZQ_Colour;
class ZQ_Context;
class ZQ_ViewControl;

class ZQ_Graphic : public ZQ_GuiObject
{
  public:
    // Kinds
    static constexpr int32_t kindImage = 1;
    static constexpr int32_t kindShape = 2;
    static constexpr int32_t kindStack = 3;
    // Adjustments: the first five are published as properties, brightness is not.
    static constexpr int32_t adjustExposure = 0;
    static constexpr int32_t adjustOffset = 1;
    static constexpr int32_t adjustGamma = 2;
    static constexpr int32_t adjustHue = 3;
    static constexpr int32_t adjustSaturation = 4;
    static constexpr int32_t adjustBrightness = 5;
    static constexpr int32_t numAdjustments = 6;
    static constexpr int32_t numPublishedAdjustments = 5;

    // Named "Shape %d" by a process-wide count of constructed graphics until the creator names it.
    ZQ_Graphic(ZQ_GuiOwner* owner, int32_t themeIndex);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // Only graphics become children; anything else is refused with a log line.
    void add(ZQ_Tree* node) override;
    // The five published adjustments.
    int getProperties(ZQ_ViewProperty* properties) override;

    virtual bool hasAlpha() const { return alpha; }
    // One more user; the first one retains the children too. The user is kept for the control's records.
    virtual void retain(ZQ_ViewControl* user, int32_t slot);
    // The group of the graphics menu: 0 "no path" .. 8 "Stacks".
    virtual void setPath(int32_t index) { path = index; }
    virtual int32_t getPath() const { return path; }
    // This graphic, its subtree and its following siblings with theirs: the first of that name (exact)
    // and theme index.
    virtual ZQ_Graphic* findGraphic(const char* graphicName, int32_t themeIndex);
    // Written as the type attribute of GRAPHIC lines.
    virtual const char* getTypeName() const { return "no type"; }
    virtual int32_t getKind() const { return kind; }
    virtual float getWidth() const { return width; }
    virtual float getHeight() const { return height; }
    virtual void setWidth(float value) { width = value; }
    virtual void setHeight(float value) { height = value; }
    virtual bool isScalable() const { return scalable; }
    virtual void setScalable(bool on) { scalable = on; }
    // Re-reads the images of the children and, with siblings, of the following graphics; true when any
    // image that was re-read failed. The base has no image of its own.
    virtual bool reload(bool withSiblings);
    // Passed to the children and, with siblings, along the chain; no graphic acts on it.
    virtual void visitChildren(bool withSiblings, float first, float second);
    // Passed along the sibling chain; frame strips in LED mode keep it.
    virtual void setValue(float value);
    // The value picks a frame or state (0..1); angle in degrees about the rectangle's centre, opacity
    // 0..1; the colours override a shape's own where not null. A plain graphic draws nothing.
    virtual void draw(ZQ_Context&, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) {}
    virtual void drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle, float value);
    // The GRAPHIC line, the size lines and the adjustments that differ from their defaults.
    virtual void writeScript(FILE* file);
    virtual void writeExtraScript(FILE*) {}
    // One GR_PROPERTY line: "width", "height", "scalable", then the published properties by name.
    virtual void readProperty(const char* propertyName, int32_t propertyId, const char* valueText);

    int32_t getThemeIndex() const { return themeIndex; }
    // The process-wide count of constructed graphics that numbers the default names.
    static int32_t getGraphicsCounter();
    static void setGraphicsCounter(int32_t count);
    int32_t getUseCount() const { return useCount.load(std::memory_order_relaxed); }
    float getAdjustment(int32_t index) const;
    void setAdjustment(int32_t index, float value);

  protected:
    bool alpha = false;
    int32_t kind = 0;

  private:
    struct User
    {
        ZQ_ViewControl* control;
        int32_t slot;
    };

    int32_t path = 0;
    float height = 256.0f;
    float width = 256.0f;
    bool scalable = true;
    int32_t themeIndex;
    // Read by the image loader's thread.
    std::atomic<int32_t> useCount{0};
    std::array<float, numAdjustments> adjustments{};
    std::vector<User> users;
};

// The graphic's adjustment plus those of its parent graphics.
float getEffectiveAdjustment(const ZQ_Graphic* graphic, int32_t index);
// Logs every non-zero effective adjustment; true when there is one.
bool hasAdjustments(const ZQ_Graphic* graphic);
