/*
 * Holds what layers share: name, bounds, opacity, blend mode, selection and the lines that store
 * them. Layers are linked through the tree's parent, first child and next sibling, and both
 * rendering and selection follow those links. Setters for selection, visibility, position and size
 * end in notifyChanged, which reaches the controller if one is set. Names and loaded bounds change
 * without that notice.
 */
#include "gui/graphics/ZQ_View_StackElement.h"

#include "gui/base/ZQ_View_Property.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/iView_StackController.h"

#include <algorithm>
#include <cstring>

namespace
{
// GUI thread only, like every construction of an element.
int32_t elementCount = 1;
} // namespace

ZQ_View_StackElement::ZQ_View_StackElement()
{
    // The counter holds the number the next element will get, so setElementCounter(5) makes the
    // next one "Element 5".
    std::snprintf(name, sizeof name, "Element %d", int(elementCount++));
}

int32_t ZQ_View_StackElement::getElementCounter()
{
    return elementCount;
}

void ZQ_View_StackElement::setElementCounter(int32_t count)
{
    elementCount = count;
}

int ZQ_View_StackElement::getProperties(ZQ_ViewProperty* properties)
{
    properties[0] = makeViewProperty("Opacity", ZQ_ViewProperty::typeFloat, &opacity, 0.0f, 100.0f, 100.0f, 1.0f);
    properties[1] = makeViewProperty("Blendmode", ZQ_ViewProperty::typeInt, &blendMode, 1.0f, 12.0f, 1.0f, 1.0f,
                                     blendModeNames);
    properties[2] = makeViewProperty("Name", ZQ_ViewProperty::typeText, name, 0.0f, 32.0f, 32.0f, 1.0f);
    // The whole buffer, terminating zero included, so the text itself has at most 31 characters.
    properties[2].capacity = nameSize;
    return 3;
}

ZQ_View_StackElement* ZQ_View_StackElement::getNextElement() const
{
    // The cast gives null for a missing sibling and for a node that is no stack element, so loops
    // over elements end at either.
    return dynamic_cast<ZQ_View_StackElement*>(getNext());
}

ZQ_View_StackElement* ZQ_View_StackElement::getFirstChildElement() const
{
    return dynamic_cast<ZQ_View_StackElement*>(getFirstChild());
}

ZQ_View_StackElement* ZQ_View_StackElement::getParentElement() const
{
    return dynamic_cast<ZQ_View_StackElement*>(getParent());
}

void ZQ_View_StackElement::setSelected(bool flag)
{
    // Only selecting touches other elements. The calls below pass false, so they skip this block
    // and the walk up the ancestors doesn't start again at each one.
    if (flag && !allowsMultiSelection())
    {
        for (ZQ_View_StackElement* above = getParentElement(); above; above = above->getParentElement())
            if (above->isSelected()) above->setSelected(false);
        // clearSelection also covers following siblings, so starting at the first child reaches
        // the whole subtree without touching this element's own siblings.
        if (ZQ_View_StackElement* child = getFirstChildElement()) child->clearSelection();
    }
    selected = flag;
    notifyChanged();
}

void ZQ_View_StackElement::clearSelection()
{
    forEachElement(this,
                   [](ZQ_View_StackElement* element)
                   {
                       // Elements that weren't selected are passed over, which spares the
                       // controller a notice for each.
                       if (element->isSelected()) element->setSelected(false);
                   });
}

void ZQ_View_StackElement::setHidden(bool flag)
{
    hidden = flag;
    notifyChanged();
}

void ZQ_View_StackElement::notifyChanged()
{
    if (controller) controller->StackHasChanged();
}

void ZQ_View_StackElement::setName(const char* text)
{
    std::snprintf(name, sizeof name, "%s", text ? text : "");
}

void ZQ_View_StackElement::moveBy(float dx, float dy)
{
    bounds.x += dx;
    bounds.y += dy;
    notifyChanged();
}

void ZQ_View_StackElement::resizeBy(float dw, float dh)
{
    // A width of 10 changed by -25 would be -15 and becomes 1, so the size can't reach zero or
    // turn negative.
    bounds.w = std::max(bounds.w + dw, 1.0f);
    bounds.h = std::max(bounds.h + dh, 1.0f);
    notifyChanged();
}

void ZQ_View_StackElement::render(ZQ_Context* context, float value)
{
    // Following siblings go first: with A, B and C, A's call reaches B, B's reaches C, then C
    // paints, B over it and A on top. Overrides call this before painting themselves.
    if (ZQ_View_StackElement* following = getNextElement()) following->render(context, value);
}

void ZQ_View_StackElement::writeLines(FILE* file, const char* kind, const char* graphicName, int32_t lineId)
{
    const int id = int(lineId);
    // The kind line must come first, because ZQ_View_StackGraphic creates the element from it and
    // the later lines with the same id fill that element.
    std::fprintf(file, "\n%s %s='%s' name='%s' id='%d' value='%s'", "GR_PROPERTY", "graphic", graphicName, kind,
                 id, name);
    // The root has no parent and therefore writes no such line.
    if (const ZQ_Tree* parentNode = getParent())
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='Parent' id='%d' value='%s'", graphicName, id,
                     parentNode->getName());
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='Bounds' id='%d' value='%.2f %.2f %.2f %.2f'", graphicName,
                 id, double(bounds.x), double(bounds.y), double(bounds.w), double(bounds.h));
    // A name published twice (an effect's own value after the adjustment of that name) is written every
    // time, so its lines fill the records in their order when read back.
    ZQ_View_Property::writeScriptLine(file, this, graphicName, lineId, true);
}
