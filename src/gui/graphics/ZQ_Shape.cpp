/*
 * Keeps a shape's colour references and numeric parameters and serves scripts and the shape editor
 * from them. Parameters come from one of two sources: a table that getOwnParams builds anew for a
 * call or, when that is empty, property records in one buffer shared by the shapes. Both hold
 * pointers to the values, so an edit through them takes effect at once. A change of a colour in
 * use, a setColour and an edit of an own parameter end in announceChange. For drawing,
 * ZQ_ShapePaint settles the opacity and lends the context a paint colour.
 */
#include "gui/graphics/ZQ_Shape.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cstring>

namespace
{
// One buffer for every shape, as the shape editor asks one shape at a time; GUI thread only.
struct ParamRecords
{
    const ZQ_Shape* shape = nullptr;
    int count = 0;
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
};

ParamRecords& paramRecords()
{
    static ParamRecords buffer;
    return buffer;
}

// Refills the buffer when a different shape asks, so the records stay as first read until then or
// until forgetParamRecords. getProperties must itself stay within maxProperties, because the clamp
// comes after it has written.
ParamRecords& paramRecordsOf(ZQ_Shape* shape)
{
    ParamRecords& buffer = paramRecords();
    if (buffer.shape != shape)
    {
        buffer.count = std::clamp(shape->getProperties(buffer.records), 0, ZQ_ViewProperty::maxProperties);
        buffer.shape = shape;
    }
    return buffer;
}
} // namespace

ZQ_Shape::ZQ_Shape(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Graphic(owner, themeIndex)
{
    changeObjectFlags(flagShape, 0);
    kind = kindShape;
}

ZQ_Shape::~ZQ_Shape()
{
    // The buffer is matched by address: without this, a new shape at the same address would be
    // given records that point into the dead one.
    if (paramRecords().shape == this) forgetParamRecords();
}

void ZQ_Shape::forgetParamRecords()
{
    paramRecords().shape = nullptr;
    paramRecords().count = 0;
}

void ZQ_Shape::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ColourChanged && data)
    {
        // Slots beyond the kind's own number are not searched, and a colour held in two slots is
        // announced once.
        const int32_t used = std::clamp(getNumColours(), 0, maxColours);
        if (std::find(colours.begin(), colours.begin() + used, data) != colours.begin() + used)
            announceChange();
    }
    ZQ_Graphic::receiveMessage(sender, message, param, data);
}

void ZQ_Shape::writeScript(FILE* file)
{
    if (!file) return;
    ZQ_Graphic::writeScript(file);
    const int32_t used = std::clamp(getNumColours(), 0, maxColours);
    for (int32_t i = 0; i < used; ++i)
        if (const ZQ_Colour* colour = colours[size_t(i)])
            std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='colour' id='%d' value='%s'", name, int(i),
                         colour->getName());
    // Own parameters are written whatever their values, those of one script name together.
    OwnParam own[maxOwnParams];
    const int32_t count = getOwnParams(own);
    // A name is written at its first place in the table, and later entries of that name are pulled
    // up to it: angles, radius, angles, radius comes out as angles, angles, radius, radius.
    for (int32_t i = 0; i < count; ++i)
    {
        bool written = false;
        for (int32_t before = 0; before < i && !written; ++before)
            written = std::strcmp(own[before].scriptName, own[i].scriptName) == 0;
        for (int32_t j = i; j < count && !written; ++j)
            if (std::strcmp(own[j].scriptName, own[i].scriptName) == 0)
                std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='%s' id='%d' value='%.2f'", name,
                             own[j].scriptName, int(std::max(own[j].scriptId, 0)), double(*own[j].value));
    }
}

void ZQ_Shape::readProperty(const char* propertyName, int32_t propertyId, const char* valueText)
{
    ZQ_Graphic::readProperty(propertyName, propertyId, valueText);
    if (!propertyName || !valueText) return;
    OwnParam own[maxOwnParams];
    const int32_t count = getOwnParams(own);
    // The number goes into the float without the limits that changeParam applies, so code that
    // uses a parameter must cope with values out of range.
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(own[i].scriptName, propertyName) == 0 &&
            (own[i].scriptId < 0 || own[i].scriptId == propertyId))
            ZQ_STD::SScanf(valueText, "%f", own[i].value);
    if (std::strcmp(propertyName, "colour") != 0) return;
    if (propertyId < 0 || propertyId >= maxColours)
    {
        ZQ_STD::logPrintf("Shape %s: colour id %d outside 0..15, line ignored", name, int(propertyId));
        return;
    }
    colours[size_t(propertyId)] = owner ? owner->findColour(valueText) : nullptr;
}

void ZQ_Shape::setColour(int32_t index, ZQ_Colour* colour)
{
    if (index < 0 || index >= maxColours) return;
    colours[size_t(index)] = colour;
    announceChange();
}

ZQ_Colour* ZQ_Shape::getColour(int32_t index) const
{
    return index >= 0 && index < maxColours ? colours[size_t(index)] : nullptr;
}

int32_t ZQ_Shape::getNumParams()
{
    OwnParam own[maxOwnParams];
    if (const int32_t count = getOwnParams(own)) return count;
    return paramRecordsOf(this).count;
}

const char* ZQ_Shape::getParamName(int32_t index)
{
    OwnParam own[maxOwnParams];
    if (const int32_t count = getOwnParams(own))
        return index >= 0 && index < count ? own[index].name : "huh?";
    const ParamRecords& buffer = paramRecordsOf(this);
    return index >= 0 && index < buffer.count ? buffer.records[index].name : "none";
}

void ZQ_Shape::changeParam(int32_t index, float delta)
{
    OwnParam own[maxOwnParams];
    if (const int32_t count = getOwnParams(own))
    {
        // An index outside the table changes nothing; the status and the announcement still happen.
        if (index < 0 || index >= count)
        {
            if (owner) owner->setEditStatus(getParamSubject(), nullptr);
        }
        else
        {
            // With a value of 0.1, a scale of 0.01 and a range of 0 to 1, a delta of 5 gives 0.15
            // and one of 200 is held at 1.
            const OwnParam& param = own[index];
            *param.value = std::clamp(*param.value + delta * param.deltaScale, param.minimum, param.maximum);
            char text[64];
            std::snprintf(text, sizeof text, "%s: %.2f", param.statusName, double(*param.value));
            if (owner) owner->setEditStatus(getParamSubject(), text);
        }
        announceChange();
        return;
    }
    const ParamRecords& buffer = paramRecordsOf(this);
    if (index < 0 || index >= buffer.count) return;
    const ZQ_ViewProperty& record = buffer.records[index];
    // The record's value is an untyped pointer, so the type has to be checked before the cast to
    // float.
    if (record.type != ZQ_ViewProperty::typeFloat || !record.value) return;
    auto* value = static_cast<float*>(record.value);
    *value = std::clamp(*value + delta * record.step, record.minimum, record.maximum);
}

int32_t ZQ_Shape::makeOutline(ZQ_Point*, const ZQ_Rect*, float, float, int32_t)
{
    return 0;
}

void ZQ_Shape::announceChange()
{
    broadcastGraphicChanged(*this, int32_t(flagControl), this);
}

const ZQ_Colour* ZQ_Shape::pick(const ZQ_Colour* overrideColour, int32_t slot) const
{
    return overrideColour ? overrideColour : getColour(slot);
}

ZQ_ShapePaint::ZQ_ShapePaint(ZQ_Context& context, const ZQ_Colour* source, float opacity) : context(context)
{
    if (!source || opacity == 0.0f) return;
    if (opacity >= 1.0f)
    {
        // The context borrows the paint colour and never changes it.
        colour = const_cast<ZQ_Colour*>(source);
        return;
    }
    // The value copy leaves the stops behind; a faded gradient takes copies of them along.
    copy = std::make_unique<ZQ_Colour>(*source);
    // Children that are not colours are left out of the copy.
    for (const ZQ_Tree* stop = source->getFirstChild(); stop; stop = stop->getNext())
        if (const auto* element = dynamic_cast<const ZQ_Colour*>(stop)) copy->add(new ZQ_Colour(*element));
    copy->multiplyAlpha(opacity);
    colour = copy.get();
}

ZQ_ShapePaint::~ZQ_ShapePaint()
{
    // Runs before the copy is freed, so the context drops the pointer while it is still valid; a
    // borrowed colour stays set.
    if (copy) context.setPaintColour(nullptr);
}

// Call it right before the drawing it is meant for: with two paints alive, the later apply decides
// the context's paint colour.
bool ZQ_ShapePaint::apply() const
{
    if (!colour) return false;
    context.setPaintColour(colour);
    return true;
}
