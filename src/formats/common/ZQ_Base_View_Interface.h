#pragma once
// The editor bridge that answers the controls from its own copies of the engine's module and
// parameter records, taken when a view manager is attached, with the map from published to internal
// indices, and keeps the editor's "Presets" list in step with the engine's preset file. The format's
// subclass supplies the window, the host's edit gestures and the state loads.
#include "formats/common/ZQ_View_Interface.h"

class ZQ_Base_View_Interface : public ZQ_View_Interface
{
  public:
    ZQ_Base_View_Interface();
    ~ZQ_Base_View_Interface() override;

    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;
    int32_t getNumAllParameters() override { return numAllParameters; }
    int32_t getNumModules() override { return moduleCount; }
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override;

    void requestWindowSize(int32_t width, int32_t height) override = 0;
    // Null detaches: the view manager is forgotten, the copies stay until the next attach.
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    void view_setParameter(int32_t index, const void* value) override;
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void* getParameterValuePtr(int32_t index) override;
    void setParameterGesture(int32_t index, bool begin) override = 0;
    void getProcessDescription(ProcessDescription* description) override;
    void nativePresetChanged() override;
    void presentPresetChanged() override;
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }
    // A new name for the current preset from outside the editor.
    virtual void externSetPresetName(const char* name);

    // The longest preset-file text that is read.
    static constexpr size_t presetFileCapacity = 255;

  protected:
    // The current value: a binary parameter's data, else the value in the scratch, whole-numbered for
    // integer parameters when `rounded`.
    void* currentValuePtr(int32_t index, bool rounded);
    void setComplexValue(int32_t index, const ZQ_ParameterInfo& info, const void* value);
    // After a state load: every parameter's value to its controls, but meters and hidden, volatile and
    // internal parameters.
    void showLoadedValues();
    // The engine's preset file ("PCore" "PFile"), at most presetFileCapacity characters; false when
    // the engine has none.
    bool readPresetFile(char (&text)[presetFileCapacity + 1]);
    // Splits a preset-file text at its last dot that is not the first character into name (in place)
    // and extension ("" without such a dot); false for a text of 4 characters or fewer.
    static bool splitPresetFile(char* text, const char*& extension);

    int32_t numAllParameters = 0;
    ZQ_ParameterInfo* parameterInfos = nullptr;
    float valueScratch = 0.0f;
    bool ignorePresetNotification = false;

  private:
    void copyParameterInfos();
    void buildPublishedMap();
    void freeParameterCopies();

    const ZQ_ParameterInfo* modulationSelector = nullptr;
};
