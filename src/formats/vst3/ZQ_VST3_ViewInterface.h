#pragma once
// The editor of one VST 3 instance: the host's view, embedded in an X11 window of the host, and the
// editor bridge of the framework. It passes the editor's edits to the engine and, for automatable
// parameters, to the host with begin and end gestures; it takes its 25 ms timer and the window
// system's descriptor from the host's run loop, on which it also brings what the audio thread
// changed to the controls.
#include "formats/common/ZQ_Base_View_Interface.h"
#include "formats/editor/ZQ_EditorSession.h"
#include "formats/vst3/abi/Vst3View.h"

#include <atomic>
#include <memory>

class ZQ_AGG_ViewMan;
class ZQ_VST3_Processor;
class ZQ_WindowsWindow;

class ZQ_VST3_ViewInterface final : public vst3::IPlugView,
                                    public vst3::IPlugViewContentScaleSupport,
                                    public vst3::Linux::ITimerHandler,
                                    public vst3::Linux::IEventHandler,
                                    public ZQ_Base_View_Interface
{
  public:
    // One reference, the creator's.
    explicit ZQ_VST3_ViewInterface(ZQ_VST3_Processor& adapter);
    ~ZQ_VST3_ViewInterface() override;

    // FUnknown
    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // IPlugView
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    // `parent` is the X11 window id of the host's window.
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultOk; }
    vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultOk; }
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override { return vst3::kResultFalse; }
    vst3::tresult checkSizeConstraint(vst3::ViewRect*) override { return vst3::kResultOk; }
    void setWindowSize(int32_t width, int32_t height);

    // IPlugViewContentScaleSupport: the editor's scale, before or after attached; kResultFalse for one
    // the editor does not take.
    vst3::tresult setContentScaleFactor(ScaleFactor factor) override;

    // The host's run loop: the editor's timer step and the window system's events.
    void onTimer() override;
    void onFDIsSet(vst3::Linux::FileDescriptor fd) override;

    // The editor bridge
    void requestWindowSize(int32_t width, int32_t height) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    void extern_setParameter(int32_t index, const void* value, bool published) override;
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void* getParameterValuePtr(int32_t index) override;
    void setParameterGesture(int32_t index, bool begin) override;
    uintptr_t getWindowHandle() override;
    void nativePresetChanged() override;
    // Main thread only: the adapter posts the audio thread's preset changes to the timer step.
    void presentPresetChanged() override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* moduleDisplayName,
                      int32_t flag) override;

    bool isAttached() const { return attachedToHost; }
    ZQ_AGG_ViewMan* getBoundViewMan() const { return editor.getEditor(); }
    ZQ_WindowsWindow* getWindow() const { return editor.getWindow(); }
    float getContentScale() const { return contentScale; }

    // The view manager's key character of a host key code, and its modifier word (Shift 1, Control 4,
    // Alt 8) of the host's modifiers.
    static int32_t keyCharacter(vst3::int16 keyCode);
    static int32_t modifierWord(vst3::int16 modifiers);

  private:
    // The host's answer to resizeView comes back as onSize; the window follows at once.
    void askHostForSize(int32_t width, int32_t height);
    void connectRunLoop();
    void disconnectRunLoop();
    // The X server ended under the editor.
    void windowSystemGone();

    std::atomic<uint32_t> referenceCount{1};
    ZQ_VST3_Processor& adapter;
    vst3::IPlugFrame* plugFrame = nullptr;
    float boundsX = 0.0f;
    float boundsY = 0.0f;
    float boundsWidth = float(ZQ_EditorSession::defaultWidth);
    float boundsHeight = float(ZQ_EditorSession::defaultHeight);
    bool attachedToHost = false;
    // While attached runs, a size the editor asks for is the size the window is made with.
    bool opening = false;
    float contentScale = 1.0f;
    ZQ_EditorSession editor;
    vst3::Linux::IRunLoop* runLoop = nullptr;
    bool timerRegistered = false;
    bool handlerRegistered = false;
};
