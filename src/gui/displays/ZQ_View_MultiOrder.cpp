// The order strip's tiles, ports, client attachment, script property, messages and the timer's animation,
// tween walk and thumbnail refresh.
#include "gui/displays/ZQ_View_MultiOrder.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_View_Multipoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// The shift binds before the or, so each entry holds the type code with a second number from bit 8
// up.
constexpr int32_t orderCurveTypes[] = {ZQ_PARAM_BINARY | 2 << 8};
constexpr int32_t clusterTypes[] = {ZQ_PARAM_BINARY | 3 << 8};
constexpr int32_t selectTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t orderModeTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition multiOrderPorts[] = {
    {0, "Curve", 1, orderCurveTypes},
    {1, "Cluster", 1, clusterTypes},
    {2, "Select", 1, selectTypes},
    {3, "Mode", 1, orderModeTypes},
};
// Same order as the ColourSlot enum, whose values index colours in the drawing code; a name added
// or moved here needs the same change there.
constexpr char multiOrderColours[7][32] = {"Background", "Border",       "Dot",        "Line",
                                     "Text",       "SelectBorder", "TweenBorder"};
constexpr char multiOrderGraphics[1][32] = {"Background"};

constexpr const char* clientProperty = "clientmultipoint";
constexpr int32_t numTiles = ZQ_View_MultiOrder::numTiles;
// New and re-shown tiles fly out from here.
constexpr float startPosition = 8.0f / 17.0f;
// A tile this close to its target creeps, by at most the creep step a tick; further away it closes 0.4.
constexpr float nearTarget = 0.01f;
constexpr float creepStep = 0.005f;
constexpr float approach = 0.4f;
// Thumbnails: the middle of the tile, and the height of a full-scale value.
constexpr float thumbnailMiddle = 0.5f;
constexpr float thumbnailScale = 0.4f;

// Resting place of tile i as a fraction of the strip: tile 4 rests at 0.25 and tile 15 at 0.9375.
// The start position, about 0.47, equals none of these, so every restarted tile has some way to
// go.
float slot(int32_t i)
{
    return float(i) / float(numTiles);
}
} // namespace

// A line without a value goes on to the base's names.
const ZQ_PropertyRow ZQ_View_MultiOrder::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_MultiOrder::readClient, &ZQ_View_MultiOrder::writeClient>(
        clientProperty, ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_MultiOrder::description =
    ZQ_ControlDescription("MultiOrder", 200, 16, 0x1700)
        .withPorts(multiOrderPorts)
        .withColours(multiOrderColours)
        .withGraphics(multiOrderGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_MultiOrder::ZQ_View_MultiOrder(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // The rectangles hold the whole bounds until layoutTile computes real ones, and the thumbnails
    // start as flat middle lines. No wave is marked for refresh before an editor is attached.
    for (int32_t i = 0; i < numTiles; ++i)
    {
        position[i] = startPosition;
        target[i] = slot(i);
        tiles[i] = bounds;
        std::fill(std::begin(thumbnails[i]), std::end(thumbnails[i]), thumbnailMiddle);
    }
}

ZQ_View_MultiOrder::~ZQ_View_MultiOrder()
{
    // The editor must not keep a pointer to this view once it is gone.
    detachClient();
}

void ZQ_View_MultiOrder::detachClient()
{
    // The client is cleared before the editor is told, so a forgetClient call coming back from it
    // would find nothing to clear. An editor that meanwhile has another order view is left alone.
    ZQ_View_Multipoint* old = client;
    client = nullptr;
    if (old && old->getOrderView() == this) old->attachOrderView(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The client

void ZQ_View_MultiOrder::attachClient(ZQ_View_Multipoint* multipoint)
{
    // Attaching the same editor again skips the detach but still refreshes every thumbnail. With
    // null the waves stay marked until an editor arrives.
    if (client != multipoint) detachClient();
    client = multipoint;
    markAllWaves();
    if (client) client->attachOrderView(this);
}

void ZQ_View_MultiOrder::forgetClient(ZQ_View_Multipoint* gone)
{
    // A notice from an editor that is no longer the client must not drop the present one.
    if (gone == client) client = nullptr;
}

void ZQ_View_MultiOrder::markWaveDirty(int32_t wave)
{
    // A wave already marked is not counted twice, which keeps pendingCount equal to the number of
    // set flags.
    if (wave < 0 || wave >= numTiles || refreshPending[wave]) return;
    refreshPending[wave] = 1;
    ++pendingCount;
}

void ZQ_View_MultiOrder::selectWave(int32_t wave)
{
    if (wave < 0 || wave >= numTiles) return;
    // Moving both together makes the selection jump; walkTween only has work while they differ.
    selected = tweenWave = wave;
    redraw();
}

void ZQ_View_MultiOrder::markAllWaves()
{
    for (int32_t wave = 0; wave < numTiles; ++wave)
        markWaveDirty(wave);
}

void ZQ_View_MultiOrder::markBetween(int32_t a, int32_t b, bool inclusive)
{
    // The ends may come in either order: 5 and 2 mark waves 3 and 4, or 2 to 5 when inclusive.
    // Equal ends mark nothing, or that one wave when inclusive.
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    for (int32_t wave = inclusive ? lo : lo + 1; wave < (inclusive ? hi + 1 : hi); ++wave)
        markWaveDirty(wave);
}

void ZQ_View_MultiOrder::writeClient(ZQ_PropertyWriter& out) const
{
    out.reference(clientProperty, 1, client);
}
bool ZQ_View_MultiOrder::readClient(const ZQ_PropertyLine& line)
{
    if (!line.value) return false;
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    // The editor must already be in the tree when the line is read. A node of that name but
    // another type counts as missing, and a missing editor also drops the present client.
    auto* found = root ? dynamic_cast<ZQ_View_Multipoint*>(findNamedNode(root, line.value)) : nullptr;
    if (!found)
    {
        detachClient();
        std::printf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), line.value);
        return true;
    }
    attachClient(found);
    return true;
}
void ZQ_View_MultiOrder::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    // Only the attached editor's layer changes move the selection; the base class gets the message
    // in either case.
    if (message == ZQ_Message_LayerChanged && client && sender == static_cast<ZQ_Object*>(client))
        selectWave(param);
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

// ---------------------------------------------------------------------------------------------
// Tiles

void ZQ_View_MultiOrder::layoutTile(int32_t wave)
{
    if (wave < 0 || wave >= numTiles) return;
    // Tiles are narrower than their spacing, which leaves gaps. At a width of 200 they are 164 /
    // 16 = 10.25 wide and rest 194 / 16 = 12.125 apart, and the last one ends at 195.625.
    tiles[wave] = {bounds.x + 3.5f + position[wave] * (bounds.w - 6.0f), bounds.y + 0.5f,
                   (bounds.w - 36.0f) / float(numTiles), bounds.h - 1.0f};
}

void ZQ_View_MultiOrder::boundsChanged()
{
    // Positions are kept, so a resize during the animation does not restart it.
    for (int32_t i = 0; i < numTiles; ++i)
        layoutTile(i);
}

void ZQ_View_MultiOrder::restartTiles()
{
    for (int32_t i = 0; i < numTiles; ++i)
    {
        // The rectangles follow on the next timer tick, when animateTiles finds the positions off
        // their targets.
        position[i] = startPosition;
        target[i] = slot(i);
    }
    markAllWaves();
}

void ZQ_View_MultiOrder::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    restartTiles();
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
}

int32_t ZQ_View_MultiOrder::tileAt(ZQ_Point point) const
{
    // Tiles can overlap while they move; the lowest index then wins.
    for (int32_t i = 0; i < numTiles; ++i)
    {
        const ZQ_Rect& r = tiles[i];
        if (point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h) return i;
    }
    return -1;
}

int32_t ZQ_View_MultiOrder::tileAtX(float x) const
{
    // The height is ignored, and a point in a gap or exactly on an edge hits nothing.
    for (int32_t i = 0; i < numTiles; ++i)
        if (x > tiles[i].x && x < tiles[i].x + tiles[i].w) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Timer

void ZQ_View_MultiOrder::timer()
{
    const bool moved = animateTiles();
    walkTween();
    // A refreshed thumbnail has already asked for a redraw, which shows the moved tiles too.
    if (refreshOneThumbnail()) return;
    if (moved) redraw();
}

bool ZQ_View_MultiOrder::animateTiles()
{
    bool moved = false;
    for (int32_t i = 0; i < numTiles; ++i)
    {
        if (position[i] == target[i]) continue;
        const float d = target[i] - position[i];
        // Closing 0.4 of the distance alone would only creep ever nearer. The last stretch is
        // clamped so that a remainder within the creep step is added whole and the tile lands on
        // its target: 0.008 away becomes 0.003, then 0. The equality test above relies on this to
        // end the animation.
        position[i] += std::fabs(d) > nearTarget ? approach * d : std::clamp(d, -creepStep, creepStep);
        layoutTile(i);
        moved = true;
    }
    return moved;
}

void ZQ_View_MultiOrder::walkTween()
{
    if (dragMode != dragNone || selected == tweenWave) return;
    if (--tweenDelay >= 1) return;
    // Never zero here, since equal waves returned above, so the division below holds.
    const int32_t n = std::abs(selected - tweenWave);
    // Integer division gives 2 for a distance of 1, 1 for 2 or 3, and 0 from 4 up. Both 0 and 1
    // allow a step on the next tick; the 2 is left by the step that arrives and holds back a
    // following walk by one tick.
    tweenDelay = (1 + 3 / n) / 2;
    tweenWave += selected > tweenWave ? 1 : -1;
    redraw();
}

bool ZQ_View_MultiOrder::refreshOneThumbnail()
{
    // Without a client the marks stay set and wait for one.
    if (pendingCount <= 0 || !client) return false;
    for (int32_t wave = 0; wave < numTiles; ++wave)
    {
        if (!refreshPending[wave]) continue;
        const float* summary = client->getWaveSummary(wave, thumbnailPoints);
        // Stored as a fraction of the tile's height, as drawTile expects: a value of 1 becomes
        // 0.1, 0 becomes 0.5 and -1 becomes 0.9.
        for (int32_t j = 0; j < thumbnailPoints; ++j)
            thumbnails[wave][j] = thumbnailMiddle - thumbnailScale * summary[j];
        refreshPending[wave] = 0;
        --pendingCount;
        redraw();
        // One wave per tick, lowest first, spreads a full refresh over sixteen ticks.
        return true;
    }
    return false;
}
