#pragma once
// The editor bridge of one VST 2.4 instance, on the base bridge's copies of the engine's records. It
// sets the editor's edits in the audio manager and sends those of automatable parameters to the host
// as automation between begin and end gestures, keeps the "Presets" list in step with the program
// name, loads states the editor asks for and exports the FXP image.
#include "formats/common/ZQ_Base_View_Interface.h"

class ZQ_VST_Editor;
class ZQ_VST_base;

class ZQ_VST_View_Interface : public ZQ_Base_View_Interface
{
  public:
    explicit ZQ_VST_View_Interface(ZQ_VST_Editor& editor);
    ~ZQ_VST_View_Interface() override;

    // The parameter records handed out are the audio manager's own, not the copies.
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;

    void requestWindowSize(int32_t width, int32_t height) override;
    // Null forgets the view manager and every control connection.
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    void setParameterGesture(int32_t index, bool begin) override;
    uintptr_t getWindowHandle() override { return getEditorWindowHandle(); }
    // The preset browser made a preset current: the controls read every value again and the
    // program takes the list's name.
    void nativePresetChanged() override;
    // Posts the preset named by "PFile" to the "Presets" list, which takes it on its own timer.
    void presentPresetChanged() override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* listName, int32_t flag) override;

    // The host renamed the program: the "Presets" list shows the name.
    void externSetPresetName(const char* name) override;
    uintptr_t getEditorWindowHandle();
    static constexpr size_t staticRecordSize = 256;
    // staticRecordSize bytes shared by every VST 2 editor of the process; zero at start.
    static void* getStaticRecord();

  private:
    ZQ_VST_base& adapter() const;
    void announcePresetFolder();

    ZQ_VST_Editor& editor;
    bool attached = false;
};
