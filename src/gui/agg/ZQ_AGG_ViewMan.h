#pragma once
// The view manager every format opens its editor with. It draws the control tree through the AGG screen
// context, whose pixels the editor window shows; loads the image folder into graphics; tells double
// clicks from presses and starts an armed drag past its threshold; and reaches the system clipboard,
// the desktop's double-click time and the monitor's work area through the window layer.
#include "gui/agg/ZQ_TextEntryField.h"
#include "gui/core/ZQ_ViewMan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class ZQ_AGG_Context;
class ZQ_AGG_Dialog;
class ZQ_AGG_Graphic;
class ZQ_AGG_PopupMenu;
class ZQ_Font;
class ZQ_TextEntryField;
class ZQ_DropTarget;
class ZQ_MultiFrameGraphic;

class ZQ_AGG_ViewMan : public ZQ_ViewMan
{
  public:
    // Inside the root, an armed drag starts this long after the press and this far (Manhattan, GUI
    // units) from it; outside at once.
    static constexpr int64_t dragDelayNanoseconds = 250000000;
    static constexpr float dragDistance = 10.0f;
    // The window's paint asks for one full redraw this many ticks later (counting down to 1).
    static constexpr int32_t fullRedrawTicks = 10;

    // The host pointer goes to the base; the parent is the host's window, whose monitor the screen
    // rectangle is read from.
    ZQ_AGG_ViewMan(ZQ_View_Interface* viewInterface, int32_t ignored, void* host, uintptr_t parentWindow);
    ~ZQ_AGG_ViewMan() override;

    // The window's drops stop reaching this view manager.
    void beforeDelete() override;
    // The base decides the size; the screen context gets its pixel map and the fonts folder.
    void initialize(ZQ_Rect& bounds) override;
    // The built-in types, then the controls library's own ones.
    void registerBuiltins() override;
    virtual void prepareScreenContext();

    // Mouse: a second press at the same window point within the double-click time is a double click.
    bool handleMouseDown(ZQ_Point point, int32_t modifiers) override;
    void handleMouseDrag(ZQ_Point point) override;
    using ZQ_ViewMan::handleMouseUp;
    // Ends the gesture and the drag session.
    void handleMouseUp(ZQ_Point point, int32_t modifiers) override;
    // True when the move started the system drag of an armed session.
    bool mouseDragWithDragDrop(ZQ_Point point) override;
    ZQ_DragDrop::Session* startDragSession(ZQ_Clipboard::Initiator* source) override;
    void handleDragEnter(ZQ_DragDrop::Session& session) override;
    ZQ_DragImage renderDragImage(const ZQ_Clipboard::DragImageRecord& record) override;

    // Clients, the delayed full redraw, then the base's tick; a nested call returns at once.
    void timer() override;
    void setRepaintCountdown(int32_t ticks) override { fullRedrawCountdown = ticks; }
    int32_t getFullRedrawCountdown() const { return fullRedrawCountdown; }
    void announcePresetFolder() override;

    ZQ_Context* getDrawingContext() override;
    ZQ_AGG_Context* getScreenContext() const { return screenContext.get(); }
    // Off-screen, owned by the caller.
    ZQ_Context* createContext(int32_t width, int32_t height) override;
    virtual ZQ_AGG_Graphic* createGraphic(const std::filesystem::path& path, const char* name,
                                          int32_t themeIndex);
    // Every ".png" of the folder (empty: the Images path) and of its graphic-path folders; a graphic-path
    // folder's subfolder only when named after the product; each subfolder of "Animations" and
    // "Stickers" as one frame strip.
    void loadGraphicsFromFolder(const std::filesystem::path& folder, int32_t themeIndex) override;

    // UTF-8 text on the system clipboard; 0 without a window to own it.
    int32_t copyTextToClipboard(const char* text) override;
    // "" when the clipboard holds no text or its owner does not answer in time.
    std::string getClipboardText() override;
    // The work area of the monitor that shows the parent window, in screen pixels; empty when unknown.
    ZQ_Rect getScreenRect() override;

    // The drawn pop-up menu of the table at the pointer, on the work area (options bit 4 shows the
    // alternates). It returns at once, always false; the choice (0 for none) is dispatched and the menu
    // ended by the timer tick after the menu finished, or at once when nothing could be shown.
    bool showMenu(int32_t ignored, int32_t options) override;
    // The menu still shown ends, its owner told that nothing was chosen.
    void cancelMenu() override;
    // The menu shown now, or null.
    const ZQ_AGG_PopupMenu* getShownMenu() const { return shownMenu.get(); }

    // The editor window: the screen context presents into its native window, drags start from it.
    void setPlatformWindow(ZQ_NativeWindow* window) override;
    void setEditorWindow(ZQ_WindowsWindow* window) override;

    // Text entry and the preset dialogs, drawn in the editor (ZQ_AGG_ViewManText.cpp,
    // ZQ_AGG_ViewManTextPresets.cpp). One text travels between a field and the target's buffer
    // through the process's shared buffer; only one entry is open per view manager.
    static constexpr int32_t sharedTextSize = 1024;
    // The inline field's line height at most.
    static constexpr int32_t inlineFontSize = 15;
    static char* getSharedTextBuffer();
    // The "Enter Text" dialog of one line or of several over the target.
    void startTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* value,
                        bool severalLines = false) override;
    // The inline field over the target, all its text selected.
    void requestTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* value) override;
    // Ends any entry; unless cancelled the shared text goes to the target's buffer.
    void abortTextInput(int32_t cancelled) override;
    void cancelTextInput() override;
    void commitTextInput() override;
    void finishInlineEdit(bool commit);
    void destroyInlineEdit();
    void setTextInputDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder) override;
    void clearTextInputDelegate() override;
    // The "Save Preset" dialog: name (at most 63 bytes shown, "untitled" when empty) and the three
    // meta texts of module "PCore".
    using ZQ_ViewMan::showSavePresetDialog;
    void showSavePresetDialog(const char* module, const char* presetName, int32_t maxNameSize) override;
    // "Preset exists", modal inside the editor: 1 "Backup + Save", 2 "Overwrite", 0 "Cancel", answered
    // when a button is pressed; 0 at once while another question is open.
    void askOverwritePreset(const char* name, std::function<void(int32_t)> answered) override;
    // Keys of the window for the open field or dialog, and typed text from the core's key path.
    bool handleTextEntryKey(uint32_t virtualKey, const char* text, uint32_t state) override;
    using ZQ_ViewMan::handleKeyEvent;
    bool handleKeyEvent(int32_t key, int32_t modifiers, const char* text) override;
    void drawPlatformLayer(ZQ_Context* context, const ZQ_Rect& rectangle) override;
    ZQ_TextEntryField* getInlineEdit() const { return editWindow.get(); }
    ZQ_AGG_Dialog* getDialog() const { return modalDialog ? modalDialog.get() : dialogWindow.get(); }

    const ZQ_Rect& getWindowRect() const { return windowRect; }
    uintptr_t getParentWindow() const { return parentWindow; }
    ZQ_Point getPressPosition() const { return pressPosition; }
    int64_t getPressTime() const { return pressTime; }

  private:
    // What one load of the image folder shares between its levels.
    struct FolderScan
    {
        int32_t themeIndex = 0;
        bool acceptFiles = true;
        int32_t graphicPath = 0;
        ZQ_MultiFrameGraphic* animation = nullptr;
    };
    void scanGraphicsFolder(FolderScan& scan, const std::filesystem::path& folder, const std::string& name,
                            int32_t depth);
    void scanSubfolder(FolderScan& scan, const std::filesystem::path& folder, const std::string& name,
                       const std::string& entry, int32_t depth);
    void addImageFile(FolderScan& scan, const std::filesystem::path& file, const std::string& entry,
                      int32_t depth);
    // Ends the session unless its system drag is still on its way (the window ends it then).
    void resetDragSession();
    // The choice goes to the menu's owner, then the menu ends unless the command began another.
    void finishMenu(int32_t chosen);
    // A finished menu's windows go and its choice is dispatched; a menu still shown ticks.
    void serveShownMenu();
    // The menu goes without a word to anyone: its windows or its view manager are going.
    void dropShownMenu();
    static uint32_t getDoubleClickTime();

    // Text entry
    enum class EntryKey
    {
        Other,
        Left,
        Right,
        Home,
        End,
        Backspace,
        Delete,
        Return,
        Escape,
        Tab,
    };
    bool handleEntryKey(EntryKey key, const char* text, bool shift, bool control);
    bool editFieldKey(ZQ_TextEntryField& field, EntryKey key, const char* text, bool shift, bool control);
    // A press for the open entry: true when it took the press.
    bool pressTextEntry(ZQ_Point guiPoint, int32_t modifiers);
    void dialogButton(int32_t button);
    void textDialogButton(int32_t button);
    void savePresetDialogButton(int32_t button);
    // The question closes and its answer goes out.
    void overwriteDialogButton(int32_t button);
    void openDialog(int32_t number, ZQ_Point corner);
    void closeDialog();
    void redrawEntry(const ZQ_Rect& area);
    // The face of the fields and dialogs: the system's wide-coverage face, else the bundled "Vera.ttf".
    ZQ_Font* getEditFont();
    ZQ_TextEntryField::Look inlineLook() const;
    // Without any font the editor's texts are not drawn: a strip at the top says so, in letters that need
    // no font file.
    ZQ_Rect noFontNoticeBounds() const;
    void drawNoFontNotice(const ZQ_Rect& rectangle);

    std::unique_ptr<ZQ_TextEntryField> editWindow;
    std::unique_ptr<ZQ_AGG_Dialog> dialogWindow;
    // The overwrite question and whom its answer goes to.
    std::unique_ptr<ZQ_AGG_Dialog> modalDialog;
    std::function<void(int32_t)> modalAnswered;
    std::unique_ptr<ZQ_Font> editFont;
    float editBrush[3] = {1.0f, 1.0f, 1.0f};

    int32_t fullRedrawCountdown = 0;
    std::unique_ptr<ZQ_AGG_Context> screenContext;
    ZQ_Rect windowRect;
    bool inTimer = false;
    uintptr_t parentWindow;
    uint32_t lastPressTick = 0;
    ZQ_Point lastPressPoint;
    ZQ_Point pressPosition;
    int64_t pressTime = 0;
    ZQ_WindowsWindow* editorWindow = nullptr;
    ZQ_DropTarget* dropTarget = nullptr;
    std::unique_ptr<ZQ_AGG_PopupMenu> shownMenu;
};
