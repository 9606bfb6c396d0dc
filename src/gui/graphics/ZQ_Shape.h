#pragma once
// The base of graphics drawn from geometry. A shape's colours are references to the view manager's named
// colours, so an edit of a skin colour reaches every shape that uses it; its numeric parameters are
// floats that the shape editor moves by mouse deltas and GUI scripts set by GR_PROPERTY lines.
#include "foundation/ZQ_Point.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <array>
#include <memory>

class ZQ_Shape : public ZQ_Graphic
{
  public:
    // Object flag of every shape.
    static constexpr uint32_t flagShape = 0x400000;
    static constexpr int32_t maxColours = 16;
    // A colour changed (data = the colour); a shape using it passes it on as ZQ_Message_GraphicChanged.

    ZQ_Shape(ZQ_GuiOwner* owner, int32_t themeIndex);
    // The shared parameter records forget a shape that goes.
    ~ZQ_Shape() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // The graphic's lines, then one "colour" line per used slot that holds a colour.
    void writeScript(FILE* file) override;
    // The graphic's names, then "colour" (id = slot 0..15, value = a colour name).
    void readProperty(const char* propertyName, int32_t propertyId, const char* valueText) override;

    // How many of the 16 slots the kind uses.
    virtual int32_t getNumColours() const = 0;
    // Stores the reference (not owned) and tells the controls that show the shape.
    virtual void setColour(int32_t index, ZQ_Colour* colour);
    virtual ZQ_Colour* getColour(int32_t index) const;
    // Kinds with parameters of their own: their count, their names ("huh?" past the end), and one moved
    // by the scaled delta within its range, reported in status record 1 and announced. The other kinds
    // use their property records: their count, their names ("none" past the end), and a float record
    // moved by delta steps within its range, without a message.
    virtual int32_t getNumParams();
    virtual const char* getParamName(int32_t index);
    virtual void changeParam(int32_t index, float delta);
    // The outline for the rectangle and value into points (room for maxPoints); 0 = none.
    virtual int32_t makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float angle,
                                int32_t maxPoints);

    // The shared parameter records of the default operations: filled for one shape at a time.
    static void forgetParamRecords();

  protected:
    static constexpr int32_t maxOwnParams = 8;
    // One parameter of a kind's own. Script lines carry the script name and id; a script id of -1 is
    // written as 0 and read from a line of that name whatever its id.
    struct OwnParam
    {
        const char* name;
        const char* statusName; // the status text is "<statusName>: %.2f"
        const char* scriptName;
        int32_t scriptId;
        float* value;
        float deltaScale;
        float minimum;
        float maximum;
    };
    // At most maxOwnParams, in edit order; none for the kinds whose parameters are property records.
    virtual int32_t getOwnParams(OwnParam*) { return 0; }
    // The subject of status record 1 while an own parameter changes.
    virtual const char* getParamSubject() const { return "RRParam"; }

    // Message 54 to the controls, with this shape as data.
    void announceChange();
    // The colour of the first argument when given, else the slot's.
    const ZQ_Colour* pick(const ZQ_Colour* overrideColour, int32_t slot) const;

    std::array<ZQ_Colour*, maxColours> colours{};
};

// The common opacity rule for one colour: at opacity 1 or more the colour itself is painted, at 0 and
// without a colour nothing, in between a copy (with its stops) whose alpha is scaled by the opacity.
// The copy lives as long as this object; its end leaves the context without the copy as paint colour.
class ZQ_ShapePaint
{
  public:
    ZQ_ShapePaint(ZQ_Context& context, const ZQ_Colour* colour, float opacity);
    ~ZQ_ShapePaint();
    ZQ_ShapePaint(const ZQ_ShapePaint&) = delete;
    ZQ_ShapePaint& operator=(const ZQ_ShapePaint&) = delete;

    // The colour to paint with, null for nothing.
    ZQ_Colour* get() const { return colour; }
    bool isCopy() const { return copy != nullptr; }
    // Makes it the context's paint colour; false when there is nothing to paint.
    bool apply() const;

  private:
    ZQ_Context& context;
    ZQ_Colour* colour = nullptr;
    std::unique_ptr<ZQ_Colour> copy;
};

// Degrees to radians as shapes convert their angles.
inline constexpr float shapeRadians = 0.017453294f;

// A parameter used as a count, truncated and held within the range: a script can write any float.
inline int32_t truncatedWithin(float value, int32_t minimum, int32_t maximum)
{
    if (!(value >= float(minimum))) return minimum;
    return value >= float(maximum) ? maximum : int32_t(value);
}
