#pragma once
// The editor bridge of one CLAP instance. It keeps its own copies of the parameter and module records,
// sends the editor's edits and gestures of automatable parameters to the host through the plug-in's
// parameter ring, sets the others in the audio manager at once, asks the host to resize the editor,
// and handles state loads and preset changes that come from the editor.
#include "formats/common/ZQ_View_Interface.h"

class ZQ_CLAP_Plugin;

class ZQ_CLAP_View_Interface : public ZQ_View_Interface
{
  public:
    explicit ZQ_CLAP_View_Interface(ZQ_CLAP_Plugin& plugin);
    ~ZQ_CLAP_View_Interface() override;

    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;
    // The host decides; once it agrees the editor's window takes the size and the editor redraws.
    void requestWindowSize(int32_t width, int32_t height) override;
    // Null forgets the view manager and every control connection.
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void* getParameterValuePtr(int32_t index) override;
    void setParameterGesture(int32_t index, bool begin) override;
    void getProcessDescription(ProcessDescription* description) override;
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override;
    void presentPresetChanged() override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* moduleDisplayName, int32_t flag) override;
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }

    bool ignoresNextPresetNotification() const { return ignorePresetNotification; }

  private:
    void copyParameterInfos();
    void buildAutomatableTable();
    void freeCopies();

    ZQ_CLAP_Plugin& plugin;
    int32_t parameterCount = 0;
    ZQ_ParameterInfo* parameterInfos = nullptr;
    float scratchValue = 0.0f;
    bool ignorePresetNotification = false;
    const ZQ_ParameterInfo* modulationSelector = nullptr;
};
