#pragma once
// The editor bridge of one VST 2.4 instance. It keeps copies of the parameter and module records,
// sets the editor's edits in the audio manager and sends those of automatable parameters to the host
// as automation between begin and end gestures, keeps the "Presets" list in step with the program
// name, loads states the editor asks for and exports the FXP image.
#include "formats/common/ZQ_View_Interface.h"

class ZQ_VST_Editor;
class ZQ_VST_base;

class ZQ_VST_View_Interface : public ZQ_View_Interface
{
  public:
    explicit ZQ_VST_View_Interface(ZQ_VST_Editor& editor);
    ~ZQ_VST_View_Interface() override;

    // ZQ_IParameterProvider: the parameter records handed out are the audio manager's own.
    int32_t getNumAllParameters() override { return numAllParameters; }

    void requestWindowSize(int32_t width, int32_t height) override;
    // Null forgets the view manager and every control connection.
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void* getParameterValuePtr(int32_t index) override;
    void setParameterGesture(int32_t index, bool begin) override;
    void getProcessDescription(ProcessDescription* description) override;
    uintptr_t getWindowHandle() override { return getEditorWindowHandle(); }
    // The preset browser made a preset current: the controls read every value again and the
    // program takes the list's name.
    void nativePresetChanged() override;
    // Posts the preset named by "PFile" to the "Presets" list, which takes it on its own timer.
    void presentPresetChanged() override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* listName, int32_t flag) override;
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }

    // The host renamed the program: the "Presets" list shows the name.
    void externSetPresetName(const char* name);
    uintptr_t getEditorWindowHandle();

  private:
    ZQ_VST_base& adapter() const;
    void copyParameterInfos();
    void buildPublishedMap();
    void freeCopies();
    void announcePresetFolder();

    ZQ_VST_Editor& editor;
    int32_t numAllParameters = 0;
    ZQ_ParameterInfo* parameterTable = nullptr;
    const ZQ_ParameterInfo* modulationSelector = nullptr;
    float valueScratch = 0.0f;
    bool attached = false;
};
