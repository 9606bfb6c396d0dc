/*
 * Composes a tree of layers into one picture and saves and restores that tree as script lines. For
 * drawing, prepareContexts must have given the root folder its context; paint then renders the
 * tree there and copies the result to the target. For loading, readProperty takes one line at a
 * time and relies on their order: a kind line creates an element, and the lines after it with the
 * same id set its parent, bounds and properties. The element being read, its id and the counts of
 * names read carry over between calls.
 */
#include "gui/graphics/ZQ_View_StackGraphic.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/base/ZQ_View_Property.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_View_StackFolder.h"
#include "gui/graphics/ZQ_View_StackImage.h"

#include <algorithm>
#include <cstring>

namespace
{
using ZQ_STD::same;
} // namespace

ZQ_View_StackGraphic::ZQ_View_StackGraphic(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Graphic(owner, themeIndex)
{
    kind = kindStack;
    setPath(pathStacks);
    // With "Stack 1" and "Stack 2" taken, the loop stops at "Stack 3". Without an owner there is
    // nothing to compare with and the first number stays.
    for (int32_t number = 1;; ++number)
    {
        std::snprintf(name, sizeof name, "Stack %d", int(number));
        if (!owner || !owner->findGraphicAnyPath(name)) break;
    }
}

ZQ_View_StackGraphic::~ZQ_View_StackGraphic() = default;

void ZQ_View_StackGraphic::setRoot(ZQ_View_StackElement* element)
{
    root.reset(element);
}

void ZQ_View_StackGraphic::draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float, float,
                                const ZQ_Colour*, const ZQ_Colour*)
{
    paint(context, rectangle, value);
}

void ZQ_View_StackGraphic::paint(ZQ_Context& context, const ZQ_Rect& rectangle, float value)
{
    if (!root)
    {
        ZQ_STD::logPrintf("trying to paint an empty paintWorkbench");
        return;
    }
    auto* folder = dynamic_cast<ZQ_View_StackFolder*>(root.get());
    // Only a folder has a context to compose in, so a stack whose root is an image draws nothing.
    if (!folder || !folder->getContext()) return;
    // The null target tells the folder that it is the root: it fills its own context and leaves
    // the copying to the next line.
    folder->render(nullptr, value);
    folder->getContext()->drawInto(&context, {0.0f, 0.0f, rectangle.w, rectangle.h}, 0);
}

void ZQ_View_StackGraphic::prepareContexts(const ZQ_Rect& rectangle)
{
    canvas = {0.0f, 0.0f, rectangle.w, rectangle.h};
    forEachElement(root.get(), [&](ZQ_View_StackElement* element) { element->prepareContexts(owner, rectangle); });
}

ZQ_View_StackElement* ZQ_View_StackGraphic::getSelectedElement()
{
    ZQ_View_StackElement* found = nullptr;
    int32_t count = 0;
    forEachElement(root.get(),
                   [&](ZQ_View_StackElement* element)
                   {
                       if (!element->isSelected()) return;
                       found = element;
                       ++count;
                   });
    // A count is needed because the walk visits every element: with two selected, found would
    // merely be the last one visited.
    return count == 1 ? found : nullptr;
}

void ZQ_View_StackGraphic::insertElement(ZQ_View_StackElement* element)
{
    if (!element) return;
    if (!root)
    {
        root.reset(element);
        return;
    }
    // In front of the root itself it would be outside the tree: a selected root takes it as first child.
    ZQ_View_StackElement* selected = getSelectedElement();
    // In front of the selected layer means drawn after it, and so above it. In every branch the
    // tree takes over the element.
    if (selected && selected != root.get())
        element->moveBefore(selected);
    else if (ZQ_Tree* first = root->getFirstChild())
        element->moveBefore(first);
    else
        root->add(element);
}

void ZQ_View_StackGraphic::setNumFrames()
{
    ZQ_STD::logPrintf("ZQ_View_StackGraphic::setNumFrames()");
}

void ZQ_View_StackGraphic::bake()
{
    ZQ_STD::logPrintf("ZQ_View_StackGraphic::bake()");
}

void ZQ_View_StackGraphic::writeExtraScript(FILE* file)
{
    if (!file || !root) return;
    int32_t lineId = 1;
    // Ids follow the walk: root 1, a folder in it 2, that folder's image 3, the folder's next
    // sibling 4. A parent is thus written before its children, as readParent needs when it looks
    // the parent up.
    forEachElement(root.get(), [&](ZQ_View_StackElement* element) { element->writeScript(file, name, lineId++); });
}

void ZQ_View_StackGraphic::readProperty(const char* propertyName, int32_t propertyId, const char* valueText)
{
    if (!propertyName || !valueText) return;
    // Only the stack's own lines: a layer's adjustments must not become the stack's.
    if (propertyId == 0)
    {
        ZQ_Graphic::readProperty(propertyName, propertyId, valueText);
        return;
    }
    // The id test separates a new element from a property that happens to be called "Folder" or
    // "Image": with the id of the element being read, such a line is taken as a property.
    if (propertyId != readingId && (same(propertyName, "Folder") || same(propertyName, "Image")))
    {
        startElement(propertyName, propertyId, valueText);
        return;
    }
    if (!readingElement)
    {
        ZQ_STD::logPrintf("ALERT, starting properties without object created");
        return;
    }
    // This also drops the lines of an element that startElement refused. If element 3 has no
    // parent, the kind line of 4 is refused, 3 stays the one being read, and the other lines of 4
    // end here.
    if (propertyId != readingElement->getElementId())
    {
        ZQ_STD::logPrintf("creating->createID %d != inID %d", int(readingElement->getElementId()), int(propertyId));
        return;
    }
    if (same(propertyName, "Parent"))
        readParent(valueText);
    else if (same(propertyName, "Bounds"))
    {
        ZQ_Rect& bounds = *readingElement->getOffsetPtr();
        ZQ_STD::SScanf(valueText, "%f %f %f %f", &bounds.x, &bounds.y, &bounds.w, &bounds.h);
    }
    else
        ZQ_View_Property::setNthProperty(readingElement, propertyName, valueText, namesRead[propertyName]++);
}

void ZQ_View_StackGraphic::startElement(const char* kind, int32_t elementId, const char* valueText)
{
    // The previous element must have joined the tree before another starts. Id 1 is exempt because
    // the root has no parent.
    if (readingElement && !readingElement->getParent() && readingElement->getElementId() != 1)
    {
        ZQ_STD::logPrintf("ALERT! Stack Element %s has no Parent", readingElement->getName());
        return;
    }
    ZQ_View_StackElement* element = nullptr;
    if (same(kind, "Folder"))
    {
        element = new ZQ_View_StackFolder();
        element->setName(valueText);
    }
    else
    {
        auto* image = new ZQ_View_StackImage();
        ZQ_Graphic* graphic = owner ? owner->findGraphicAnyPath(valueText) : nullptr;
        // The null rectangle leaves the bounds alone, as they have a line of their own. If no
        // graphic is found, the layer keeps the name and draws nothing.
        if (graphic)
            image->setGraphic(graphic, nullptr);
        else
            image->setName(valueText);
        element = image;
    }
    element->setElementId(elementId);
    readingId = elementId;
    readingElement = element;
    // The counts belong to one element; left over, they would send the next element's first line
    // of a name to a later record.
    namesRead.clear();
    // The first element read becomes the root. Others are owned by the detached list until
    // readParent places them, so one that never finds a parent is still deleted with the stack.
    if (!root)
        root.reset(element);
    else
        detached.emplace_back(element);
}

void ZQ_View_StackGraphic::attach(ZQ_View_StackElement* element)
{
    const auto held = std::find_if(detached.begin(), detached.end(), [&](const auto& kept) { return kept.get() == element; });
    if (held != detached.end())
    {
        // Releasing comes before erasing, since erasing a pointer that still owned the element
        // would delete it. An element not in the list is left as it is.
        held->release();
        detached.erase(held);
    }
}

void ZQ_View_StackGraphic::readParent(const char* parentName)
{
    ZQ_View_StackElement* element = readingElement;
    if (!root)
    {
        ZQ_STD::logPrintf("ALERT! Stack Element %s Parent %s without Stack", element->getName(), parentName);
        return;
    }
    // The search starts at the root, so a parent that is itself still detached isn't found.
    auto* parentElement = dynamic_cast<ZQ_View_StackElement*>(root->find(parentName));
    if (!parentElement)
    {
        logTreeNames();
        ZQ_STD::logPrintf("ALERT! Stack Element %s Parent %s without Stack", element->getName(), parentName);
        return;
    }
    // The root, or a parent inside the element's own subtree, would make a loop of owners: refused.
    bool insideElement = element == root.get();
    for (ZQ_Tree* above = parentElement; above; above = above->getParent())
        insideElement = insideElement || above == element;
    if (!insideElement)
    {
        // The element gives up its old place, in the tree or in the detached list, before the new
        // parent takes it, so that it never has two owners.
        if (element->getParent()) element->unlink();
        attach(element);
        parentElement->add(element);
    }
    if (!element->getParent() && element->getElementId() != 1)
    {
        ZQ_STD::logPrintf("ALERT! Stack Element %s has no Parent", element->getName());
        ZQ_STD::logPrintf("ALERT! Stack Element %s has Parent %s but isn't ready", element->getName(), parentName);
    }
}

void ZQ_View_StackGraphic::logTreeNames() const
{
    // Needs a root, which readParent has checked before calling.
    ZQ_STD::logPrintf("%s", root->getName());
    forEachElement(root.get(), [](ZQ_View_StackElement* element) { ZQ_STD::logPrintf("%s", element->getName()); });
}
