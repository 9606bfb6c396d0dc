/*
 * Common behaviour of drawable graphics, which form a tree of sibling chains. Lookup, reloading
 * and visiting each loop along the chain and recurse only into children, so the call depth follows
 * the nesting and not the number of graphics. Adjustments live in one array that is edited through
 * property records pointing straight into it, saved as script lines, read back by name and summed
 * up the parent chain when their effect is wanted. Retaining counts users and reaches the children
 * only on the first use.
 */
#include "gui/graphics/ZQ_Graphic.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/base/ZQ_View_Property.h"

#include <cstring>

namespace
{
// GUI thread only, like every construction of a graphic.
int32_t graphicsCount = 0;

struct PublishedAdjustment
{
    const char* name;
    float minimum, maximum, defaultValue, step;
};

// The row order must match the adjust constants, because getProperties pairs row i with
// adjustments[i].
constexpr PublishedAdjustment publishedAdjustments[ZQ_Graphic::numPublishedAdjustments] = {
    {"Exposure", 0.0f, 360.0f, 45.0f, 5.0f}, {"Offset", 0.0f, 20.0f, 3.0f, 1.0f},
    {"Gamma", 0.0f, 1.0f, 0.5f, 0.01f},      {"Hue", 0.0f, 1.0f, 0.8f, 0.01f},
    {"Saturation", 0.0f, 4.0f, 0.0f, 0.01f},
};
} // namespace

// The counter is read before it is raised, so after setGraphicsCounter(7) the next default name is
// "Shape 7". Without an owner the id is 0.
ZQ_Graphic::ZQ_Graphic(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_GuiObject(owner), themeIndex(themeIndex)
{
    std::snprintf(name, sizeof name, "Shape %d", int(graphicsCount++));
    id = owner ? owner->nextControlID() : 0;
    changeObjectFlags(flagGraphic, 0);
}

int32_t ZQ_Graphic::getGraphicsCounter()
{
    return graphicsCount;
}

void ZQ_Graphic::setGraphicsCounter(int32_t count)
{
    graphicsCount = count;
}

// For both write messages data must be the open FILE. A graphic that is not persistent hands them
// to the base class like any other message.
void ZQ_Graphic::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_WriteScript && isPersistent())
        writeScript(static_cast<FILE*>(data));
    else if (message == ZQ_Message_WriteProperties && isPersistent())
        writeExtraScript(static_cast<FILE*>(data));
    else
        ZQ_GuiObject::receiveMessage(sender, message, param, data);
}

// A null node fails the cast too and is refused the same way. Subclasses rely on this check to
// keep their child chains made of graphics.
void ZQ_Graphic::add(ZQ_Tree* node)
{
    if (!dynamic_cast<ZQ_Graphic*>(node))
    {
        ZQ_STD::logPrintf("TROUBLE in ZQ_Graphic::add! you can only add ZQ_Graphics as children of ZQ_Graphic.. "
                          "right? call will be ignored");
        return;
    }
    ZQ_Tree::add(node);
}

// The caller provides room for five records. Each value pointer refers to the live array, so
// writing through it changes this graphic at once, and the record must not outlive the graphic.
int ZQ_Graphic::getProperties(ZQ_ViewProperty* properties)
{
    for (int32_t i = 0; i < numPublishedAdjustments; ++i)
    {
        const PublishedAdjustment& published = publishedAdjustments[i];
        ZQ_ViewProperty& record = properties[i];
        record = {};
        record.type = ZQ_ViewProperty::typeFloat;
        std::snprintf(record.name, sizeof record.name, "%s", published.name);
        record.value = &adjustments[size_t(i)];
        record.minimum = published.minimum;
        record.maximum = published.maximum;
        record.defaultValue = published.defaultValue;
        record.step = published.step;
    }
    return numPublishedAdjustments;
}

void ZQ_Graphic::retain(ZQ_ViewControl* user, int32_t slot)
{
    users.push_back({user, slot});
    // fetch_add answers the count before the addition, so only the first user passes. After three
    // retains this graphic counts 3, while these calls added just 1 to each child present at the
    // first.
    if (useCount.fetch_add(1, std::memory_order_relaxed) != 0) return;
    for (ZQ_Tree* child = getFirstChild(); child; child = child->getNext())
        if (auto* graphic = dynamic_cast<ZQ_Graphic*>(child)) graphic->retain(user, slot);
}

// Searches depth first: a graphic is tested before its children, and those before its next
// sibling. The search starts at this node, so earlier siblings are not covered.
ZQ_Graphic* ZQ_Graphic::findGraphic(const char* graphicName, int32_t wantedTheme)
{
    if (!graphicName) return nullptr;
    for (ZQ_Tree* node = this; node; node = node->getNext())
    {
        auto* graphic = dynamic_cast<ZQ_Graphic*>(node);
        if (!graphic) continue;
        if (graphic->themeIndex == wantedTheme && std::strcmp(graphic->getName(), graphicName) == 0)
            return graphic;
        if (auto* child = dynamic_cast<ZQ_Graphic*>(graphic->getFirstChild()))
            if (ZQ_Graphic* found = child->findGraphic(graphicName, wantedTheme)) return found;
    }
    return nullptr;
}

// In the loop the call stands before "|| failed" so that it runs even after an earlier failure;
// swapped, the first failure would keep the remaining graphics from being re-read.
bool ZQ_Graphic::reload(bool withSiblings)
{
    bool failed = false;
    if (auto* child = dynamic_cast<ZQ_Graphic*>(getFirstChild())) failed = child->reload(true);
    // The chain in a loop: each following graphic reloads itself and its children.
    for (ZQ_Tree* node = withSiblings ? getNext() : nullptr; node; node = node->getNext())
        if (auto* graphic = dynamic_cast<ZQ_Graphic*>(node)) failed = graphic->reload(false) || failed;
    return failed;
}

void ZQ_Graphic::visitChildren(bool withSiblings, float first, float second)
{
    if (auto* child = dynamic_cast<ZQ_Graphic*>(getFirstChild())) child->visitChildren(true, first, second);
    for (ZQ_Tree* node = withSiblings ? getNext() : nullptr; node; node = node->getNext())
        if (auto* graphic = dynamic_cast<ZQ_Graphic*>(node)) graphic->visitChildren(false, first, second);
}

// Each graphic hands the value to its next sibling, so an override must call this version or the
// chain behind it gets nothing. Children are not reached.
void ZQ_Graphic::setValue(float value)
{
    if (auto* following = dynamic_cast<ZQ_Graphic*>(getNext())) following->setValue(value);
}

void ZQ_Graphic::drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle, float value)
{
    draw(context, rectangle, value, 0.0f, 1.0f, nullptr, nullptr);
}

// Sizes come from the virtual getters, so a subclass that derives its size writes the derived one.
void ZQ_Graphic::writeScript(FILE* file)
{
    if (!file) return;
    std::fprintf(file, "\n\nGRAPHIC name='%s' path='%d' type='%s'", name, int(getPath()), getTypeName());
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='width' id='0' value='%.2f'", name, double(getWidth()));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='height' id='0' value='%.2f'", name, double(getHeight()));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='scalable' id='0' value='%s'", name,
                 isScalable() ? "yes" : "no");
    ZQ_View_Property::writeScriptLine(file, this, name, 0);
    // An adjustment starts at 0, not at its record's default, so one standing at that default is written
    // as well: read back, it would otherwise be 0.
    ZQ_ViewProperty records[numPublishedAdjustments];
    // Called by its qualified name because the array holds just the five base records, while an
    // override might fill in more.
    ZQ_Graphic::getProperties(records);
    // Exposure standing at 45 gets a line here. Saturation has the default 0 and so can't pass
    // both tests.
    for (const ZQ_ViewProperty& record : records)
        if (const float value = *static_cast<const float*>(record.value); value != 0.0f && value == record.defaultValue)
            ZQ_View_Property::writeValueLine(file, "GR_PROPERTY", "graphic", name, 0, record);
}

// Text that doesn't parse as a number leaves the size as it was, and any scalable text other than
// "yes" means no. The property id is ignored.
void ZQ_Graphic::readProperty(const char* propertyName, int32_t, const char* valueText)
{
    if (!propertyName || !valueText) return;
    float number = 0.0f;
    if (std::strcmp(propertyName, "width") == 0)
    {
        if (ZQ_STD::SScanf(valueText, "%f", &number) == 1) setWidth(number);
    }
    else if (std::strcmp(propertyName, "height") == 0)
    {
        if (ZQ_STD::SScanf(valueText, "%f", &number) == 1) setHeight(number);
    }
    else if (std::strcmp(propertyName, "scalable") == 0)
        setScalable(std::strcmp(valueText, "yes") == 0);
    else
        ZQ_View_Property::Property_string(this, propertyName, valueText);
}

// An index out of range reads as 0, which adds nothing to the sum in getEffectiveAdjustment.
float ZQ_Graphic::getAdjustment(int32_t index) const
{
    return index >= 0 && index < numAdjustments ? adjustments[size_t(index)] : 0.0f;
}

void ZQ_Graphic::setAdjustment(int32_t index, float value)
{
    if (index >= 0 && index < numAdjustments) adjustments[size_t(index)] = value;
}

// The walk ends at the first parent that is not a graphic. A hue of 0.2 on a frame and 0.3 on its
// strip gives 0.5; the sum is not clamped, and a null graphic gives 0.
float getEffectiveAdjustment(const ZQ_Graphic* graphic, int32_t index)
{
    float sum = 0.0f;
    for (; graphic; graphic = dynamic_cast<const ZQ_Graphic*>(graphic->getParent()))
        sum += graphic->getAdjustment(index);
    return sum;
}

// The loop goes on after a hit so that every non-zero adjustment is logged. Values that cancel out
// along the parents, such as 1 and -1, count as none.
bool hasAdjustments(const ZQ_Graphic* graphic)
{
    bool any = false;
    for (int32_t i = 0; graphic && i < ZQ_Graphic::numAdjustments; ++i)
    {
        const float value = getEffectiveAdjustment(graphic, i);
        if (value == 0.0f) continue;
        ZQ_STD::logPrintf("%s Adjustment %d = %f", graphic->getName(), int(i), double(value));
        any = true;
    }
    return any;
}
