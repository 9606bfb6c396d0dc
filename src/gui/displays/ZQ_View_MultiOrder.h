#pragma once
// The order strip of a multipoint editor: its sixteen waves as a row of animated tiles with thumbnails.
// A click makes a wave current, a control drag moves a wave to another place, an alt drag morphs the waves
// between two tiles, control with alt copies the selected wave, and a tile's menu morphs, duplicates or
// exchanges. Wave data changes only through the attached editor's operations. The editor is attached from
// the edit menu or by the script property "clientmultipoint"; each of the two forgets the other when
// either goes.
#include "gui/core/ZQ_KitControl.h"
#include "gui/editors/ZQ_MultipointOrderView.h"

#include <cstdint>
#include <cstdio>

class ZQ_View_Multipoint;

class ZQ_View_MultiOrder : public ZQ_KitControl<ZQ_View_MultiOrder>, public ZQ_MultipointOrderView
{
  public:
    static constexpr int32_t numTiles = 16;
    static constexpr int32_t thumbnailPoints = 20;

    enum DragMode : int32_t
    {
        dragNone,
        dragReorder,
        dragRange,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourDot,
        colourLine,
        colourText,
        colourSelectBorder,
        colourTweenBorder,
    };
    // Sub-commands of the tile menu, above the control-specific command.
    enum Command : int32_t
    {
        commandMorph = 1,
        commandDuplicate = 2,
        commandExchange = 3,
    };

    static const ZQ_ControlDescription description;

    ZQ_View_MultiOrder(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_MultiOrder() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void timer() override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void boundsChanged() override;

    // The tile's rectangle from its animated place.
    virtual void layoutTile(int32_t wave);
    // ZQ_MultipointOrderView
    void markWaveDirty(int32_t wave) override;
    void selectWave(int32_t wave) override;
    void forgetClient(ZQ_View_Multipoint* client) override;

    // The old client lets go of this view, the new one (or none) takes it; every thumbnail is refreshed.
    void attachClient(ZQ_View_Multipoint* multipoint);

    ZQ_View_Multipoint* getClient() const { return client; }
    float getPosition(int32_t tile) const { return position[tile]; }
    float getTarget(int32_t tile) const { return target[tile]; }
    const ZQ_Rect& getTile(int32_t tile) const { return tiles[tile]; }
    const float* getThumbnail(int32_t tile) const { return thumbnails[tile]; }
    bool isRefreshPending(int32_t tile) const { return refreshPending[tile] != 0; }
    int32_t getPendingCount() const { return pendingCount; }
    int32_t getSelected() const { return selected; }
    int32_t getTweenWave() const { return tweenWave; }
    int32_t getDragMode() const { return dragMode; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    bool readClient(const ZQ_PropertyLine& line);
    void writeClient(ZQ_PropertyWriter& out) const;
    void detachClient();
    // Every tile back at the middle, flying out to its place.
    void restartTiles();
    void markAllWaves();
    void markBetween(int32_t a, int32_t b, bool inclusive);
    bool animateTiles();
    void walkTween();
    bool refreshOneThumbnail();
    // The tile the point lies in, edges included, or -1.
    int32_t tileAt(ZQ_Point point) const;
    // The tile whose span holds x strictly, or -1.
    int32_t tileAtX(float x) const;
    void makeCurrent(int32_t tile);

    // Drawing (ZQ_View_MultiOrderDrawing.cpp)
    ZQ_Colour* slotOr(int32_t slot, const char* fallback) const;
    void drawTile(ZQ_Context& context, int32_t tile, ZQ_Colour* fill, ZQ_Colour* border);

    // Mouse (ZQ_View_MultiOrderMouse.cpp)
    void dragReorderTile(ZQ_Point point);
    void dropReorderedTile();

    // Menus (ZQ_View_MultiOrderMenus.cpp)
    bool showTileMenu(ZQ_Point point);
    void applyTileCommand(int32_t command);

    ZQ_View_Multipoint* client = nullptr;
    float position[numTiles];
    float target[numTiles];
    ZQ_Rect tiles[numTiles];
    float thumbnails[numTiles][thumbnailPoints];
    int32_t refreshPending[numTiles] = {};
    int32_t pendingCount = 0;
    ZQ_Point lastMouse;
    int32_t menuTile = -1;
    int32_t selected = 0;
    int32_t tweenWave = 0;
    int32_t insertSlot = 0;
    int32_t dragMode = dragNone;
    int32_t tweenDelay = 0;
};
