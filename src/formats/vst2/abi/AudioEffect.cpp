#include "formats/vst2/abi/AudioEffect.h"

#include "formats/vst2/abi/AEffEditor.h"

#include <cstring>

namespace
{
AudioEffect* effectOf(AEffect* effect)
{
    if (!effect || effect->magic != kEffectMagic) return nullptr;
    return static_cast<AudioEffect*>(effect->object);
}

VstIntPtr dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                        float opt)
{
    AudioEffect* self = effectOf(effect);
    if (!self) return 0;
    try
    {
        return self->dispatcher(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        return 0;
    }
}

void processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (AudioEffect* self = effectOf(effect)) try
        {
            self->process(inputs, outputs, sampleFrames);
        }
        catch (...)
        {
        }
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (AudioEffect* self = effectOf(effect)) try
        {
            self->processReplacing(inputs, outputs, sampleFrames);
        }
        catch (...)
        {
        }
}

void setParameterEntry(AEffect* effect, VstInt32 index, float value)
{
    if (AudioEffect* self = effectOf(effect)) try
        {
            self->setParameter(index, value);
        }
        catch (...)
        {
        }
}

float getParameterEntry(AEffect* effect, VstInt32 index)
{
    AudioEffect* self = effectOf(effect);
    if (!self) return 0.0f;
    try
    {
        return self->getParameter(index);
    }
    catch (...)
    {
        return 0.0f;
    }
}
} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
}

AudioEffect::~AudioEffect()
{
    delete editor;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    delete editor;
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::copyText(char* target, size_t size, const char* text)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        // The host is done with the record: the effect goes with it.
        close();
        delete this;
        return 1;
    case effSetProgram:
        setProgram(VstInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
        {
            char name[textCapacity];
            copyText(name, sizeof name, static_cast<const char*>(ptr));
            setProgramName(name);
        }
        return 0;
    case effGetProgramName:
        return hostText(ptr, kVstMaxProgNameLen, [&](char* text) { getProgramName(text); });
    case effGetParamLabel:
        return hostText(ptr, hostTextSize, [&](char* text) { getParameterLabel(index, text); });
    case effGetParamDisplay:
        return hostText(ptr, hostTextSize, [&](char* text) { getParameterDisplay(index, text); });
    case effGetParamName:
        return hostText(ptr, hostTextSize, [&](char* text) { getParameterName(index, text); });
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(VstInt32(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        if (value < 0 || value > INT32_MAX) return 0;
        return setChunk(ptr, VstInt32(value), index != 0);
    default:
        return 0;
    }
}
