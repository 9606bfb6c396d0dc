#include "gui/controls/ZQ_View_KeyboardV2.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr char keyboardV2KeyboardType[] = "KeyboardV2";
constexpr char keyboardV2Colours[4][32] = {"Background", "Border", "Value", "Quantize"};
constexpr int32_t colourQuantize = 3;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t menuNoteOffOnMouseUp = 2;
constexpr int32_t keyboardV2FirstOctave = ZQ_View_Keyboard::lowestNote / 12;
constexpr float keyboardV2BlackZone = 0.65f;
constexpr float filledDotRadius = 5.0f;
constexpr float openDotRadius = 4.0f;
constexpr float openDotWidth = 2.0f;

constexpr KeyboardScale scales[ZQ_View_KeyboardV2::numScales] = {
    {"Chromatic", "H-H-H-H-H-H-H-H-H-H-H-H"},
    {"Minor", "W-H-W-W-H-W-W"},
    {"Melodic Minor", "W-H-W-W-W-W-H "},
    {"Harmonic Minor", "W-H-W-W-H-3H-H"},
    {"Minor Pentatonic", "3H-W-W-3H-W"},
    {"Blues", "3H-W-H-H-3H-W"},
    {"Major", "W-W-H-W-W-W-H"},
    {"Major Pentatonic", "W-W-3H-W-3H"},
    {"Phrygian Dominant", "H-3H-H-W-H-W-W"},
    {"Diminished", "H-W-H-W-H-W-H-W"},
    {"Dorian", "W-H-W-W-W-H-W"},
    {"Locrian", "H-W-W-H-W-W-W"},
    {"Lydian", "W-W-W-H-W-W-H"},
    {"Lydian Augmented", "W-W-W-W-H-W-H"},
    {"Mixolydian", "W-W-H-W-W-H-W"},
};

int32_t pitchClassOf(int32_t note)
{
    return ((note % 12) + 12) % 12;
}
} // namespace

using Place = ZQ_Property::Place;

// The black keys' centres are written with the control and also among the records.
const ZQ_PropertyRow ZQ_View_KeyboardV2::propertyRows[] = {
    ZQ_Property::number<&ZQ_View_KeyboardV2::cs_pos_norm>("cs_pos_norm", Place::withControl, "%f")
        .published(0, 1, 0.13f, 0.001f),
    ZQ_Property::number<&ZQ_View_KeyboardV2::ds_pos_norm>("ds_pos_norm", Place::withControl, "%f")
        .published(0, 1, 0.3f, 0.001f),
    ZQ_Property::number<&ZQ_View_KeyboardV2::fs_pos_norm>("fs_pos_norm", Place::withControl, "%f")
        .published(0, 1, 0.55f, 0.001f),
    ZQ_Property::number<&ZQ_View_KeyboardV2::gs_pos_norm>("gs_pos_norm", Place::withControl, "%f")
        .published(0, 1, 0.71f, 0.001f),
    ZQ_Property::number<&ZQ_View_KeyboardV2::as_pos_norm>("as_pos_norm", Place::withControl, "%f")
        .published(0, 1, 0.87f, 0.001f),
    ZQ_Property::record<&ZQ_View_KeyboardV2::velocityEffectOnAlpha>("velocityEffectOnAlpha", 0, 1, 0, 0.01f),
    ZQ_Property::number<&ZQ_View_KeyboardV2::controlMode>("controlMode", Place::withControl, "%d"),
    ZQ_Property::number<&ZQ_View_KeyboardV2::RelHeightSeparation>("RelHeightSeparation", Place::withControl, "%f")
        .writtenIf<&ZQ_View_KeyboardV2::separationShown>(),
};
const ZQ_PropertyTable ZQ_View_KeyboardV2::properties{propertyRows};

ZQ_View_KeyboardV2::ZQ_View_KeyboardV2(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_Keyboard(viewMan, bounds, keyboardV2KeyboardType,
                       {portQuantizeBits + 1, notePortDefinitions(), 4, keyboardV2Colours})
{
    factory = &create;
    allKeysBitmap.fill(0xFF);
    // Without its key graphics the keyboard has no keys yet.
    layoutKeys();
}

ZQ_ViewControl* ZQ_View_KeyboardV2::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_KeyboardV2(viewMan, bounds);
}

const KeyboardScale& ZQ_View_KeyboardV2::getScale(int32_t row)
{
    return scales[std::clamp(row, 0, numScales - 1)];
}

void ZQ_View_KeyboardV2::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portQuantizeBits && parameter) quantizeEnabled = true;
    ZQ_View_Keyboard::connectParameterPort(port, parameter);
}

void ZQ_View_KeyboardV2::setParameterValue(int32_t port, const void* value)
{
    if (!value) return;
    const float given = *static_cast<const float*>(value);
    const auto dim = [this, given](float note)
    {
        const auto index = int32_t(note);
        if (index >= 0 && index < int32_t(noteAlpha.size())) noteAlpha[size_t(index)] = given / 127.0f;
    };
    if (port == portQuantizeBits)
    {
        quantizeBits = int32_t(std::floor(given + 0.5f));
        redraw();
    }
    ZQ_View_Keyboard::setParameterValue(port, value);
    if (port == portVelMeter) dim(meterNote);
    if (port == portInternalVel) dim(internalKey);
}

// ---------------------------------------------------------------------------------------------
// Layout

void ZQ_View_KeyboardV2::layoutKeys()
{
    const float height = getBounds().h;
    ZQ_Graphic* whiteKey = getGraphic(graphicTopKey);
    ZQ_Graphic* background = getGraphic(graphicBackground);
    if (whiteKey && background && whiteKey->getWidth() > 0.0f && whiteKey->getHeight() > 0.0f)
    {
        keyScale = height / whiteKey->getHeight();
        whiteKeysShown = int32_t(background->getWidth() / whiteKey->getWidth());
        displayedKeys = whiteKeysShown / 7 * 12 + 1;
        whiteKeyWidth = whiteKey->getWidth() * keyScale;
        octaveWidth = 7.0f * whiteKeyWidth;
    }
    if (ZQ_Graphic* blackKey = getGraphic(graphicFirstKey + 1))
        blackKeyWidth = blackKey->getWidth() * keyScale;
    const float centres[5] = {cs_pos_norm, ds_pos_norm, fs_pos_norm, gs_pos_norm, as_pos_norm};
    int32_t black = 0;
    for (int32_t pitchClass = 0; pitchClass < 12; ++pitchClass)
        keyEdges[size_t(pitchClass)] = isBlackKey(pitchClass)
                                           ? octaveWidth * centres[black++] - blackKeyWidth / 2.0f
                                           : float(indexInColour(pitchClass)) * whiteKeyWidth;
    const float zone =
        RelHeightSeparation > 0.0f && RelHeightSeparation < 1.0f ? RelHeightSeparation : keyboardV2BlackZone;
    blackKeyHeight = std::floor(zone * height);
}

// ---------------------------------------------------------------------------------------------
// Notes under the mouse

int32_t ZQ_View_KeyboardV2::noteAt(ZQ_Point point) const
{
    const ZQ_Rect& b = getBounds();
    float px = point.x - b.x;
    const float py = point.y - b.y;
    int32_t octave = keyboardV2FirstOctave;
    while (px >= octaveWidth && octaveWidth > 0.0f)
    {
        px -= octaveWidth;
        ++octave;
    }
    const bool topC = octave == keyboardV2FirstOctave + whiteKeysShown / 7 && px < whiteKeyWidth;
    if (py > blackKeyHeight || topC) return octave * 12 + whiteKeyNote(int32_t(px / whiteKeyWidth));
    for (int32_t pitchClass = 0; pitchClass < 11; ++pitchClass)
    {
        const float left = keyEdges[size_t(pitchClass)];
        const bool black = isBlackKey(pitchClass);
        const float right = left + (black ? blackKeyWidth : whiteKeyWidth);
        if (left <= px && px <= right && (black || px < keyEdges[size_t(pitchClass + 1)]))
            return octave * 12 + pitchClass;
    }
    return octave * 12 + 11;
}

float ZQ_View_KeyboardV2::velocityAt(int32_t note, float py) const
{
    const float zone = isBlackKey(note) ? blackKeyHeight : getBounds().h;
    if (zone <= 0.0f) return 1.0f;
    // A played note sounds: velocity 0 would be its note off.
    return std::clamp(std::floor(py * 127.0f / zone), 1.0f, 127.0f);
}

bool ZQ_View_KeyboardV2::isShownHeld(int32_t note) const
{
    if ((getEditFlags() & editMode) == 0) return isPressed(note);
    return note >= 0 && note < 8 * pressedBytes && (allKeysBitmap[size_t(note / 8)] >> (note % 8) & 1) != 0;
}

int32_t ZQ_View_KeyboardV2::rootSquareAt(ZQ_Point point) const
{
    for (int32_t pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        const ZQ_Rect& square = rootSquares[size_t(pitchClass)];
        if (square.w > 0.0f && square.contains(point)) return pitchClass;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool ZQ_View_KeyboardV2::mouseDown(ZQ_Point point, int32_t modifiers)
{
    selectedRoot = quantizeEnabled ? rootSquareAt(point) : -1;
    if (selectedRoot >= 0)
    {
        if (modifiers & modifierSecondary) return showScaleMenu(point);
        sendQuantizeBits(quantizeBits ^ (1 << selectedRoot));
        return false;
    }
    if (!hasKeyGeometry() || !ports[portInternalKey].parameter || !ports[portInternalVel].parameter)
        return true;
    const int32_t note = noteAt(point);
    const float velocity = velocityAt(note, point.y - getBounds().y);
    if (isPressed(note))
    {
        // A key the plug-in holds: only the keyboard's own note is released.
        if (float(note) == internalKey) sendNote(float(note), 0.0f);
        return true;
    }
    releaseSoundingNote();
    sendNote(float(note), velocity);
    return true;
}

void ZQ_View_KeyboardV2::mouseDrag(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = getBounds();
    const float px = point.x - b.x;
    if (!hasKeyGeometry() || px <= 0.0f || px >= b.w) return;
    const int32_t note = noteAt(point);
    if (isPressed(note) || float(note) == internalKey) return;
    releaseSoundingNote();
    playGlidedNote(note, velocityAt(note, point.y - b.y));
}

void ZQ_View_KeyboardV2::playGlidedNote(int32_t note, float velocity)
{
    internalVel = velocity;
    sendNote(float(note), internalVel);
}

void ZQ_View_KeyboardV2::mouseUp(ZQ_Point point)
{
    if (controlMode == 1) releaseSoundingNote();
    mouseDrag(point, 0);
}

// ---------------------------------------------------------------------------------------------
// The pitch-class set

void ZQ_View_KeyboardV2::sendQuantizeBits(int32_t bits)
{
    const auto value = float(bits);
    ParameterValueSet(portQuantizeBits, &value);
}

bool ZQ_View_KeyboardV2::showScaleMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    for (int32_t row = 0; row < numScales; ++row)
        viewMan->addMenuItem(0, row << 16 | commandControlSpecific, scales[row].name, nullptr,
                             ZQ_Menu::flagCheckable, nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, clearCommand << 16 | commandControlSpecific, "Clear", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    buildMidiLearnMenu(0);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_KeyboardV2::applyScale(const KeyboardScale& scale)
{
    bool marked[13] = {true};
    int32_t position = 0;
    int32_t multiplier = 1;
    for (const char* c = scale.pattern; *c && c < scale.pattern + sizeof scale.pattern; ++c)
    {
        if (position > 12)
        {
            ZQ_STD::logPrintf("current > 12");
            break;
        }
        if (*c == 'H' || *c == 'W')
        {
            position += (*c == 'W' ? 2 : 1) * multiplier;
            if (position <= 12) marked[position] = true;
            multiplier = 1;
        }
        else if (*c >= '2' && *c <= '9')
            multiplier = *c - '0';
    }
    if (!marked[12]) ZQ_STD::logPrintf("ALERT! NotesSet[ 12 ] != 1");
    int32_t bits = 0;
    for (int32_t step = 0; step < 12; ++step)
        if (marked[step]) bits |= 1 << pitchClassOf(selectedRoot + step);
    sendQuantizeBits(bits);
}

// ---------------------------------------------------------------------------------------------
// Drawing

float ZQ_View_KeyboardV2::opacityOf(int32_t note) const
{
    return velocityEffectOnAlpha * noteAlpha[size_t(note)] + (1.0f - velocityEffectOnAlpha);
}

void ZQ_View_KeyboardV2::draw(ZQ_Context* context)
{
    if (getEditFlags() & editMode) layoutKeys();
    if (ZQ_Graphic* background = getGraphic(graphicBackground))
        background->drawSimple(*context, getBounds(), 1.0f);
    drawKeys(context);
}

void ZQ_View_KeyboardV2::drawKeys(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    float rgba[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    if (ZQ_Colour* quantize = getColour(colourQuantize)) quantize->getRGBA(rgba);
    const int32_t topNote = displayedKeys + lowestNote - 1;
    for (int32_t note = lowestNote; note < topNote; ++note)
    {
        const int32_t pitchClass = note % 12;
        ZQ_Graphic* key = getGraphic(graphicFirstKey + pitchClass);
        if (!key) continue;
        const ZQ_Rect rect{
            b.x + float(note / 12 - keyboardV2FirstOctave) * octaveWidth + keyEdges[size_t(pitchClass)], b.y,
            isBlackKey(pitchClass) ? blackKeyWidth : whiteKeyWidth, key->getHeight() * keyScale};
        if (isShownHeld(note)) key->draw(*context, rect, 1.0f, 0.0f, opacityOf(note), nullptr, nullptr);
        if (note >= lowestNote + 12) continue;
        rootSquares[size_t(pitchClass)] = {rect.x, rect.y + rect.h - rect.w, rect.w, rect.w};
        if (quantizeEnabled) drawRootDot(context, pitchClass, rgba);
    }
    ZQ_Graphic* top = getGraphic(graphicTopKey);
    if (top && isShownHeld(topNote))
        top->draw(*context,
                  {b.x + float(topNote / 12 - keyboardV2FirstOctave) * octaveWidth, b.y,
                   top->getWidth() * keyScale, top->getHeight() * keyScale},
                  1.0f, 0.0f, opacityOf(topNote), nullptr, nullptr);
}

void ZQ_View_KeyboardV2::drawRootDot(ZQ_Context* context, int32_t pitchClass, const float rgba[4])
{
    const ZQ_Rect& square = rootSquares[size_t(pitchClass)];
    const ZQ_Point centre{square.x + square.w / 2.0f, square.y + square.h / 2.0f};
    if (quantizeBits >> pitchClass & 1)
    {
        context->setColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        context->fillCircle(centre, filledDotRadius);
        return;
    }
    context->setColour(rgba[0], rgba[1], rgba[2], rgba[3] / 2.0f);
    context->strokeCircle(centre, openDotRadius, openDotWidth);
}

void ZQ_View_KeyboardV2::drawLockIndicator(ZQ_Context* context, const ZQ_Rect& area)
{
    if (!quantizeEnabled) return;
    if (!viewMan || !viewMan->findGraphicAnyPath("Lock"))
    {
        ZQ_ViewControl::drawLockIndicator(context, area);
        return;
    }
    // Between the squares of C sharp and B, from the left of C to the right of B.
    const ZQ_Rect& c = rootSquares[0];
    const ZQ_Rect& cSharp = rootSquares[1];
    const ZQ_Rect& b = rootSquares[11];
    const float top = cSharp.y + cSharp.h;
    ZQ_ViewControl::drawLockIndicator(context, {c.x, top, b.x + b.w - c.x, b.y - top});
}

// ---------------------------------------------------------------------------------------------
// Menus

bool ZQ_View_KeyboardV2::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    addEditMenuEntries(point, asPopup);
    viewMan->addMenuItem(0, menuNoteOffOnMouseUp << 16 | commandControlSpecific, "NoteOffOnMouseUp", nullptr,
                         checkable(controlMode == 1), nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_KeyboardV2::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (command == commandControlSpecific && menuType == ZQ_ViewMan::editMenuType)
    {
        if (index == menuNoteOffOnMouseUp)
        {
            controlMode = controlMode == 1 ? 0 : 1;
            ZQ_STD::logPrintf("controlMode = %d", int(controlMode));
        }
        return true;
    }
    if (command == commandControlSpecific && menuType == 0)
    {
        if (index == clearCommand)
        {
            quantizeBits = 0;
            sendQuantizeBits(0);
            return true;
        }
        if (index >= 0 && index < numScales)
        {
            ZQ_STD::logPrintf("Setting key %d to %s - %s", int(selectedRoot), scales[index].name,
                              scales[index].pattern);
            applyScale(scales[index]);
            return true;
        }
    }
    return ZQ_View_Keyboard::menuCommand(point, menuType, chosen, entry);
}

// ---------------------------------------------------------------------------------------------
// Script

// The base first, so that a graphics line lays the keys out with its graphic.
void ZQ_View_KeyboardV2::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_View_Keyboard::setProperty(propertyName, propertyId, value);
    layoutKeys();
    redraw();
}

bool ZQ_View_KeyboardV2::separationShown() const
{
    return RelHeightSeparation > 0.0f && RelHeightSeparation < 1.0f;
}
