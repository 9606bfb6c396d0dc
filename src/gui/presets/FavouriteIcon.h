#pragma once
// The icon of a favourite mark, as every preset view draws it: "JunkIcon" for 0, "FavIcon-None" for -1,
// "FavIcon-<n>" for 1 to 98 (the graphics of the view manager's current path, then path 0); null for
// any other mark or a graphic the theme does not have.
#include <cstdint>

class ZQ_Graphic;
class ZQ_ViewMan;

ZQ_Graphic* getFavouriteIcon(int32_t mark, ZQ_ViewMan& viewMan);
