#pragma once
// The AAX editor's bridge. The editor never holds the data model: records, values, texts and state
// come through the effect parameters' custom data and normalised values, with local copies of the
// parameter and module tables. The audio manager itself is reached only when the data model runs in
// this process.
#include "formats/common/ZQ_View_Interface.h"

#include <cstdint>
#include <vector>

class AAX_CEffectParameters;
class ZOF2_AudioMan;
class ZQ_AAX_EffectGUI_Win;
struct ZQ_ParameterInfo;

class ZQ_AAX_ViewInterface : public ZQ_View_Interface
{
  public:
    ZQ_AAX_ViewInterface(AAX_CEffectParameters* effectParameters, ZQ_AAX_EffectGUI_Win* editor,
                         uintptr_t parentWindow);
    ~ZQ_AAX_ViewInterface() override;

    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;
    int32_t getNumParameters(bool published) override;
    int32_t getNumAllParameters() override;
    void disconnect() override;
    void requestWindowSize(int32_t width, int32_t height) override;
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    ZQ_AudioMan* getAudioMan() override;
    void view_setParameter(int32_t index, const void* value) override;
    bool passParameterClickToHost(int32_t index, int32_t clickKind) override;
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void* getParameterValuePtr(int32_t index) override;
    void setParameterGesture(int32_t index, bool begin) override;
    void getProcessDescription(ProcessDescription* description) override;
    uintptr_t getWindowHandle() override { return parentWindow; }
    void nativePresetChanged() override {}
    void presentPresetChanged() override;
    std::vector<uint8_t> getStateInfo(const char* moduleDisplayName) override;
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* domainName, int32_t flag) override;
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }

    // Click kind that the host handles (passParameterClickToHost).
    static constexpr int32_t hostClickKind = 14;

  private:
    // The size of a custom-data block, or -1 with the error code in `error`.
    int64_t blockSize(uint32_t dataID, int32_t& error);
    bool fetchTables();
    void buildPublishedMap();
    void registerWithDataModel();
    // Tells the data model that the editor left and frees the tables.
    void release();
    bool isAutomatable(const ZQ_ParameterInfo& info) const;

    AAX_CEffectParameters* effectParameters;
    ZQ_AAX_EffectGUI_Win* editor;
    uintptr_t parentWindow;
    std::vector<ZQ_ParameterInfo> records;
    std::vector<int32_t> publishedMap;
    float valueSlot = 0.0f;
    std::vector<uint8_t> binaryBuffer;
    ZOF2_AudioMan* audioMan = nullptr;
    bool registered = false;
};
