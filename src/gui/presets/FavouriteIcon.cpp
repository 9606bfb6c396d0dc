#include "gui/presets/FavouriteIcon.h"

#include "gui/core/ZQ_ViewMan.h"
#include "presets/browser/PresetFavouriteFolder.h"

ZQ_Graphic* getFavouriteIcon(int32_t mark, ZQ_ViewMan& viewMan)
{
    const std::string name = favouriteIconName(mark);
    return name.empty() ? nullptr : viewMan.findGraphicAnyPath(name.c_str());
}
