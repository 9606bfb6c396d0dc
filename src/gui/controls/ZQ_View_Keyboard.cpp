/*
 * Turns presses into notes and paints what the plug-in reports. layoutKeys derives key counts,
 * widths and edges from the bounds; hit testing and drawing both read them, so it has to run again
 * whenever the bounds or keyCount change. A press goes from mouseDown through noteUnderPress to
 * sendNote, which writes two parameters. In the other direction timer polls the meters and the
 * held-key bits and asks for a redraw only on a difference. The two paths meet in pressedKeys:
 * timer fills it, and mouseDown reads it to decide whether a press starts or ends a note.
 */
#include "gui/controls/ZQ_View_Keyboard.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr char keyboardKeyboardType[] = "Keyboard";
constexpr int32_t keyboardMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t keyboardIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t bitmapTypes[] = {ZQ_PARAM_LEVELS};
// Port ids double as indices into ports and into the field list of setParameterValue, so the order
// here has to match the constants. The plain keyboard registers the first five rows only.
constexpr ZQ_PortDefinition keyboardPorts[] = {
    {ZQ_View_Keyboard::portKeyMeter, "KeyMeter", 1, keyboardMeterTypes},
    {ZQ_View_Keyboard::portVelMeter, "VelMeter", 1, keyboardMeterTypes},
    {ZQ_View_Keyboard::portInternalKey, "InternalKey", 1, keyboardIntegerTypes},
    {ZQ_View_Keyboard::portInternalVel, "InternalVel", 1, keyboardIntegerTypes},
    {ZQ_View_Keyboard::portKeyPressed, "KeyPressed", 1, bitmapTypes},
    {ZQ_View_Keyboard::portQuantizeBits, "QuantizeBits", 1, keyboardIntegerTypes},
};
constexpr char keyboardColours[3][32] = {"Background", "Border", "Value"};
// The position is the graphic slot. From slot 4 on the keys follow the pitch classes from C to B,
// which lets drawHeldKeys add note % 12 to graphicFirstKey.
constexpr char keyboardGraphics[16][32] = {"KeyboardBackground",
                                       "KeyboardValue",
                                       "KeyboardHandle",
                                       "key_wp",
                                       "key_cp",
                                       "key_csp",
                                       "key_dp",
                                       "key_dsp",
                                       "key_ep",
                                       "key_fp",
                                       "key_fsp",
                                       "key_gp",
                                       "key_gsp",
                                       "key_ap",
                                       "key_asp",
                                       "key_hp"};
enum ColourSlot
{
    colourBackground = 0,
    colourBorder = 1,
};
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t keyboardMenuVertical = 1;
constexpr int32_t keyboardFirstOctave = ZQ_View_Keyboard::lowestNote / 12;

// Keys of a partial octave by its remaining semitones.
constexpr int32_t whiteKeysOfRemainder[13] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
// For every remainder the white and black entries add up to the remainder itself: 8 semitones are
// 5 white and 3 black keys.
constexpr int32_t blackKeysOfRemainder[13] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5};
constexpr int32_t whiteNotes[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr bool blackFlags[12] = {false, true,  false, true,  false, false,
                                 true,  false, true,  false, true,  false};
// Position of a pitch class among the keys of its own colour: F (5) is white key 3, F sharp (6) is
// black key 2.
constexpr int32_t colourIndices[12] = {0, 0, 1, 1, 2, 3, 2, 4, 3, 5, 4, 6};
// Black keys of an octave: their notes and left edges in percent of the octave.
constexpr int32_t blackNotes[5] = {1, 3, 6, 8, 10};
constexpr float blackKeyPercent[5] = {9.285714f, 25.0f, 51.42857f, 67.14286f, 82.14286f};
constexpr float blackKeyWidthFactor = 0.0785714f;
constexpr float keyboardBlackZone = 0.65f;
// The entry of keyEdges that holds each black key's left edge.
constexpr int32_t blackLeftEdge[5] = {1, 3, 6, 8, 10};

ZQ_View_Interface* keyboardBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}
} // namespace

ZQ_View_Keyboard::ZQ_View_Keyboard(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_Keyboard(viewMan, bounds, keyboardKeyboardType,
                       {portKeyPressed + 1, keyboardPorts, 3, keyboardColours})
{
    // Set here and not in the shared constructor, because create builds a plain ZQ_View_Keyboard
    // and would be the wrong factory for a derived type.
    factory = &create;
    layoutKeys();
}

// Runs no layoutKeys itself, so a derived class has to lay out its keys in its own constructor.
// The pointer typeName is kept, not the text, and must stay valid as long as the control.
ZQ_View_Keyboard::ZQ_View_Keyboard(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* typeName,
                                   const Ports& definitions)
    : ZQ_ViewControl(viewMan, bounds), typeName(typeName)
{
    nameAfterType(*this, typeName);
    setupControl(0, definitions.count, definitions.definitions, 0, nullptr, definitions.colourCount,
                 definitions.colourNames, 16, keyboardGraphics, true);
}

const ZQ_PortDefinition* ZQ_View_Keyboard::notePortDefinitions()
{
    return keyboardPorts;
}

ZQ_ViewControl* ZQ_View_Keyboard::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Keyboard(viewMan, bounds);
}

const char* ZQ_View_Keyboard::getControlType() const
{
    return typeName;
}

bool ZQ_View_Keyboard::isBlackKey(int32_t pitchClass)
{
    // The remainder of a negative number is negative in C++; adding 12 and reducing again maps -1
    // to 11 instead of reading before the table.
    return blackFlags[((pitchClass % 12) + 12) % 12];
}

int32_t ZQ_View_Keyboard::indexInColour(int32_t pitchClass)
{
    return colourIndices[((pitchClass % 12) + 12) % 12];
}

int32_t ZQ_View_Keyboard::whiteKeyNote(int32_t whiteIndex)
{
    // The clamp matters at the right edge of an octave, where the division in noteUnderPress can
    // give 7; that still counts as B.
    return whiteNotes[std::clamp(whiteIndex, 0, 6)];
}

bool ZQ_View_Keyboard::isPressed(int32_t note) const
{
    // Lowest bit first: note 60 is bit 4 of byte 7. The range test comes first, so a note outside
    // the set never indexes the array.
    return note >= 0 && note < 8 * pressedBytes && (pressedKeys[size_t(note / 8)] >> (note % 8) & 1) != 0;
}

const void* ZQ_View_Keyboard::getParameterValuePtr(int32_t)
{
    return &internalKey;
}

void ZQ_View_Keyboard::setParameterValue(int32_t port, const void* value)
{
    if (!value) return;
    // Indexed by port, 0 to 3. Higher ports have no float field here and reach only the base
    // class; the key bits are stored by pollPressedKeys.
    float* const fields[] = {&meterNote, &meterVelocity, &internalKey, &internalVel};
    if (port >= 0 && port < int32_t(std::size(fields))) *fields[port] = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
}

// ---------------------------------------------------------------------------------------------
// Layout

void ZQ_View_Keyboard::boundsChanged()
{
    layoutKeys();
}

void ZQ_View_Keyboard::layoutKeys()
{
    // With 61 keys the loop takes five octaves and leaves 1 key, giving 35 + 1 = 36 white and 25
    // black keys; the odd one is the top C.
    octaveCount = whiteKeyCount = blackKeyCount = 0;
    int32_t remaining = keyCount;
    for (int32_t i = 0; remaining > 11 && i < 12; ++i)
    {
        ++octaveCount;
        whiteKeyCount += 7;
        blackKeyCount += 5;
        remaining -= 12;
    }
    remaining = std::clamp(remaining, 0, 12);
    whiteKeyCount += whiteKeysOfRemainder[remaining];
    blackKeyCount += blackKeysOfRemainder[remaining];

    const ZQ_Rect& b = getBounds();
    whiteKeyWidth = whiteKeyCount > 0 ? b.w / float(whiteKeyCount) : 0.0f;
    octaveWidth = 7.0f * whiteKeyWidth;
    // The extra 2 widens the area that reacts to a press; drawKeyEdges uses the factor alone for
    // the visible key.
    blackKeyWidth = octaveWidth * blackKeyWidthFactor + 2.0f;
    keyEdges[0] = 0.0f;
    // Entry n is where the area of semitone n begins, so each black key sets its own start and
    // that of the white key after it. At a width of 720 an octave is 140 wide and a black key 13:
    // C sharp covers 13 to 26, D runs on to 35. E and F have no black key between them, hence the
    // separate entry 5.
    for (int32_t k = 0; k < 5; ++k)
    {
        const int32_t left = blackLeftEdge[k];
        keyEdges[size_t(left)] = octaveWidth * blackKeyPercent[k] / 100.0f;
        keyEdges[size_t(left + 1)] = keyEdges[size_t(left)] + blackKeyWidth;
    }
    keyEdges[5] = 3.0f * whiteKeyWidth;
    blackKeyHeight = std::floor(b.h * keyboardBlackZone);
}

// ---------------------------------------------------------------------------------------------
// Playing

void ZQ_View_Keyboard::noteUnderPress(float px, float py, int32_t& note, float& velocity) const
{
    const float height = getBounds().h;
    int32_t octave = keyboardFirstOctave;
    // Leaves px relative to its octave. Without the test for a positive width, a keyboard of width
    // 0 would loop forever.
    while (px > octaveWidth && octaveWidth > 0.0f)
    {
        px -= octaveWidth;
        ++octave;
    }
    // Past the whole octaves lies only the top C, black zone or not.
    const bool topKey = octave >= keyboardFirstOctave + octaveCount;
    int32_t pitchClass = 0;
    // Below the black zone only white keys count. At a width of 720, px 165 becomes 25 in octave
    // 4: there it is 25 / 20 = 1, so D, note 50. In the black zone the first edge beyond 25 is
    // entry 2 (26), so C sharp, note 49. If no edge lies beyond px, the key is B.
    if (py > blackKeyHeight || topKey)
        pitchClass = whiteKeyNote(int32_t(px / whiteKeyWidth));
    else
    {
        pitchClass = 11;
        for (int32_t k = 1; k < 12; ++k)
            if (keyEdges[size_t(k)] > px)
            {
                pitchClass = k - 1;
                break;
            }
    }
    note = octave * 12 + pitchClass;
    const float zone = isBlackKey(pitchClass) ? blackKeyHeight : height;
    // Scaled to the length of the pressed key, so black keys cover the same range over their
    // shorter height. Half way down gives 128 - 63 = 65, the lower edge 1; a press inside the key
    // therefore never yields 0, which would mean note off.
    velocity = 128.0f - std::floor(py * 127.0f / zone);
}

bool ZQ_View_Keyboard::mouseDown(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = getBounds();
    int32_t note = 0;
    float velocity = 0.0f;
    noteUnderPress(point.x - b.x, point.y - b.y, note, velocity);
    // A key reported as held is switched off by the press. Otherwise the previous note is ended
    // first, since the keyboard keeps one note of its own sounding at a time.
    if (isPressed(note))
        velocity = 0.0f;
    else
        releaseSoundingNote();
    sendNote(float(note), velocity);
    return false;
}

void ZQ_View_Keyboard::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    // The second click of a quick pair counts as a press of its own.
    mouseDown(point, modifiers);
}

void ZQ_View_Keyboard::releaseSoundingNote()
{
    // Velocities are whole numbers held as floats, so 0.5 separates a sounding note from silence.
    if (internalVel <= 0.5f) return;
    internalVel = 0.0f;
    sendNote(internalKey, 0.0f);
}

void ZQ_View_Keyboard::sendNote(float note, float velocity)
{
    // The key is written before the velocity, so that whatever reacts to the velocity finds the
    // note it belongs to.
    ParameterValueSet(portInternalKey, &note);
    ParameterValueSet(portInternalVel, &velocity);
}

// ---------------------------------------------------------------------------------------------
// What the plug-in reports

void ZQ_View_Keyboard::timer()
{
    // A hidden keyboard polls nothing; the first tick after it is shown again picks up the current
    // state.
    if (!isVisible(true)) return;
    bool changed = pollMeter(portKeyMeter, meterNote);
    // The poll stands left of the || so that it runs even when an earlier one has already found a
    // change.
    changed = pollMeter(portVelMeter, meterVelocity) || changed;
    changed = pollPressedKeys() || changed;
    if (changed) redraw();
}

bool ZQ_View_Keyboard::pollMeter(int32_t port, float shown)
{
    ZQ_View_Interface* bridge = keyboardBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    if (!bridge || !parameter) return false;
    const auto* current = static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID));
    if (!current || *current == shown) return false;
    // Stores the new value in the field that was passed as shown, so the next tick compares equal
    // and causes no further redraw.
    setParameterValue(port, current);
    return true;
}

bool ZQ_View_Keyboard::pollPressedKeys()
{
    ZQ_View_Interface* bridge = keyboardBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = ports[portKeyPressed].parameter;
    if (!bridge || !parameter) return false;
    const void* current = bridge->getParameterValuePtr(parameter->ParamID);
    // Compares and copies all 16 bytes, so the parameter's value has to be at least that long.
    if (!current || std::memcmp(current, pressedKeys.data(), pressedKeys.size()) == 0) return false;
    std::memcpy(pressedKeys.data(), current, pressedKeys.size());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ZQ_View_Keyboard::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    // Paint order is stacking order: backgrounds, key edges, held keys, and the value graphic over
    // everything.
    if (ZQ_Graphic* background = getGraphic(graphicBackground)) background->drawSimple(*context, b, 1.0f);
    if (ZQ_Colour* background = getColour(colourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    drawKeyEdges(context);
    drawHeldKeys(context);
    if (ZQ_Graphic* value = getGraphic(graphicValue)) value->drawSimple(*context, b, 1.0f);
}

void ZQ_View_Keyboard::drawKeyEdges(ZQ_Context* context)
{
    ZQ_Colour* border = getColour(colourBorder);
    if (!border) return;
    context->setPaintColour(border);
    const ZQ_Rect& b = getBounds();
    // The meter is a float; it is floored so that it can be compared with whole note numbers.
    const auto shownNote = int32_t(std::floor(meterNote));
    const float bottom = b.y + b.h - 1.5f;
    for (int32_t j = 0; j < whiteKeyCount; ++j)
    {
        const int32_t pitchClass = whiteNotes[j % 7];
        const float x0 = b.x + float(j) * whiteKeyWidth + 0.5f;
        // C and F have no black key at their left.
        const float top = pitchClass == 0 || pitchClass == 5 ? 0.0f : std::floor(b.h * keyboardBlackZone);
        context->drawLine({x0, b.y + top + 0.5f}, {x0, bottom}, 1.0f);
        // White key 35, the last of 61 keys, gives 36 + 5 * 12 + 0 = 96.
        const int32_t note = lowestNote + (j / 7) * 12 + pitchClass;
        context->drawLine({x0 + whiteKeyWidth - 2.0f, bottom}, {x0, bottom}, note == shownNote ? 4.0f : 1.0f);
    }
    const float blackBottom = b.y + std::floor(b.h * keyboardBlackZone) - 0.5f;
    for (int32_t k = 0; k < blackKeyCount; ++k)
    {
        // The same left edge as in keyEdges, moved by the octave: black key 7 is the third of the
        // second octave, note 36 + 12 + 6 = 54.
        const float xb =
            b.x + float(k / 5) * octaveWidth + octaveWidth * blackKeyPercent[k % 5] / 100.0f - 0.5f;
        context->drawLine({xb, b.y + 0.5f}, {xb, blackBottom}, 1.0f);
        const int32_t note = lowestNote + (k / 5) * 12 + blackNotes[k % 5];
        context->drawLine({xb + octaveWidth * blackKeyWidthFactor - 2.0f, blackBottom}, {xb, blackBottom},
                          note == shownNote ? 4.0f : 1.0f);
    }
}

void ZQ_View_Keyboard::drawHeldKeys(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    // The top C lies just past the whole octaves and has its own graphic, so the loop stops before
    // it and it is drawn last.
    const int32_t topNote = lowestNote + 12 * octaveCount;
    for (int32_t note = lowestNote; note < topNote; ++note)
    {
        ZQ_Graphic* key = isPressed(note) ? getGraphic(graphicFirstKey + note % 12) : nullptr;
        if (!key) continue;
        const int32_t pitchClass = note % 12;
        // At a width of 720, note 54 starts at 140 for its octave plus 72 - 1 for F sharp, so 211
        // from the left. White keys need only their index times the key width.
        float left = b.x + float(note / 12 - keyboardFirstOctave) * octaveWidth;
        left += isBlackKey(pitchClass) ? keyEdges[size_t(blackLeftEdge[indexInColour(pitchClass)])] - 1.0f
                                       : float(indexInColour(pitchClass)) * whiteKeyWidth;
        // Uses the graphic's own size, not the computed key size, so key graphics do not follow a
        // change of the bounds.
        key->drawSimple(*context, {left, b.y, key->getWidth(), key->getHeight()}, 1.0f);
    }
    ZQ_Graphic* top = getGraphic(graphicTopKey);
    if (top && isPressed(topNote))
        top->drawSimple(
            *context, {b.x + float(octaveCount) * octaveWidth, b.y, top->getWidth(), top->getHeight()}, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Menus

void ZQ_View_Keyboard::addEditMenuEntries(ZQ_Point point, bool asPopup)
{
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    // Passes false because a popup has already been started above; the common entries join the
    // open menu.
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    // The low 16 bits carry the command, the bits above them the item; menuCommand masks with
    // 0xFFFF to get the command back.
    viewMan->addMenuItem(0, keyboardMenuVertical << 16 | commandControlSpecific, "vertical", nullptr,
                         ZQ_Menu::flagCheckable, nullptr);
}

bool ZQ_View_Keyboard::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    addEditMenuEntries(point, asPopup);
    // Only a popup is shown here; otherwise the entries were added to a menu that the caller has
    // open and shows itself.
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Keyboard::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                   const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    // "vertical" is offered but has no effect.
    if (menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == commandControlSpecific)
        return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}
