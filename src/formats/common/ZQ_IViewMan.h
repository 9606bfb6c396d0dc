#pragma once
// What the editor bridge, the editor window and the preset lists ask of the view manager. The GUI
// core's ZQ_ViewMan implements it, so the formats layer needs no GUI code.
#include "foundation/ZQ_MessageBoxQueue.h"
#include "foundation/ZQ_Rect.h"
#include "platform/ZQ_NativeWindow.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class ZQ_IPreferencesStorage;
class ZQ_IViewControl;
class ZQ_Object;
class ZQ_ParameterUndoRecorder;
class ZQ_TimerClientList;
class ZQ_View_Interface;
class ZQ_WindowsWindow;
struct ProcessDescription;
struct ZQ_ModuleInfo;
namespace ZQ_Clipboard
{
class Item;
struct DragImageRecord;
}
namespace ZQ_DragDrop
{
class Session;
}

// One line of the status display: the module, the parameter's long name and the text shown.
struct ZQ_StatusInfo
{
    const ZQ_ModuleInfo* module = nullptr;
    char parameterName[64] = {};
    char text[160] = {};
};

class ZQ_IViewMan : public ZQ_MessageBoxQueue
{
  public:
    virtual ~ZQ_IViewMan() = default;

    // The bridge's side
    virtual ZQ_View_Interface* getViewInterface() const = 0;
    virtual void requestParameterRefresh() = 0;
    virtual void requestInterfaceUpdate(int32_t flag) = 0;
    virtual void animateGraphics(float value) = 0;
    virtual void setSelectedName(const char* name) = 0;
    virtual ZQ_StatusInfo* getStatusInfo(int32_t number) = 0;
    virtual void setStatusInfoState(int32_t number, bool on) = 0;
    virtual void receiveCom(const char* subject, const char* text) = 0;
    virtual void clearMidiLearnSelection() = 0;
    // Shows the current preset and its folder in the status display.
    virtual void announcePresetFolder() {}
    // The control of that name in the control tree, or null.
    virtual ZQ_IViewControl* findControl(const char* name) = 0;
    // The sender of broadcasts to the editor's objects: the view manager itself and its root control.
    virtual ZQ_Object* getTreeObject() = 0;
    virtual ZQ_Object* getRootObject() = 0;

    // The preset model's side
    // The product whose editor this is.
    virtual const ProcessDescription& getProcessDescription() const = 0;
    // The editor's preferences, shared by every editor of the product.
    virtual ZQ_IPreferencesStorage& getPreferences() = 0;
    // The clients the editor's timer serves.
    virtual ZQ_TimerClientList& getTimerClientList() = 0;
    // A folder of the editor's data by its slot (3 the scripts), none when unknown.
    virtual std::optional<std::filesystem::path> getPath(int32_t slot) const = 0;
    // The "Presets" list tells that its database is ready (the image loader waits for it).
    virtual void setPresetDatabaseReady(bool ready) = 0;
    // Before a preset file is replaced: the question is shown and the call returns; the answer reaches
    // `answered` later (at once when it cannot be shown): 1 keep a backup and save, 2 overwrite, 0 do
    // not save.
    virtual void askOverwritePreset(const char* name, std::function<void(int32_t)> answered) = 0;
    // Adds the plug-in's whole state as it is now to the open undo step, which the next commit closes.
    virtual void recordStateUndo() = 0;
    // Where edits below the GUI (the matrix accessors) record their parameters' values; null when the
    // editor keeps no undo history.
    virtual ZQ_ParameterUndoRecorder* getParameterUndoRecorder() { return nullptr; }

    // The window's side
    virtual void timer() = 0;
    virtual bool handleKeyEvent(int32_t character, int32_t modifiers) = 0;
    // A key for an open text field of the editor before any translation (virtual key, its UTF-8 text,
    // ZQ_WindowEvent state bits); false when no field takes keys.
    virtual bool handleTextEntryKey(uint32_t, const char*, uint32_t) { return false; }
    virtual bool handleMouseDown(ZQ_Point point, int32_t modifiers) = 0;
    virtual void handleMouseUp(ZQ_Point point) = 0;
    virtual void handleDoubleClick(ZQ_Point point, int32_t modifiers) = 0;
    virtual void handleMouseWheel(ZQ_Point point, int32_t modifiers, float direction) = 0;
    // Every mouse move; true when a drag was started or continued.
    virtual bool mouseDragWithDragDrop(ZQ_Point point) = 0;
    // The modifier keys a mouse move finds held (as handleMouseDown's bits): a drag in progress follows
    // Shift pressed or released on the way.
    virtual void takeHeldKeys(int32_t) {}
    virtual ZQ_Rect getEditRootBounds() = 0;
    // Window pixels per GUI unit.
    virtual float getGUIScale() const { return 1.0f; }
    virtual void setRepaintCountdown(int32_t ticks) = 0;
    // The drawing context presents into this window; null detaches it.
    virtual void setPlatformWindow(ZQ_NativeWindow* window) = 0;
    // The editor window that serves this view manager, once its drop target exists; null when it goes.
    // A view manager that goes first detaches itself from the window (ZQ_WindowsWindow::detachViewMan).
    virtual void setEditorWindow(ZQ_WindowsWindow*) {}
    // Copies the rectangle (window pixels) of the drawing context's pixel map to the window.
    virtual void present(int32_t x, int32_t y, int32_t width, int32_t height) = 0;

    // Drag and drop: the window's session, dropped files made into items, and the receivers' steps.
    virtual ZQ_DragDrop::Session& getDragSession() = 0;
    virtual void copyFilesToClipboard(const std::vector<std::filesystem::path>& paths,
                                      std::vector<ZQ_Clipboard::Item>& items) = 0;
    virtual void handleDragEnter(ZQ_DragDrop::Session& session) = 0;
    virtual void handleDragOver(ZQ_DragDrop::Session& session) = 0;
    // True when a receiver took the drop.
    virtual bool handleDrop(ZQ_DragDrop::Session& session) = 0;
    virtual void handleDragLeave(ZQ_DragDrop::Session& session) = 0;
    // The status display shows the session's drop feedback (null: no drop); false without one.
    virtual bool showDropFeedback(ZQ_DragDrop::Session*) { return false; }
    // The picture of a dragged item at the GUI scale; empty when the record draws nothing.
    virtual ZQ_DragImage renderDragImage(const ZQ_Clipboard::DragImageRecord&) { return {}; }
    // A window point in editor coordinates.
    virtual ZQ_Point windowToEditor(ZQ_Point point) = 0;
};
