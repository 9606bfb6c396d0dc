#pragma once
// One editor of a format adapter, from the host's parent window to closing: the process's preset-list
// maker and drop services, the view manager on the adapter's bridge with the product's data paths,
// the editor window in the parent, the GUI scale, the window's size and the run-loop steps the host
// drives. The adapters speak to it and to the view manager's ZQ_IViewMan; nothing of the GUI shows
// through this header. Every call on the host's main thread.
#include <cstdint>
#include <memory>

class ZQ_AGG_ViewMan;
class ZQ_IViewMan;
class ZQ_View_Interface;
class ZQ_WindowBackend;
class ZQ_WindowsWindow;
struct ProcessDescription;

class ZQ_EditorSession
{
  public:
    // The size the view manager starts from and the one answered before the editor opens: the
    // product's editor, so that a host sees one size before and after opening.
    static constexpr int32_t defaultWidth = 1000, defaultHeight = 700;
    // The window pixels per GUI unit a host may ask for.
    static constexpr double minScale = 0.5, maxScale = 4.0;

    ZQ_EditorSession();
    ~ZQ_EditorSession();
    ZQ_EditorSession(const ZQ_EditorSession&) = delete;
    ZQ_EditorSession& operator=(const ZQ_EditorSession&) = delete;

    // Builds the editor on `bridge` in the parent window (an X11 window id), replacing an open one;
    // `host` is handed to the view manager as its host. False, with nothing left open, when the window
    // system makes no window there. A scale set before is applied before the window is made.
    bool open(ZQ_View_Interface& bridge, const ProcessDescription& description, uintptr_t parent,
              void* host = nullptr);
    // Ends the editor: the window first, then the bridge's preset lists and the view manager, and the
    // bridge is left detached. True when an editor was open.
    bool close();
    bool isOpen() const { return viewMan != nullptr; }
    // False when the last open found no data folder (the editor opened without scripts).
    bool foundDataFolder() const { return dataFolderFound; }

    // The open editor's parts; null while closed.
    ZQ_IViewMan* getViewMan() const;
    ZQ_AGG_ViewMan* getEditor() const { return viewMan.get(); }
    ZQ_WindowsWindow* getWindow() const { return window.get(); }
    uintptr_t getWindowHandle() const;

    // Window pixels per GUI unit; the view manager takes it at once when open. False, with nothing
    // changed, for a factor outside minScale..maxScale or one the editor could not take.
    bool setScale(double factor);

    // The window's size in pixels, false while there is no window with a size.
    bool getWindowSize(int32_t& width, int32_t& height) const;
    // The editor's size in pixels: the window's, or before it exists the default at the scale.
    void getSize(int32_t& width, int32_t& height) const;
    // The root control's size in GUI units, false while closed.
    bool getEditorSize(float& width, float& height) const;
    // The window takes the size without moving.
    void resizeWindow(int32_t width, int32_t height);
    // The window walks up the host's windows and sizes them itself, for hosts that cannot.
    void setWindowSize(int32_t width, int32_t height);
    // The editor's objects hear that the window's size changed, and everything is drawn again.
    void windowSizeChanged();
    void invalidate();

    // The host's loop: its timer drives the window's timer from now on; the window system's descriptor
    // (-1 for none) and its events; one timer step of the window, which ends with the events its
    // drawing took off the descriptor, so none waits for the next wake-up. False once the window
    // system has gone: the adapter then closes the editor.
    void hostDrivesTimer();
    int getEventFd() const;
    bool dispatchEvents();
    bool timerStep();
    // A wheel turn over the editor at the pointer's position, with the modifiers held.
    bool wheelAtPointer(float distance);

  private:
    std::unique_ptr<ZQ_AGG_ViewMan> viewMan;
    std::unique_ptr<ZQ_WindowsWindow> window;
    ZQ_View_Interface* bridge = nullptr;
    ZQ_WindowBackend* backend = nullptr;
    double scale = 1.0;
    bool dataFolderFound = false;
};
