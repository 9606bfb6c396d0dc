#pragma once
// The editor bridge of one CLAP instance, on the base bridge's copies of the engine's records. It
// sends the editor's edits and gestures of automatable parameters to the host through the plug-in's
// parameter ring, sets the others in the audio manager at once, asks the host to resize the editor,
// and handles state loads and preset changes that come from the editor.
#include "formats/common/ZQ_Base_View_Interface.h"

class ZQ_CLAP_Plugin;

class ZQ_CLAP_View_Interface : public ZQ_Base_View_Interface
{
  public:
    explicit ZQ_CLAP_View_Interface(ZQ_CLAP_Plugin& plugin);

    // The host decides; once it agrees the editor's window takes the size and the editor redraws.
    void requestWindowSize(int32_t width, int32_t height) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    void setParameterGesture(int32_t index, bool begin) override;
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* moduleDisplayName,
                      int32_t flag) override;

    bool ignoresNextPresetNotification() const { return ignorePresetNotification; }

  private:
    ZQ_CLAP_Plugin& plugin;
};
