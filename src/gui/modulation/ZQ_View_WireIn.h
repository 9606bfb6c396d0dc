#pragma once
// A patch wire's target socket: its port 0 is a selector parameter, and the one wire it owns is plugged
// into the Wire Out named "Wire@" + the text of the selector's value, or into the plug of another wire
// (chained). Plugging sets the selector, unplugging sets it to 0. Plugged wires are painted in the
// overlay pass; "natural" ones from an image the painter thread shades.
//
// The Wire In whose port 1 has a parameter is the Wireboss: it keeps what no selector holds, which wire
// is chained to which (the wire sequence text, port 1) and each wire's colour (the colour map text,
// port 2), both state of the plug-in. Wires are named there by ids made from their selectors' names.
#include "foundation/ZQ_StringMap.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/modulation/WireImageCache.h"
#include "gui/modulation/WireText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NamedValueList;
class ZQ_View_WireOut;

class ZQ_View_WireIn : public ZQ_KitControl<ZQ_View_WireIn>
{
  public:
    static constexpr int32_t slotRing = 0;
    static constexpr int32_t slotInner = 1;
    static constexpr int32_t slotOuter = 2;
    static constexpr int32_t slotWire = 3;
    static constexpr int32_t graphicPlug = 0;
    static constexpr int32_t portWire = 0;
    static constexpr int32_t portSequence = 1;
    static constexpr int32_t portColours = 2;
    static constexpr int32_t maxColourEntries = 128;
    // A sequence text this long or longer is not applied.
    static constexpr size_t maxSequenceLength = 10000;
    static constexpr int32_t maxPathPoints = 256;
    // A selector with this many values more than its first offers no source items without a list.
    static constexpr int32_t maxPlainSourceItems = 21;
    // A press and release quicker than this inside the socket changes the wire's colour.
    static constexpr uint32_t quickClickMs = 250;
    static constexpr int32_t maxSwapped = 127;
    // Menu sub-commands of kind 5: the weights from 50, the transparencies from 60.
    static constexpr int32_t commandWeight = 50;
    static constexpr int32_t commandTransparency = 60;
    static constexpr int32_t commandSource = 23;
    static constexpr int32_t commandClones = 0x10005;

    static const ZQ_ControlDescription description;

    ZQ_View_WireIn(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_WireIn() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void drawOverlay(ZQ_Context* context, const ZQ_Rect& clip) override;
    void boundsChanged() override { updateWirePath(true); }
    void overlayListChanged(ZQ_ViewControl* const* list, void** swapped, bool added, int32_t raised) override;
    ZQ_Rect getBoundsRect() const override;
    void getPreferenceDescriptions(Descriptions& list) override;

    // The source items of the wire menu; answers the entry of the current value (0 without one).
    int32_t buildSourceMenuItems();
    // The Wireboss's side; each does nothing on another socket. After the connection of the changed
    // wire changed: the wires chained to it follow it, and both texts are written anew.
    void updateWireSequence(ZQ_View_WireIn* changed);
    // The changed wire's colour, and that of the wires chained to it, into the colour map.
    void wireColourChanged(ZQ_View_WireIn* changed);
    void notifyBossAboutWireColourRemoval(ZQ_View_WireIn* removed);
    // The first wire of the table with that id, or null.
    ZQ_View_WireIn* findWireById(const char* wireId) const;
    // Applies both texts to every wire of the table: colours, chains; marks the wires sequenced.
    void reSequenceWires();
    // Unplugs, in one undo step, every chained wire whose chain no longer reaches a Wire Out.
    void removeOrphanWires();

    void setWireColour(ZQ_Colour* colour);
    // The next colour of the round robin; a plugged wire gives it to its source too.
    void nextWireColour();
    // Has the painter shade the wire into the cache (only with a colour and a source).
    void queueWirePaintJob();
    void updateWirePath(bool recompute);
    void invalidateWirePath();
    void getWirePath(const ZQ_Point*& points, int32_t& count) const;
    bool isCacheBusy() const { return cache.isBusy(); }

    ZQ_View_WireOut* getSource() const { return source; }
    ZQ_View_WireIn* getProxy() const { return proxy; }
    int32_t getWireValue() const { return value; }
    int32_t getColourIndex() const { return colourIndex; }
    bool isSequenced() const { return sequenced; }
    const char* getWireId() const { return id; }
    ZQ_View_WireIn* getBoss() const { return boss; }
    bool isWireboss() const { return ports[portSequence].parameter != nullptr; }
    // Null but on the Wireboss.
    const ZQ_StringMap* getColourMap() const { return wireColourMap.get(); }
    int32_t getNumTableWires() const { return int32_t(wireTable.size()); }
    bool isDraggingPlug() const { return draggingPlug; }
    const WireImageCache& getCache() const { return cache; }
    WireImageCache& getCache() { return cache; }
    // The display texts of the values minValue..maxValue.
    const std::vector<std::string>& getValueNames() const { return valueNames; }
    // Whether a Wire Out may take its name from these value names: a selector without a list.
    bool offersValueNames() const;
    // A clone of the source for every value that no Wire Out stands for yet.
    void createSourceClones();

  private:
    static const ZQ_PropertyRow propertyRows[];

    int shadingRecords(ZQ_ViewProperty* out, int room);
    void readWireUp(const ZQ_PropertyLine& line);
    void readWireColour(const ZQ_PropertyLine& line);
    // One row of the Wireboss's table: a Wire In of the view tree and its id.
    struct WireTableEntry
    {
        char id[8];
        ZQ_View_WireIn* socket;
    };

    ZQ_Colour* wireColourOf(int32_t index) const;
    const char* valueName(int32_t v) const;
    ZQ_ViewControl* controlUnder(ZQ_Point point) const;
    ZQ_View_WireOut* findSource(int32_t v) const;
    // "Change Parameter" around a new value of port 0.
    void setWireParameter(float v, bool withUndo);
    void unplug();
    void clearColourProperty() { setProperty("WireColor", 0, nullptr); }
    void setColourProperty(int32_t index);
    void setOverlay(bool on);
    void readPreferences();
    void storePreference(const char* key, const char* option);
    // A weight or transparency of the wire menu for every wire, kept as the preference of that key.
    void chooseOption(void (*set)(int32_t), const char* key, const char* const* names, int32_t count, int32_t index);
    void initialize();
    void lookUpSourceAgain();
    void sourceMoved(const char* name);
    void plugMoved(ZQ_View_WireIn* sender, ZQ_View_WireIn* target);
    // False when the drag cloned the wire, which changes no connection of this one.
    bool finishPlugDrag(ZQ_Point point);
    void finishNewWire(ZQ_Point point);
    void showWireMenu(ZQ_Point point);
    void paintCachedWire(ZQ_Context& context, const ZQ_Rect& clip);
    // The stacking rule: the first other plugged wire whose path passes near this wire's ends.
    ZQ_View_WireIn* findWireBeneath(ZQ_ViewControl* const* list) const;
    bool isNaturalAndSequenced() const;
    ZQ_Point centreOf(const ZQ_ViewControl& control) const;

    // The Wireboss (ZQ_View_WireInBoss.cpp).
    void allocateText(int32_t port, const ZQ_ParameterInfo* parameter);
    void buildWireTable();
    void registerWire(ZQ_View_WireIn* sender, WireTableEntry* table, int32_t length);
    void answerBossSearch(ZQ_View_WireIn** found);
    void findWireboss();
    bool connectWireParameters();
    void textArrived(int32_t port, const char* text);
    void dropQueuedPaintJobs();
    void applySequenceText();
    // Plugs this wire into the target's plug, as an entry of the sequence text says.
    void chainTo(ZQ_View_WireIn* target, size_t tableSize);
    void sendColourText();
    // Sends a text of the boss to its parameter, recorded in the open undo step first.
    void sendText(int32_t port, const char* text);
    void refreshNaturalWires();
    void forgetWire(const void* gone);
    // The leading number of the map's entry for this wire, when it has one.
    std::optional<int32_t> mappedColour(const ZQ_StringMap& map) const;

    uint32_t mouseDownTime = 0;
    std::vector<std::string> valueNames;
    NamedValueList* namedValueList = nullptr;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    int32_t defaultValue = 0;
    int32_t value = 0;
    ZQ_View_WireOut* source = nullptr;
    ZQ_View_WireIn* proxy = nullptr;
    ZQ_Point start;
    ZQ_Point end;
    std::array<ZQ_Point, maxPathPoints> path{};
    int32_t pathCount = 0;
    bool pendingSourceLookup = false;
    bool draggingPlug = false;
    bool dragging = false;
    WireImageCache cache;
    int32_t colourIndex = 0;
    bool sequenced = false;

    ZQ_View_WireIn* boss = nullptr;
    char id[4] = {};
    std::vector<WireTableEntry> wireTable;
    WireText sequenceText;
    WireText colourText;
    std::unique_ptr<ZQ_StringMap> wireColourMap;
    bool colourMapDirty = false;
};
