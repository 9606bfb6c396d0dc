#pragma once
// The graphic piano keyboard. It speaks the keyboard's note protocol, but its keys are laid out from
// its key graphics, it plays while the mouse glides over the keys, can end the note on release
// ("NoteOffOnMouseUp"), dims held keys by their velocity, and edits a set of pitch classes
// ("QuantizeBits", bit k = pitch class k) with one square a class below the first octave and a menu of
// scales.
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/controls/ZQ_View_Keyboard.h"

#include <array>
#include <cstdint>

// A scale of the squares' menu: its steps as "H" (a semitone) and "W" (a whole tone) with a digit
// multiplying the next step, separated by anything else.
struct KeyboardScale
{
    char name[32];
    char pattern[32];
};

class ZQ_View_KeyboardV2 : public ZQ_View_Keyboard
{
  public:
    static constexpr int32_t numScales = 15;
    static constexpr int32_t clearCommand = 100;
    static constexpr int32_t initialQuantizeBits = 4085;

    ZQ_View_KeyboardV2(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static const KeyboardScale& getScale(int32_t row);

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void drawLockIndicator(ZQ_Context* context, const ZQ_Rect& area) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    // Every line lays the keys out again.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;
    void layoutKeys() override;

    // The note under a point and the velocity of a press at py (relative to the control), 1 to 127.
    int32_t noteAt(ZQ_Point point) const;
    float velocityAt(int32_t note, float py) const;
    // Marks the scale's steps from the selected root and sends the set.
    void applyScale(const KeyboardScale& scale);

    int32_t getQuantizeBits() const { return quantizeBits; }
    bool isQuantizeEnabled() const { return quantizeEnabled; }
    int32_t getControlMode() const { return controlMode; }
    int32_t getDisplayedKeys() const { return displayedKeys; }
    float getKeyScale() const { return keyScale; }
    int32_t getSelectedRoot() const { return selectedRoot; }
    // Set while the first octave is drawn; empty before.
    const ZQ_Rect& getRootSquare(int32_t pitchClass) const { return rootSquares[size_t(pitchClass % 12)]; }
    float getKeyEdge(int32_t pitchClass) const { return keyEdges[size_t(pitchClass % 12)]; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // The separation line is written for a height inside the keys.
    bool separationShown() const;
    bool hasKeyGeometry() const { return whiteKeyWidth > 0.0f; }
    bool isShownHeld(int32_t note) const;
    float opacityOf(int32_t note) const;
    // The pitch class of the square under the point, or -1.
    int32_t rootSquareAt(ZQ_Point point) const;
    bool showScaleMenu(ZQ_Point point);
    void sendQuantizeBits(int32_t bits);
    void playGlidedNote(int32_t note, float velocity);
    void drawKeys(ZQ_Context* context);
    void drawRootDot(ZQ_Context* context, int32_t pitchClass, const float rgba[4]);

    std::array<uint8_t, pressedBytes> allKeysBitmap;
    float keyScale = 1.0f;
    int32_t displayedKeys = 61;
    int32_t whiteKeysShown = 0;
    // Centres of the black keys in the octave.
    float cs_pos_norm = 0.13f;
    float ds_pos_norm = 0.3f;
    float fs_pos_norm = 0.55f;
    float gs_pos_norm = 0.71f;
    float as_pos_norm = 0.87f;
    int32_t controlMode = 1;
    std::array<float, 128> noteAlpha{};
    float velocityEffectOnAlpha = 0.0f;
    float RelHeightSeparation = 0.0f;
    int32_t quantizeBits = initialQuantizeBits;
    bool quantizeEnabled = false;
    std::array<ZQ_Rect, 12> rootSquares{};
    int32_t selectedRoot = -1;
};
