#pragma once
// The editor of a VST 2.4 effect: the effect's dispatcher hands it the effEdit* opcodes. This base
// keeps the effect and the host's parent window; a product editor overrides what it draws.
#include "formats/vst2/abi/VstKeys.h"
#include "formats/vst2/abi/VstStructs.h"

class AudioEffect;

class AEffEditor
{
  public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // The editor's size; the rectangle stays the editor's.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // `parent`: the host's window (an X11 window id on Linux).
    virtual bool open(void* parent)
    {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(VstInt32) { return false; }

    AudioEffect* getEffect() const { return effect; }

  protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
