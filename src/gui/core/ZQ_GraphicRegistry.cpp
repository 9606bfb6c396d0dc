#include "gui/core/ZQ_GraphicRegistry.h"

#include "gui/base/ZQ_GuiObject.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

void ZQ_GraphicRegistry::addGraphic(ZQ_Graphic* graphic)
{
    if (lastGraphic)
        lastGraphic->addSibling(graphic);
    else
        firstGraphic = graphic;
    lastGraphic = graphic;
}

void ZQ_GraphicRegistry::addColour(ZQ_Colour* colour)
{
    if (firstColour)
        firstColour->addSibling(colour);
    else
        firstColour = colour;
}

ZQ_Graphic* ZQ_GraphicRegistry::findGraphic(const char* name, int32_t pathIndex) const
{
    return firstGraphic ? firstGraphic->findGraphic(name, pathIndex) : nullptr;
}

ZQ_Colour* ZQ_GraphicRegistry::findColour(const char* name) const
{
    if (!name) return firstColour;
    return dynamic_cast<ZQ_Colour*>(findNamedNode(firstColour, name));
}

void ZQ_GraphicRegistry::deleteAll()
{
    ZQ_Graphic* graphics = firstGraphic;
    firstGraphic = lastGraphic = nullptr;
    delete graphics;
    ZQ_Colour* colours = firstColour;
    firstColour = nullptr;
    delete colours;
}
