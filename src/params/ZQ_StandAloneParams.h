#pragma once
// "StdAlne: StandAloneParams": the two parameters through which a stand-alone host shows and chooses
// the audio interface (its number and the comma-separated list of interface names).
#include "engine/ZQ_AudioObject.h"

class ZQ_StandAloneParams : public ZQ_AudioObject
{
  public:
    static constexpr int32_t listBytes = 2048;

    // The framework reads and writes integer parameters as int32, so the choice is kept as one.
    struct Block
    {
        int32_t interfaceIndex;
        char interfaceList[listBytes];
    };
    static_assert(sizeof(Block) == 4 + listBytes);

    ZQ_StandAloneParams(ZQ_AudioManServices* audioMan, void* source);

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    void* getParameterPointer(int32_t localIndex) override;
    void* getParameterData(int32_t localIndex) override;
    void initialize(ZQ_RenderContext* context) override;

    // The stand-alone host object; kept, never used here.
    void setSource(void* newSource) { source = newSource; }
    void* getSource() const { return source; }

  private:
    Block* block() const { return reinterpret_cast<Block*>(paramBlock); }

    void* source;
};
