// The order strip's mouse: selecting a wave, copying the selected wave with control and alt, reordering
// with control and morphing a range with alt.
#include "gui/displays/ZQ_View_MultiOrder.h"

#include "gui/editors/ZQ_View_Multipoint.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int32_t rightButton = 2;
constexpr int32_t controlKey = 4;
constexpr int32_t altKey = 8;
} // namespace

// Keeps the strip's selection and the client's current wave in step; without a client the
// selection still changes.
void ZQ_View_MultiOrder::makeCurrent(int32_t tile)
{
    selected = tile;
    if (client) client->setCurrentWave(tile);
    redraw();
}

bool ZQ_View_MultiOrder::mouseDown(ZQ_Point point, int32_t modifiers)
{
    lastMouse = point;
    const int32_t tile = tileAt(point);
    // A right click on the selected tile, or outside the tiles, opens no menu and is handled like
    // an ordinary press.
    if ((modifiers & rightButton) && tile >= 0 && tile != selected)
    {
        menuTile = tile;
        return showTileMenu(point);
    }
    // Both keys together must be tested before either alone, or the alt branch below would take
    // this press as a range drag.
    if ((modifiers & controlKey) && (modifiers & altKey))
    {
        if (tile < 0) return false;
        if (client) client->copyWave(selected, tile);
        markWaveDirty(tile);
        return false;
    }
    // Taken before makeCurrent changes the selection, so an alt press keeps the old wave as the
    // range's start: with wave 2 selected, alt on tile 6 gives the range 2 to 6.
    tweenWave = selected;
    dragMode = dragNone;
    if (tile >= 0) makeCurrent(tile);
    if (modifiers & altKey)
    {
        dragMode = dragRange;
        return true;
    }
    // Without alt the press starts afresh from the newly selected tile.
    tweenWave = selected;
    if (modifiers & controlKey)
    {
        dragMode = dragReorder;
        target[selected] = position[selected];
    }
    return true;
}

void ZQ_View_MultiOrder::mouseDrag(ZQ_Point point, int32_t)
{
    // Looks at x alone, so a drag that strays above or below the strip still follows the tiles.
    int32_t tile = tileAtX(point.x);
    if (tile < 0) tile = selected;
    if (dragMode == dragReorder)
        dragReorderTile(point);
    else if (tile != selected)
    {
        // A plain drag takes tweenWave along with the selection; a range drag leaves it anchored
        // where the press put it.
        if (dragMode == dragNone) tweenWave = tile;
        makeCurrent(tile);
    }
    lastMouse = point;
}

void ZQ_View_MultiOrder::dragReorderTile(ZQ_Point point)
{
    ZQ_Rect& dragged = tiles[selected];
    dragged.x = std::clamp(dragged.x + point.x - lastMouse.x, bounds.x, bounds.x + bounds.w - dragged.w);
    // The slot is the one under the tile's centre: with 8 tiles on a strip 800 wide starting at 0,
    // a tile 100 wide at x 330 has its centre at 380, giving 3.8 and so slot 3.
    insertSlot = std::clamp(int32_t((dragged.x + dragged.w * 0.5f - bounds.x) * float(numTiles) / bounds.w),
                            0, numTiles - 1);
    // j numbers the other tiles without the dragged one, and those from insertSlot on skip a place
    // to leave a gap. With 4 tiles, tile 0 dragged and slot 2, the others aim at 0, 0.25 and 0.75.
    int32_t j = 0;
    for (int32_t i = 0; i < numTiles; ++i)
    {
        if (i == selected) continue;
        target[i] = float(j < insertSlot ? j : j + 1) / float(numTiles);
        ++j;
    }
    redraw();
}

void ZQ_View_MultiOrder::mouseUp(ZQ_Point)
{
    if (dragMode == dragReorder)
        dropReorderedTile();
    else if (dragMode == dragRange)
    {
        tweenDelay = 2;
        if (client) client->morphWaves(tweenWave, selected);
        markBetween(tweenWave, selected, false);
    }
    dragMode = dragNone;
}

void ZQ_View_MultiOrder::dropReorderedTile()
{
    const int32_t s = selected, d = insertSlot;
    float saved[thumbnailPoints];
    std::copy(std::begin(thumbnails[s]), std::end(thumbnails[s]), saved);
    const float droppedAt = (tiles[s].x - bounds.x) / bounds.w;
    // The tiles between move with their waves.
    const auto take = [this](int32_t to, int32_t from)
    {
        position[to] = position[from];
        target[to] = target[from];
        std::copy(std::begin(thumbnails[from]), std::end(thumbnails[from]), thumbnails[to]);
    };
    // At most one of the two loops runs. Both walk from s towards d, so a tile is read before it
    // is overwritten: for s 1 and d 3, slot 1 takes 2, then 2 takes 3, and slot 3 is free for the
    // saved tile.
    for (int32_t i = s; i < d; ++i)
        take(i, i + 1);
    for (int32_t i = s; i > d; --i)
        take(i, i - 1);
    if (client)
    {
        // The move comes first because d is the wave's index after it.
        client->moveWave(s, d);
        client->setCurrentWave(d);
    }
    selected = tweenWave = d;
    std::copy(std::begin(saved), std::end(saved), thumbnails[d]);
    position[d] = droppedAt;
    // The targets return to the even grid, while the dropped tile's position stays where it was
    // released.
    for (int32_t i = 0; i < numTiles; ++i)
    {
        target[i] = float(i) / float(numTiles);
        layoutTile(i);
    }
    redraw();
}
