#pragma once
// The effect side of the VST 2.4 record: owns the AEffect handed to the host, recovers itself from
// it in each C entry and routes the opcodes of the first interface version to virtual operations
// with harmless defaults. Nothing thrown leaves a C entry; a record that is not ours is answered 0.
#include "formats/vst2/abi/AEffect.h"

#include <type_traits>

class AEffEditor;

class AudioEffect
{
  public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    // Takes ownership and raises effFlagsHasEditor.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    // The accumulating call of older versions; replaces, as 2.4 hosts expect.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames)
    {
        processReplacing(inputs, outputs, sampleFrames);
    }
    virtual void setParameter(VstInt32, float) {}
    virtual float getParameter(VstInt32) { return 0.0f; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    // Texts go into a buffer of textCapacity bytes that the dispatcher copies, cut to the
    // interface's size, into the host's.
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32, char* text) { *text = 0; }
    virtual VstInt32 getChunk(void**, bool) { return 0; }
    virtual VstInt32 setChunk(void*, VstInt32, bool) { return 0; }

    // Host calls
    void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    virtual void setParameterAutomated(VstInt32 index, float value);
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    static constexpr size_t textCapacity = 256;
    // Bytes of the host's buffer for names, labels and displays, terminator included.
    static constexpr size_t hostTextSize = 64;

  protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // Runs `fill` on a scratch buffer and copies its text, cut to `size` bytes with the terminator,
    // into the host's buffer; answers what `fill` answers (0 for none).
    template <typename Fill> static VstIntPtr hostText(void* target, size_t size, Fill fill)
    {
        if (!target || size == 0) return 0;
        char text[textCapacity] = {};
        VstIntPtr result = 0;
        if constexpr (std::is_void_v<decltype(fill(text))>)
            fill(text);
        else
            result = VstIntPtr(fill(text));
        copyText(static_cast<char*>(target), size, text);
        return result;
    }
    static void copyText(char* target, size_t size, const char* text);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect{};
};
