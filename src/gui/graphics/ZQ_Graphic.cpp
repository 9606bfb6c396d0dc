#include "gui/graphics/ZQ_Graphic.h"

#include "foundation/ZQ_Scanner.h"

#include <cstring>

ZQ_Graphic::ZQ_Graphic(ZQ_GuiOwner* owner, int32_t pathIndex) : ZQ_GuiObject(owner), path(pathIndex)
{
    changeObjectFlags(flagGraphic, 0);
}

ZQ_Graphic* ZQ_Graphic::findGraphic(const char* graphicName, int32_t pathIndex)
{
    if (!graphicName) return nullptr;
    for (ZQ_Tree* node = this; node; node = node->getNext())
    {
        auto* graphic = dynamic_cast<ZQ_Graphic*>(node);
        if (!graphic) continue;
        if (graphic->getPath() == pathIndex && std::strcmp(graphic->getName(), graphicName) == 0)
            return graphic;
        if (auto* child = dynamic_cast<ZQ_Graphic*>(graphic->getFirstChild()))
            if (ZQ_Graphic* found = child->findGraphic(graphicName, pathIndex)) return found;
    }
    return nullptr;
}

void ZQ_Graphic::setValue(float value)
{
    if (auto* following = dynamic_cast<ZQ_Graphic*>(getNext())) following->setValue(value);
}

bool ZQ_Graphic::reload(bool force)
{
    bool any = false;
    for (ZQ_Tree* node = this; node; node = node->getNext())
        if (auto* graphic = dynamic_cast<ZQ_Graphic*>(node)) any = graphic->reloadOwn(force) || any;
    return any;
}

void ZQ_Graphic::retain(ZQ_ViewControl* user, int32_t slot)
{
    ++useCount;
    users.push_back({user, slot});
}

void ZQ_Graphic::draw(ZQ_Context&, const ZQ_Rect&, float, int32_t, float, int32_t, int32_t) {}

void ZQ_Graphic::drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle)
{
    draw(context, rectangle, 0.0f, 0, 1.0f, 0, 0);
}

void ZQ_Graphic::writeScript(FILE* file)
{
    if (!file) return;
    std::fprintf(file, "\nGRAPHIC name='%s' path='%d' type='%s'", getName(), int(path), getTypeName());
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='width' id='0' value='%.2f'", getName(),
                 double(width));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='height' id='0' value='%.2f'", getName(),
                 double(height));
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='scalable' id='0' value='%s'", getName(),
                 scalable ? "YES" : "NO");
}

bool ZQ_Graphic::readProperty(const char* propertyName, int32_t, const char* valueText)
{
    if (!propertyName || !valueText) return false;
    if (std::strcmp(propertyName, "width") == 0) return ZQ_STD::SScanf(valueText, "%f", &width) == 1;
    if (std::strcmp(propertyName, "height") == 0) return ZQ_STD::SScanf(valueText, "%f", &height) == 1;
    if (std::strcmp(propertyName, "scalable") == 0)
    {
        scalable = std::strcmp(valueText, "YES") == 0;
        return true;
    }
    return false;
}
