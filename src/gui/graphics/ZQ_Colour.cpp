#include "gui/graphics/ZQ_Colour.h"

#include "gui/base/ZQ_GuiOwner.h"

ZQ_Colour::ZQ_Colour(ZQ_GuiOwner* owner, const char* name, uint32_t rgba) : ZQ_GuiObject(owner), rgba(rgba)
{
    changeObjectFlags(flagColour, 0);
    setName(name);
    if (owner) owner->addColour(this);
}
