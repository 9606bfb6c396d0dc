#pragma once
// What the rotary controls share: the value names of a selector parameter, the label child that shows
// one of them, the drag sensitivity chosen by a parameter's range, graphics drawn in a blend mode,
// the wheel gesture's undo step and the offer of a control to a control link's menu.
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstdint>

class ZQ_Context;
class ZQ_Graphic;
struct ZQ_ParameterInfo;

namespace ZQ_KnobCommon
{
using ZQ_ControlMenuItems::code;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t commandListedControl = 16;
constexpr uint32_t flagCheckable = 0x20000;
constexpr uint32_t flagChecked = 0x60000;
constexpr uint32_t flagSeparator = 0x80000;
constexpr uint32_t hiddenParameter = 0x100;

// One name of 32 bytes per integer of a selector's range, tracked-allocated.
class ValueNames
{
  public:
    static constexpr int32_t nameSize = 32;

    ValueNames() = default;
    ~ValueNames() { clear(); }
    ValueNames(const ValueNames&) = delete;
    ValueNames& operator=(const ValueNames&) = delete;

    // The texts of minimum, minimum + 1 ... maximum of the parameter.
    void build(ZQ_ViewControl& control, const ZQ_ParameterInfo& parameter);
    void clear();
    bool exists() const { return names != nullptr; }
    int32_t size() const { return count; }
    // Null outside the table, so a value beyond the selector's range reads no name.
    const char* at(int32_t index) const;

  private:
    char (*names)[nameSize] = nullptr;
    int32_t count = 0;
};

// A knob's own parameter on port 0 and the source selector on its menu port: their ranges and values,
// the selector's names and whether the source it names is active.
struct KnobValues : ZQ_ValueRange
{
    float value = 50.0f;
    float sourceMin = 0.0f;
    float sourceMax = 16.0f;
    float sourceDefault = 0.0f;
    float sourceValue = 0.0f;
    ValueNames sourceNames;
    bool sourceActive = true;
};

// The label child takes its text from its parent from now on and shows text.
void showInLabel(ZQ_ViewControl* child, const char* text);
// The first child's label text, or "..." while the owner's source is inactive.
void updateChildLabel(ZQ_ViewControl& owner, const char* text, bool active);

// Twice the value change per pixel of a plain drag: 4 above 320 (aboveOneNinety above 190), 2 above
// 130, the small ranges finer, 1 otherwise.
float sensitivityForRange(float range, float aboveOneNinety);

// Draws with the blend mode of the index (0 leaves the context's mode); the mode is restored after.
void drawBlended(ZQ_Graphic* graphic, ZQ_Context& context, const ZQ_Rect& rectangle, float value, int32_t blend);

// One "Change Parameter" step for port 0 per wheel gesture.
void recordWheelStep(ZQ_ViewControl& control);

// The reply to a control link's message: the control as an entry of the link's submenu.
void offerToControlLink(ZQ_ViewControl& control, int32_t subMenu, const void* linked);
} // namespace ZQ_KnobCommon
