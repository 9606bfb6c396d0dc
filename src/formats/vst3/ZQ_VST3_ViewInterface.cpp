#include "formats/vst3/ZQ_VST3_ViewInterface.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst3/ZQ_VST3_Processor.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_ModifierKeys.h"
#include "platform/ZQ_Timer.h"

#include <cmath>
#include <cstring>

namespace
{
float valueAt(const void* value)
{
    float number;
    std::memcpy(&number, value, sizeof number);
    return number;
}

// The host's character codes start at VKEY_FIRST_ASCII for the digit zero.
constexpr int32_t asciiOffset = vst3::VKEY_FIRST_ASCII - 0x30;
} // namespace

ZQ_VST3_ViewInterface::ZQ_VST3_ViewInterface(ZQ_VST3_Processor& adapter) : adapter(adapter) {}

ZQ_VST3_ViewInterface::~ZQ_VST3_ViewInterface()
{
    removed();
    if (plugFrame) plugFrame->release();
}

// ---------------------------------------------------------------------------------------------
// FUnknown

vst3::tresult ZQ_VST3_ViewInterface::queryInterface(const vst3::TUID iid, void** object)
{
    if (!object) return vst3::kInvalidArgument;
    void* found = nullptr;
    if (vst3::FUnknown::iid.equals(iid) || vst3::IPlugView::iid.equals(iid))
        found = static_cast<vst3::IPlugView*>(this);
    else if (vst3::IPlugViewContentScaleSupport::iid.equals(iid))
        found = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
    else if (vst3::Linux::ITimerHandler::iid.equals(iid))
        found = static_cast<vst3::Linux::ITimerHandler*>(this);
    else if (vst3::Linux::IEventHandler::iid.equals(iid))
        found = static_cast<vst3::Linux::IEventHandler*>(this);
    *object = found;
    if (!found) return vst3::kNoInterface;
    addRef();
    return vst3::kResultOk;
}

vst3::uint32 ZQ_VST3_ViewInterface::addRef()
{
    return ++referenceCount;
}

vst3::uint32 ZQ_VST3_ViewInterface::release()
{
    const uint32_t left = --referenceCount;
    if (left == 0) delete this;
    return left;
}

// ---------------------------------------------------------------------------------------------
// Attaching and removing

vst3::tresult ZQ_VST3_ViewInterface::isPlatformTypeSupported(vst3::FIDString type)
{
    return type && std::strcmp(type, vst3::kPlatformTypeX11EmbedWindowID) == 0 ? vst3::kResultTrue
                                                                               : vst3::kResultFalse;
}

vst3::tresult ZQ_VST3_ViewInterface::attached(void* parent, vst3::FIDString type)
{
    // Any other window system's parent is no X11 window id.
    if (isPlatformTypeSupported(type) != vst3::kResultTrue) return vst3::kResultFalse;
    ZQ_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return vst3::kResultFalse;
    // A second parent replaces the whole editor.
    if (attachedToHost) removed();
    attachedToHost = true;
    opening = true;
    const ProcessDescription description = *audioMan->getInstanceInfo();
    // Whatever the audio thread changed so far, the new editor reads anyway.
    adapter.clearEditorChanges();
    if (!editor.open(*this, description, reinterpret_cast<uintptr_t>(parent)))
    {
        removed();
        return vst3::kResultFalse;
    }
    boundsX = boundsY = 0.0f;
    int32_t width = 0, height = 0;
    editor.getWindowSize(width, height);
    boundsWidth = float(width);
    boundsHeight = float(height);
    connectRunLoop();
    presentPresetChanged();
    viewMan->announcePresetFolder();
    opening = false;
    if (plugFrame) askHostForSize(int32_t(boundsWidth), int32_t(boundsHeight));
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_ViewInterface::removed()
{
    ZQ_STD::logPrintf("ZQ_VST3_ViewInterface::removed (win)");
    attachedToHost = false;
    opening = false;
    // The host stops calling before the window and the connection behind the descriptor go.
    disconnectRunLoop();
    editor.close();
    return vst3::kResultOk;
}

void ZQ_VST3_ViewInterface::connectRunLoop()
{
    void* found = nullptr;
    if (!plugFrame ||
        plugFrame->queryInterface(vst3::Linux::IRunLoop::iid.data(), &found) != vst3::kResultOk || !found)
    {
        ZQ_STD::logPrintf("ZQ_VST3_ViewInterface: the host offers no run loop, the editor has no timer");
        return;
    }
    runLoop = static_cast<vst3::Linux::IRunLoop*>(found);
    timerRegistered = runLoop->registerTimer(static_cast<vst3::Linux::ITimerHandler*>(this),
                                             ZQ_WindowsWindow::timerIntervalMs) == vst3::kResultOk;
    // The host's loop drives the window's timer now.
    if (timerRegistered) editor.hostDrivesTimer();
    if (const int fd = editor.getEventFd(); fd >= 0)
        handlerRegistered = runLoop->registerEventHandler(static_cast<vst3::Linux::IEventHandler*>(this),
                                                          fd) == vst3::kResultOk;
}

void ZQ_VST3_ViewInterface::disconnectRunLoop()
{
    if (!runLoop) return;
    if (timerRegistered) runLoop->unregisterTimer(static_cast<vst3::Linux::ITimerHandler*>(this));
    if (handlerRegistered) runLoop->unregisterEventHandler(static_cast<vst3::Linux::IEventHandler*>(this));
    timerRegistered = handlerRegistered = false;
    runLoop->release();
    runLoop = nullptr;
}

void ZQ_VST3_ViewInterface::onTimer()
{
    if (!attachedToHost) return;
    adapter.deliverEditorChanges();
    if (!editor.timerStep())
    {
        windowSystemGone();
        return;
    }
    // The audio manager's idle timer, which tells the host of a new latency, runs on the host's loop.
    ZQ_Timer::advanceToNow();
}

void ZQ_VST3_ViewInterface::onFDIsSet(vst3::Linux::FileDescriptor)
{
    if (attachedToHost && !editor.dispatchEvents()) windowSystemGone();
}

void ZQ_VST3_ViewInterface::windowSystemGone()
{
    // The host's run loop stops waking for a descriptor that stays readable; removed() closes the rest.
    ZQ_STD::logPrintf("ZQ_VST3_ViewInterface: the window system has gone");
    disconnectRunLoop();
}

// ---------------------------------------------------------------------------------------------
// Size, frame and scale

vst3::tresult ZQ_VST3_ViewInterface::getSize(vst3::ViewRect* size)
{
    if (!size) return vst3::kInvalidArgument;
    size->left = int32_t(boundsX);
    size->top = int32_t(boundsY);
    size->right = int32_t(boundsX + boundsWidth);
    size->bottom = int32_t(boundsY + boundsHeight);
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_ViewInterface::onSize(vst3::ViewRect* newSize)
{
    if (!newSize) return vst3::kInvalidArgument;
    boundsX = float(newSize->left);
    boundsY = float(newSize->top);
    boundsWidth = float(newSize->getWidth());
    boundsHeight = float(newSize->getHeight());
    setWindowSize(newSize->getWidth(), newSize->getHeight());
    return vst3::kResultOk;
}

void ZQ_VST3_ViewInterface::setWindowSize(int32_t width, int32_t height)
{
    editor.resizeWindow(width, height);
}

vst3::tresult ZQ_VST3_ViewInterface::setFrame(vst3::IPlugFrame* frame)
{
    if (frame == plugFrame) return vst3::kResultOk;
    // The run loop belongs to the frame.
    disconnectRunLoop();
    if (plugFrame) plugFrame->release();
    plugFrame = frame;
    if (plugFrame) plugFrame->addRef();
    if (attachedToHost) connectRunLoop();
    return vst3::kResultOk;
}

vst3::tresult ZQ_VST3_ViewInterface::setContentScaleFactor(ScaleFactor factor)
{
    if (!editor.setScale(factor)) return vst3::kResultFalse;
    if (!editor.isOpen())
    {
        // Not open yet: the size the host asks for next is the scaled one.
        boundsWidth = std::floor(boundsWidth / contentScale * factor);
        boundsHeight = std::floor(boundsHeight / contentScale * factor);
    }
    contentScale = factor;
    return vst3::kResultTrue;
}

void ZQ_VST3_ViewInterface::requestWindowSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    if (opening)
    {
        boundsWidth = float(width);
        boundsHeight = float(height);
        return;
    }
    askHostForSize(width, height);
}

void ZQ_VST3_ViewInterface::askHostForSize(int32_t width, int32_t height)
{
    if (plugFrame)
    {
        vst3::ViewRect rect{0, 0, width, height};
        plugFrame->resizeView(this, &rect);
    }
    if (!editor.getWindow()) return;
    editor.resizeWindow(width, height);
    // The window has the size now, whether or not the host answers with onSize.
    boundsWidth = float(width);
    boundsHeight = float(height);
}

uintptr_t ZQ_VST3_ViewInterface::getWindowHandle()
{
    return editor.getWindowHandle();
}

// ---------------------------------------------------------------------------------------------
// Keys

int32_t ZQ_VST3_ViewInterface::keyCharacter(vst3::int16 keyCode)
{
    if (keyCode >= vst3::VKEY_FIRST_ASCII) return keyCode - asciiOffset;
    switch (keyCode)
    {
    case vst3::KEY_SPACE:
        return ' ';
    case vst3::KEY_RETURN:
        return 13;
    case vst3::KEY_ESCAPE:
        return 27;
    case vst3::KEY_LEFT:
        return 28;
    case vst3::KEY_RIGHT:
        return 29;
    case vst3::KEY_UP:
        return 30;
    case vst3::KEY_DOWN:
        return 31;
    case vst3::KEY_F1:
        return 'g';
    case vst3::KEY_F2:
        return 'c';
    case vst3::KEY_F3:
        return 's';
    case vst3::KEY_F4:
        return 'i';
    case vst3::KEY_F5:
        return 'h';
    default:
        return 0;
    }
}

int32_t ZQ_VST3_ViewInterface::modifierWord(vst3::int16 modifiers)
{
    int32_t word = 0;
    if (modifiers & vst3::kShiftKey) word |= modifierShift;
    if (modifiers & vst3::kCommandKey) word |= modifierControl;
    if (modifiers & vst3::kAlternateKey) word |= modifierAlt;
    return word;
}

vst3::tresult ZQ_VST3_ViewInterface::onKeyDown(vst3::char16, vst3::int16 keyCode, vst3::int16 modifiers)
{
    if (!viewMan) return vst3::kResultFalse;
    return viewMan->handleKeyEvent(keyCharacter(keyCode), modifierWord(modifiers)) ? vst3::kResultTrue
                                                                                   : vst3::kResultFalse;
}

// ---------------------------------------------------------------------------------------------
// The editor bridge

ZQ_AudioMan* ZQ_VST3_ViewInterface::getAudioMan()
{
    return adapter.getAudioMan();
}

void ZQ_VST3_ViewInterface::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || !value) return;
    if (info->kind() == ZQ_PARAM_BINARY)
        setComplexValue(index, *info, value);
    else
    {
        const float number = valueAt(value);
        getAudioMan()->setParameterValue(index, number, false);
        if (vst3::IComponentHandler* handler = adapter.getComponentHandler();
            handler && (info->flags & ZQ_PF_AUTOMATABLE))
            handler->performEdit(vst3::ParamID(info->publishedIndex),
                                 double(normalizeParamValue(info, number)));
        touchPageParameter(index, value);
    }
    ZQ_View_Interface::view_setParameter(index, value);
}

void ZQ_VST3_ViewInterface::setParameterGesture(int32_t index, bool begin)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    vst3::IComponentHandler* handler = adapter.getComponentHandler();
    if (!info || !handler || !(info->flags & ZQ_PF_AUTOMATABLE)) return;
    const auto id = vst3::ParamID(info->publishedIndex);
    if (begin)
        handler->beginEdit(id);
    else
        handler->endEdit(id);
}

void ZQ_VST3_ViewInterface::extern_setParameter(int32_t index, const void* value, bool published)
{
    if (!attachedToHost) return;
    ZQ_View_Interface::extern_setParameter(index, value, published);
}

void* ZQ_VST3_ViewInterface::getParameterValuePtr(int32_t index)
{
    return currentValuePtr(index, true);
}

void ZQ_VST3_ViewInterface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    valueNameText(index, value, buffer, size, true);
}

void ZQ_VST3_ViewInterface::nativePresetChanged()
{
    ZQ_STD::logPrintf("ZQ_VST3_ViewInterface::nativePresetChanged");
    presentPresetChanged();
}

void ZQ_VST3_ViewInterface::presentPresetChanged()
{
    ZQ_IPresetList* presets = findPresetList("Presets");
    char text[presetFileCapacity + 1];
    if (!presets || !readPresetFile(text)) return;
    const char* extension = "";
    if (!splitPresetFile(text, extension)) return;
    ZQ_STD::logPrintf("ZQ_VST3_ViewInterface::presentPresetChanged %s %s", text, extension);
    presets->postCurrentPreset(text, extension);
}

bool ZQ_VST3_ViewInterface::setStateInfo(const uint8_t* bytes, size_t size, const char* moduleDisplayName,
                                         int32_t)
{
    ZQ_STD::logPrintf("ZQ_VST3_ViewInterface::setStateInfo called! inModuleName %s",
                      moduleDisplayName ? moduleDisplayName : "");
    ZQ_AudioMan* audioMan = getAudioMan();
    const ZQ_IPresetList* list = findPresetList(moduleDisplayName);
    ignorePresetNotification = true;
    const int32_t selectModule = findCoreParameterIndex("SelMod");
    const bool modulePreset =
        list && list->getKind() == PresetListModule && moduleCount > 0 && selectModule >= 0;
    if (modulePreset)
        if (const ZQ_ModuleInfo* module = findModuleByDisplayName(moduleDisplayName))
            audioMan->setParameterValue(selectModule, float(module->moduleID), false);
    audioMan->setStateInfo(reinterpret_cast<const char*>(bytes), int32_t(size), 0);
    if (modulePreset) audioMan->setParameterValue(selectModule, 0.0f, false);

    showLoadedValues();
    return true;
}
