#pragma once
// The folder tree of one preset list: indented rows with expanders, icons and the folders' names, the
// current folder marked, its own scroll bar and the wheel. Its right-click menu refreshes the library,
// creates, renames, opens and deletes folders, runs a folder's commands and sets how far the tree opens.
// Folders drag out (with Shift and Alt as a promised zip archive) and dragged items drop on folders.
// The folders it marks are kept by browser path: a rebuild of the list's tree destroys its folders.
#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDropReceiver.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Layout.h"
#include "presets/browser/PresetFolderDragSource.h"
#include "presets/database/ZQ_BrowserPath.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class PresetFolder;
struct PresetFolderRow;

class ZQ_View_PresetManager : public ZQ_KitControl<ZQ_View_PresetManager>,
                              public ZQ_Layout::ResizeSetable,
                              public ZQ_Clipboard::Initiator,
                              public ZQ_DragDrop::Receiver,
                              public ZQ_Clipboard::Promiser,
                              public PresetFolderDragSource
{
  public:
    using BrowserPath = ZQ_Presets::BrowserPath;

    enum ColourSlot : int32_t
    {
        colourBackground,
        colourText,
        colourHiliteBack,
        colourHiliteText,
        colourScrollBorder,
        colourScrollBar,
    };
    static constexpr float rowHeight = 16.0f;
    static constexpr float barWidth = 16.0f;
    // The label text's limit in bytes.
    static constexpr size_t labelLimit = 62;
    // The shared text buffer's size, terminator included.
    static constexpr int32_t bufferSize = 64;
    // The tags of the text inputs.
    static constexpr intptr_t tagCreate = 2, tagRename = 5, tagExtraAction = 1000;

    static const ZQ_ControlDescription description;

    ZQ_View_PresetManager(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetManager() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    void draw(ZQ_Context* context) override;
    // A child joining marks the children changed until the next draw.
    void add(ZQ_Tree* node) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    ZQ_ViewControl* clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy) override;

    // Rows
    PresetFolder* folderAt(ZQ_Point point);
    // {null, -1} when no row is under the point.
    PresetFolderRow rowAt(ZQ_Point point);
    void scrollToCurrentFolder();

    // The right-click menu (ZQ_View_PresetManagerMenus.cpp); null folder: empty space.
    bool buildContextMenu(ZQ_Point point, int32_t modifiers, PresetFolder* folder);

    // Label text and the text of the names
    void setLabelText(const std::string& text);
    const char* getLabelText() const override { return labelText.c_str(); }
    void setLabelTextSize(float size);
    void setLabelTextAlignment(int32_t alignment);
    void setLabelTextVAlignment(int32_t alignment);
    void setLabelTextVOffset(float offset);

    // The browser's and the saver's hold: the list of that domain; embedded enables the double click.
    void attachDomain(const std::string& domain, bool inBrowser);
    ModulePresetList* getPresetList() const override { return list; }
    const std::string& getDomainName() const { return domainName; }

    // Drags out and drops in (ZQ_View_PresetManagerTransfers.cpp)
    PresetFolder* getDraggedFolder() const override;
    void collectItems(std::vector<ZQ_Clipboard::Item>& items) override;
    uint32_t getAllowedOperations() override;
    void filesMovedAway(const std::vector<std::filesystem::path>& files, bool droppedHere) override;
    std::string getShortModuleType() const override;
    // The pressed folder's row for an empty path, else the row of the file-system folder at the path.
    ZQ_Clipboard::DragImageRecord& describeDrop(ZQ_Clipboard::DragImageRecord& record,
                                                const std::filesystem::path& path,
                                                int32_t operation) override;
    // The folder's row as this view draws it; the icon is left out for operation 2.
    ZQ_Clipboard::DragImageRecord& describeFolderRow(ZQ_Clipboard::DragImageRecord& record,
                                                     PresetFolder& folder, int32_t operation);
    void providePromisedFiles(std::vector<std::filesystem::path>& result, const ZQ_Clipboard::Item& item,
                              const std::filesystem::path& folder,
                              const ZQ_Clipboard::ProducedLater& later) override;
    void dragEnter(ZQ_DragDrop::Session&) override {}
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session& session) override;
    void dragLeave(ZQ_DragDrop::Session& session) override;
    bool drop(ZQ_DragDrop::Session& session) override;

    // What the tests read
    int32_t getFirstRow() const { return firstRow; }
    int32_t getRowCount() const { return rowCount; }
    int32_t getVisibleRows() const { return visibleRows; }
    float getPixelsPerRow() const { return pixelsPerRow; }
    const ZQ_Rect& getTrackRect() const { return trackRect; }
    const ZQ_Rect& getThumbRect() const { return thumbRect; }
    int32_t getAutoScroll() const { return autoScroll; }
    PresetFolder* getContextFolder() const { return findByPath(contextPath); }
    PresetFolder* getDropTarget() const { return findByPath(dropTargetPath); }
    static const char* getTextBuffer() { return textBuffer(); }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void readLabelText(const ZQ_PropertyLine& line);
    void writeLabelText(ZQ_PropertyWriter& out) const;
    // The list and its state
    void attachPresetList();
    bool isReadable() const;
    std::vector<PresetFolderRow> fetchRows() const;
    int32_t computeVisibleRows();
    PresetFolder* findByPath(const std::optional<BrowserPath>& path) const;
    // Forgets the folders it marks: the list's tree was rebuilt.
    void forgetFolders();
    void broadcastFromRoot(int32_t message);

    // Drawing (ZQ_View_PresetManagerDrawing.cpp)
    void drawRow(ZQ_Context& context, const ZQ_Rect& row, const PresetFolderRow& entry, PresetFolder* current,
                 PresetFolder* contextFolder, PresetFolder* dropTarget);
    void drawScrollBar(ZQ_Context& context);
    ZQ_Colour* slot(int32_t index) const { return colours[index]; }

    // Mouse (ZQ_View_PresetManagerMouse.cpp)
    bool pressScrollColumn(ZQ_Point point, int32_t modifiers);
    bool rowMouseDown(ZQ_Point point, int32_t modifiers);
    void pressExpander(PresetFolder& folder);
    // The folder made current by a press on its name, or null when none could be.
    PresetFolder* makeCurrent(PresetFolder& folder);

    // Menus and text inputs (ZQ_View_PresetManagerMenus.cpp)
    void runCommand(int32_t id, const std::optional<BrowserPath>& target, const std::string& text);
    void textInputEnded(intptr_t tag, bool cancelled);
    void finishCreate();
    void finishRename();
    void finishExtraAction();
    void startTextInput(intptr_t tag);

    static char* textBuffer();

    ModulePresetList* list = nullptr; // not owned
    bool announcementPending = false;
    std::string labelText;
    int32_t textAlignment = 0;
    int32_t textVAlignment = 1;
    float textSize = 11.0f;
    float textVOffset = -2.0f;
    int32_t rowCount = 0;
    int32_t firstRow = 0;
    int32_t visibleRows = 0;
    int32_t scrollDrag = 0;
    ZQ_Point dragAnchor;
    ZQ_Rect trackRect;
    ZQ_Rect thumbRect;
    float pixelsPerRow = 0.0f;
    std::string domainName;
    bool embedded = false;
    std::string pendingPath;
    std::optional<BrowserPath> dropTargetPath;
    std::optional<BrowserPath> pressedPath;
    std::optional<BrowserPath> contextPath;
    bool mouseHeld = false;
    bool childrenChanged = false; // a child joined since the last draw
    float rowIndent = 16.0f;
    float textDistance = 12.0f;
    int64_t timestamp = 0;
    int32_t autoScroll = 0;
    std::vector<std::filesystem::path> promisedPaths;
    int32_t dragMode = 0;
    std::string pendingActionName;
};
