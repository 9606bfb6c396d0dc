#pragma once
// The editor a VST 2.4 host opens in its window. While open it owns the editor bridge and the editor
// session on it; it sizes the editor with the host and passes keys on. The host's idle call is the
// editor's run loop: the window system's events, the values the engine changed on other threads, and
// the main-thread timers by the time that has passed.
#include "formats/editor/ZQ_EditorSession.h"
#include "formats/vst2/abi/AEffEditor.h"

#include <cstdint>
#include <memory>

class ZQ_AGG_ViewMan;
class ZQ_VST_View_Interface;
class ZQ_VST_base;
class ZQ_WindowsWindow;

class ZQ_VST_Editor : public AEffEditor
{
  public:
    // `rect` is the given editor rectangle until the editor opens with its real size.
    ZQ_VST_Editor(AudioEffect* effect, const ERect& rect);
    ~ZQ_VST_Editor() override;

    bool getRect(ERect** rect) override;
    // `parent`: the host's X11 window id. False, and nothing made, for none or a window the window
    // system does not know.
    bool open(void* parent) override;
    void close() override;
    bool isOpen() override { return isOpenFlag; }
    void idle() override;
    // True when the editor took the key.
    bool onKeyDown(VstKeyCode& key) override;
    bool onWheel(float distance) override;

    ZQ_VST_base* getAdapter() const;
    // The editor's new size: the host resizes its frame when it can, else the window walks up the
    // host's windows itself.
    void resize(float width, float height);
    bool handleKeyEvent(int32_t code);
    // One step of the view manager's timer, for a host that drives it.
    void timer();
    // Everything is drawn again.
    void redraw();
    // A click at (x, y) of the window; true when the editor took it.
    bool mouseDown(int32_t x, int32_t y);
    ZQ_VST_View_Interface* getViewInterface() const { return viewInterface.get(); }
    ZQ_AGG_ViewMan* getViewMan() const { return editor.getEditor(); }
    ZQ_WindowsWindow* getWindow() const { return editor.getWindow(); }
    uintptr_t getWindowHandle() const;

    // The framework's key code of a VST key: 0 for a key the editor leaves to the host.
    static int32_t frameworkKeyCode(const VstKeyCode& key);

  private:
    bool build(uintptr_t parent);
    void takePresetName();
    // What the engine changed outside the main thread, shown by the controls.
    void showEngineChanges();
    void destroyParts();

    ERect rect;
    bool isOpenFlag = false;
    std::unique_ptr<ZQ_VST_View_Interface> viewInterface;
    ZQ_EditorSession editor;
};
