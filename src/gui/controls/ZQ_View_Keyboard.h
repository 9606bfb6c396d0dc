#pragma once
// A horizontal piano keyboard of 61 keys, notes 36 to 96. A press plays a note by writing the note
// number and a velocity into two integer parameters ("InternalKey", "InternalVel"; velocity 0 is a note
// off); the note sounds until the next press. The timer shows what the plug-in reports: the last note
// ("KeyMeter") gets a thick edge and the held notes ("KeyPressed", one bit a note) their key graphics.
#include "gui/core/ZQ_ViewControl.h"

#include <array>
#include <cstdint>

class ZQ_View_Keyboard : public ZQ_ViewControl
{
  public:
    static constexpr int32_t portKeyMeter = 0;
    static constexpr int32_t portVelMeter = 1;
    static constexpr int32_t portInternalKey = 2;
    static constexpr int32_t portInternalVel = 3;
    static constexpr int32_t portKeyPressed = 4;
    // The successor's pitch-class set.
    static constexpr int32_t portQuantizeBits = 5;
    static constexpr int32_t lowestNote = 36;
    static constexpr int32_t pressedBytes = 16;

    // Graphic slots: background, value on top, an unused handle, the top C, then one a pitch class.
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicValue = 1;
    static constexpr int32_t graphicTopKey = 3;
    static constexpr int32_t graphicFirstKey = 4;

    ZQ_View_Keyboard(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    // Whatever the port: the last note sent.
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    // The wheel plays no part here; it does not pass on to the parent either.
    void mouseWheel(int32_t, int32_t) override {}
    void timer() override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void boundsChanged() override;

    virtual void layoutKeys();

    float getWhiteKeyWidth() const { return whiteKeyWidth; }
    float getBlackKeyWidth() const { return blackKeyWidth; }
    float getOctaveWidth() const { return octaveWidth; }
    float getBlackKeyHeight() const { return blackKeyHeight; }
    int32_t getWhiteKeyCount() const { return whiteKeyCount; }
    int32_t getBlackKeyCount() const { return blackKeyCount; }
    float getMeterNote() const { return meterNote; }
    // Whether the plug-in reports the note held (false outside 0..127).
    bool isPressed(int32_t note) const;

    // Pitch-class tables of the layout.
    static bool isBlackKey(int32_t pitchClass);
    // The white key's index in its octave (0..6), or the black key's (0..4).
    static int32_t indexInColour(int32_t pitchClass);
    static int32_t whiteKeyNote(int32_t whiteIndex);

  protected:
    struct Ports
    {
        int32_t count;
        const ZQ_PortDefinition* definitions;
        int32_t colourCount;
        const char (*colourNames)[32];
    };
    // For the successor: more ports and colours, same graphics.
    ZQ_View_Keyboard(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* typeName, const Ports& ports);
    // The keyboard's five note ports, then the successor's pitch-class set.
    static const ZQ_PortDefinition* notePortDefinitions();

    // The edit menu's title, common entries and "vertical"; the successor adds its own after them.
    void addEditMenuEntries(ZQ_Point point, bool asPopup);
    // A note sent by the keyboard that still sounds gets its note off.
    void releaseSoundingNote();
    void sendNote(float note, float velocity);

    const char* typeName;
    float meterNote = 60.0f;
    float meterVelocity = 64.0f;
    float internalKey = 0.0f;
    float internalVel = 0.0f;
    int32_t keyCount = 61;
    int32_t octaveCount = 0;
    int32_t whiteKeyCount = 0;
    int32_t blackKeyCount = 0;
    float whiteKeyWidth = 0.0f;
    float octaveWidth = 0.0f;
    float blackKeyWidth = 0.0f;
    std::array<float, 12> keyEdges{};
    float blackKeyHeight = 0.0f;
    std::array<uint8_t, pressedBytes> pressedKeys{};

  private:
    // The note under a press (relative point) and its velocity, louder the higher the press.
    void noteUnderPress(float px, float py, int32_t& note, float& velocity) const;
    // True when the polled meter differs from the shown one, which then takes it.
    bool pollMeter(int32_t port, float shown);
    bool pollPressedKeys();
    void drawKeyEdges(ZQ_Context* context);
    void drawHeldKeys(ZQ_Context* context);
};
