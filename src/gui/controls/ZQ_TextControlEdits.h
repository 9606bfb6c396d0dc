#pragma once
// What the label, the text input, the section header and the displays share: the names of their truncation
// modes, their colour defaults, the font-size keys and alignment entries of their edit menus, and the way
// they paint their background.
#include "foundation/ZQ_Rect.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_PropertyTable.h"

#include <cstddef>
#include <cstdint>

class ZQ_Colour;
class ZQ_Context;
class ZQ_FontControl;
class ZQ_Graphic;
class ZQ_ViewMan;
struct ZQ_MenuEntry;

namespace ZQ_TextControlEdits
{
// The control-specific command of edit menus; its sub-command is in the high 16 bits.
inline constexpr int32_t commandSpecific = 5;
inline constexpr int32_t subAlignLeft = 3; // then centre and right
inline constexpr uint32_t entryFlags = 0x20000;
inline constexpr uint32_t checkedFlags = 0x60000;

// "none", "left".
extern const char truncationNames[3][ZQ_ViewProperty::nameSize];

// Copies at most targetSize - 1 bytes of source (null: none) and terminates the target.
void copyCut(char* target, size_t targetSize, const char* source);

// The old script lines of the text controls' font fields, read through the font setters: kind +
// "TextAlignment" and kind + "TextVAlignment" ("%d", kind "label" or "display"), "displayTextSize" and
// "displayTextVOffset" ("%f"); a value that does not scan leaves the field.
extern const ZQ_PropertyTable labelFontLines;
extern const ZQ_PropertyTable displayFontLines;

// The view manager's colour "default" + slot name, or null; the text slot falls back to "black".
ZQ_Colour* defaultSlotColour(ZQ_ViewMan* viewMan, const char* slotName, bool isTextSlot);

// In edit mode "+" raises the font size by one and "-" lowers it while it is above 3; both redraw and
// answer true. Other keys, and any key outside edit mode, answer false.
bool stepFontSizeByKey(ZQ_FontControl& control, int32_t character);

// The entry of a control-specific sub-command, checked when on.
void addSpecificEntry(ZQ_ViewMan& viewMan, int32_t subCommand, const char* text, bool on);
// "align left", "align center" and "align right", the current alignment checked.
void addAlignmentEntries(ZQ_ViewMan& viewMan, int32_t alignment);
// The control-specific sub-command of an edit-menu entry, or 0 for any other entry.
int32_t specificSubCommand(int32_t menuType, const ZQ_MenuEntry& entry);
// Sub-commands 3, 4 and 5 set the alignment 0, 1 and 2; false for any other.
bool applyAlignment(ZQ_FontControl& control, int32_t subCommand);

// The edit menu of the text input and the header: the font entries, then the alignment entries.
bool buildAlignmentEditMenu(ZQ_FontControl& control, ZQ_Point point, bool asPopup);
bool alignmentMenuCommand(ZQ_FontControl& control, ZQ_Point point, int32_t menuType, int32_t chosen,
                          const ZQ_MenuEntry* entry);

// The graphic over the bounds with value 1, then the colour filling them; either may be null.
void drawBackground(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* graphic, ZQ_Colour* colour);
// The paint colour, or opaque black for none.
void setTextColour(ZQ_Context& context, ZQ_Colour* colour);
} // namespace ZQ_TextControlEdits
