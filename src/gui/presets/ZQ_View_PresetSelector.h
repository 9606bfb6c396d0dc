#pragma once
// The list of the presets in one preset list's current folder: a click loads a preset, Shift and Alt
// clicks build a selection, the arrow keys step through the presets, and a bar, the wheel and the keys
// scroll. Up to ten columns scroll by rows (vertical) or by whole columns (horizontal). Its right-click
// menu acts on the clicked preset or the selection; presets drag out as files (with Shift and Alt as a
// promised zip archive), and presets dropped on it go into the list's current file folder.
#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDropReceiver.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Layout.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class PresetListItem;

class ZQ_View_PresetSelector : public ZQ_KitControl<ZQ_View_PresetSelector>,
                               public ZQ_Layout::ResizeSetable,
                               public ZQ_Clipboard::Initiator,
                               public ZQ_DragDrop::Receiver,
                               public ZQ_Clipboard::Promiser
{
  public:
    using Path = boost::filesystem::path;

    enum ColourSlot : int32_t
    {
        colourBackground,
        colourText,
        colourHiliteBack,
        colourHiliteText,
        colourScrollBorder,
        colourScrollBar,
        colourFavText,
        colourFavHiliteText,
        colourFavBack,
        colourFavHiliteBack,
        colourJunkText,
        colourJunkHiliteText,
        colourJunkBack,
        colourJunkHiliteBack,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicJunkIcon,
        graphicFavIcon1, // to graphicFavIcon1 + 7: "FavIcon1" to "FavIcon8"
    };
    enum Orientation : int32_t
    {
        vertical = 0,
        horizontal = 1,
    };
    enum ScrollType : int32_t
    {
        scrollVertical = 0,
        scrollHorizontal = 1,
        scrollAuto = 2,
    };
    static constexpr int32_t maxColumns = 10;
    static constexpr float rowHeight = 16.0f;
    static constexpr float barWidth = 16.0f;
    // The marks that have a graphic slot; higher ones take their icon by name.
    static constexpr int32_t slotMarks = 8;
    // The shared rename buffer's size, terminator included.
    static constexpr int32_t renameSize = 64;

    // What the preset saver that takes a selector over is told: the name of each preset loaded here.
    class LinkedSaver
    {
      public:
        virtual ~LinkedSaver() = default;
        // False when the saver has no name parameter.
        virtual bool setNameParameter(const std::string& name) = 0;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_PresetSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetSelector() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool keyDown(int32_t key, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy) override;
    // Every line lays the selector out for its scroll type again.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;
    void getPreferenceDescriptions(Descriptions& list) override;

    // Scrolling
    // Scrolls the list's current preset into view; logs when it is not among the items.
    void makeCurrentPresetVisible();
    // The same for the item of that file.
    void makeItemVisible(const Path& file);
    // The rows that fit, less the horizontal bar's row where one is shown.
    int32_t computeVisibleRows();
    // The item of the horizontal layout at its column and row.
    virtual void drawItem(ZQ_Context& context, int32_t column, int32_t row, PresetListItem& item, bool selected);

    // The right-click menu (ZQ_View_PresetSelectorMenus.cpp); null item: empty space.
    bool showItemMenu(ZQ_Point point, int32_t modifiers, PresetListItem* item);
    // The files at the archive's top, same names numbered on; false, leaving no archive, when one
    // could not be added.
    bool writeZipArchive(const Path& archive, const std::vector<Path>& files);

    // Drags out and drops in (ZQ_View_PresetSelectorTransfers.cpp)
    void collectItems(std::vector<ZQ_Clipboard::Item>& items) override;
    uint32_t getAllowedOperations() override;
    void filesMovedAway(const std::vector<std::filesystem::path>& files, bool droppedHere) override;
    // The module type of the presets this selector drags; drops compare their source's with it.
    std::string getShortModuleType() const override;
    void providePromisedFiles(std::vector<std::filesystem::path>& result, const ZQ_Clipboard::Item& item,
                              const std::filesystem::path& folder,
                              const ZQ_Clipboard::ProducedLater& later) override;
    void dragEnter(ZQ_DragDrop::Session&) override {}
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session& session) override;
    void dragLeave(ZQ_DragDrop::Session&) override { redraw(); }
    bool drop(ZQ_DragDrop::Session& session) override;

    // The preset saver's hold on a selector: it takes over the domain and the list.
    void linkSaver(LinkedSaver* saver, const std::string& domain);
    LinkedSaver* getLinkedSaver() const { return linkedSaver; }
    ModulePresetList* getPresetList() const { return list; }
    const std::string& getDomainName() const { return domainName; }

    // What the tests and the browser read and set
    int32_t getOrientation() const { return orientation; }
    int32_t getScrollType() const { return scrollType; }
    int32_t getColumns() const { return columns; }
    void setColumns(int32_t count);
    int32_t getFirst() const { return first; }
    int32_t getTotal() const { return total; }
    int32_t getVisibleRows() const { return visibleRows; }
    float getStep() const { return step; }
    const ZQ_Rect& getScrollBarRect() const { return barRect; }
    const ZQ_Rect& getThumbRect() const { return thumbRect; }
    // The item at a point, or null.
    PresetListItem* itemAt(ZQ_Point point);
    // The item whose menu is open, or null.
    PresetListItem* getMenuItem();
    static const char* getRenameBuffer() { return renameBuffer(); }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void readLabelText(const ZQ_PropertyLine& line);
    void writeLabelText(ZQ_PropertyWriter& out) const;
    // A count kept within 1 and maxColumns.
    void readColumns(const ZQ_PropertyLine& line);
    // Only the three names change the type.
    void readScrollType(const ZQ_PropertyLine& line);
    void writeScrollType(ZQ_PropertyWriter& out) const;
    // Geometry
    int32_t itemCount() const;
    // Rows of a column in the vertical layout: at least the rows that fit.
    int32_t columnStride(bool lessAutoRow) const;
    int32_t fittingRows() const;
    bool isReadable() const;
    // Whether the item of that index shows in the current scroll position.
    bool isIndexShown(int32_t index) const;
    void scrollToIndex(int32_t index);
    // Pulls first back after the list changed (messages 70 and 71).
    void pullFirstIntoRange();
    void applyOrientation();

    // Drawing (ZQ_View_PresetSelectorDrawing.cpp)
    void drawVertical(ZQ_Context& context);
    void drawHorizontal(ZQ_Context& context);
    void drawAppearance(ZQ_Context& context, const ZQ_Rect& row, float columnWidth, PresetListItem& item,
                        bool selected);
    void drawCentred(ZQ_Context& context, const char* text);
    ZQ_Colour* slot(int32_t index) const { return colours[index]; }
    ZQ_Graphic* markIcon(int32_t mark) const;

    // Mouse and keys (ZQ_View_PresetSelectorMouse.cpp)
    bool pressScrollBar(ZQ_Point point);
    void shiftSelect(PresetListItem* item);
    void loadItem(PresetListItem* item);
    void tellSaver(const std::string& name);
    void announceSelection();
    int32_t countShownSelection() const;

    // Menus (ZQ_View_PresetSelectorMenus.cpp)
    struct MenuTargets;
    void addMarkEntries(ZQ_Menu::Menu& menu, const MenuTargets& targets, bool enabled);
    void addSelectionEntries(ZQ_Menu::Menu& menu);
    void addFileEntries(ZQ_Menu::Menu& menu, const MenuTargets& targets, bool enabledR);
    void startRename(const Path& file);
    void finishRename();
    void recycle(const std::vector<Path>& files);
    void showInBrowser();
    bool isOutsideUserFolder(const std::vector<PresetListItem*>& items);

    static char* renameBuffer();

    ModulePresetList* list = nullptr; // not owned
    std::string labelText;
    int32_t textAlignment = 0;
    int32_t textVAlignment = 1;
    float textSize = 11.0f;
    float textVOffset = -2.0f;
    int32_t thumbState = -1;
    ZQ_Point anchor;
    ZQ_Rect barRect;
    ZQ_Rect thumbRect;
    float step = 0.0f;
    int32_t scrollType = scrollVertical;
    int32_t orientation = vertical;
    int32_t first = 0;
    int32_t columns = 1;
    int32_t total = 0;
    int32_t visibleRows = 0;
    std::string domainName = "Presets";
    LinkedSaver* linkedSaver = nullptr; // not owned
    // Items are kept by file: a reload of the list replaces the item records.
    std::optional<Path> pressedFile;
    std::optional<Path> menuFile;
    int32_t lastVisibility = -1;
    int32_t pressModifiers = 0;
};
