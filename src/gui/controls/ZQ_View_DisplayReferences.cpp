// The display on a reference parameter: the menu of modulation targets, the companions of a matrix
// slot, the assign protocol of dropped sources and parameters, and the beam dragged onto a target.
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_View_Display.h"
#include "gui/controls/ZQ_View_Label.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Either bit is enough to mark a slot, since the tests only ask whether the masked flags are
// non-zero.
constexpr uint32_t matrixSlotKinds = 0x10000 | 0x20000;
constexpr uint32_t notATarget = ZQ_PF_INTERNAL;
// A bit of circuitID above its low byte. The low byte is read separately as the menu level, so
// 0x102 means a listed module on level 2.
constexpr uint32_t listedModule = 0x100;
// Limits forEachCompanion to the seven records after the slot, even when the module goes on.
constexpr int32_t maxCompanions = 7;
// Counted across all companion submenus of one menu, not per submenu.
constexpr int32_t maxCompanionItems = 100;
constexpr int32_t recentParameters = 10;
constexpr int32_t kindSource = 0;
constexpr int32_t kindDragged = 1;
constexpr int32_t kindParameter = 4;
constexpr float beamMargin = 3.0f;
constexpr float cursorBox = 32.0f;
constexpr uint32_t beamColour = 0x00CCFFDDu;
constexpr uint32_t beamCore = 0xFFFFFFBBu;

// The index goes in the upper 16 bits and the command in the lower 16, so index 3 gives 0x00030017
// and -1 ("unassign") gives 0xFFFF0017. The shift is done unsigned because the index may be
// negative. An index that does not fit in 16 signed bits would not survive.
int32_t itemCode(int32_t index)
{
    return int32_t(uint32_t(index) << 16) | ZQ_View_Display::commandChooseValue;
}

// The text, cut to what a menu item holds.
void menuItemText(char (&text)[ZQ_ViewMan::menuTextSize], const std::string& whole)
{
    // One byte is kept back for the terminator, so longer names are cut rather than overrunning
    // the buffer.
    const size_t length = std::min(whole.size(), sizeof text - 1);
    std::memcpy(text, whole.data(), length);
    text[length] = '\0';
}

bool referencesHasPortOn(ZQ_ViewControl& control, int32_t index)
{
    for (int32_t port = 0; port < control.getNumPorts(); ++port)
        if (const ZQ_ParameterInfo* p = control.getParamInfo(port); p && p->ParamID == index) return true;
    return false;
}

// The first control of the tree, parents before children, that edits the parameter and has a label.
ZQ_ViewControl* findLabelledControl(ZQ_ViewControl* first, int32_t index, const ZQ_ViewControl* except)
{
    // Walks siblings in this loop and recurses into children, testing a control before its
    // children. The excepted control is skipped itself, but its children are still searched.
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        const char* label = control->getLabelText();
        if (control != except && label && *label && referencesHasPortOn(*control, index)) return control;
        if (ZQ_ViewControl* found = findLabelledControl(control->getFirstChildControl(), index, except))
            return found;
    }
    return nullptr;
}

// A section's title is its own label: a parent label as its first child.
std::string sectionTitleOf(const ZQ_ViewControl& control)
{
    // Climbs from the nearest parent outwards, so the innermost titled section wins. An ancestor
    // with no children, or whose first child is no label, fails the cast and is passed over.
    for (const ZQ_ViewControl* at = control.getParentControl(); at; at = at->getParentControl())
        if (const auto* title = dynamic_cast<const ZQ_View_Label*>(at->getFirstChildControl());
            title && title->isParentLabel())
            return title->getText();
    return {};
}

// Only siblings under the same parent count. A control without a parent has none, so its label is
// taken as unique.
bool labelRepeatedBeside(const ZQ_ViewControl& control, const char* label)
{
    const ZQ_ViewControl* parent = control.getParentControl();
    for (ZQ_ViewControl* other = parent ? parent->getFirstChildControl() : nullptr; other;
         other = other->getNextControl())
        if (other != &control && other->getLabelText() && std::strcmp(other->getLabelText(), label) == 0)
            return true;
    return false;
}

using ZQ_ControlMenuItems::checkable;

// Accepts null, so callers can pass a lookup result straight in.
bool isFloatTarget(const ZQ_ParameterInfo* p)
{
    return p && p->kind() == ZQ_PARAM_FLOAT && (p->flags & ZQ_PF_CONTROLLER_TARGET);
}

// Without a mask every source number is allowed, even a negative one. With a mask only 0 to 127
// can pass, looked up as one bit in words 0 to 3: source 37 is bit 5 of word 1.
bool allowsSourceValue(const ZQ_ParameterInfo& p, int32_t v)
{
    if (!p.hasSourceMask) return true;
    return v >= 0 && v < 128 && ((p.sourceMask[v >> 5] >> (v & 31)) & 1u);
}

ZQ_Rect grown(const ZQ_Rect& r, float by)
{
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// The submenu title of a companion: the text after its last "#<digit> ", else its long name.
std::string companionTitle(const char* name)
{
    // Each match overwrites the one before, so the last one counts. "Slot #3 Depth" gives "Depth",
    // while "Slot #12 Depth" has no space right after the first digit and stays whole.
    const char* title = name;
    for (const char* at = std::strchr(name, '#'); at; at = std::strchr(at + 1, '#'))
        if (at[1] && at[1] <= '9' && at[2] == ' ') title = at + 3;
    return title;
}
} // namespace

// This display is excluded from the search, so it never supplies the name of a parameter from its
// own label. The result is built anew on each call by walking the control tree, and is empty when
// there is no viewMan or root.
std::string ZQ_View_Display::controlNameOf(int32_t index)
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    const ZQ_ViewControl* control = root ? findLabelledControl(root->getFirstChildControl(), index, this) : nullptr;
    if (!control) return {};
    const char* label = control->getLabelText();
    const ZQ_ParameterInfo* parameter = nullptr;
    // Finds again which port matched, because the search returns only the control. The parameter
    // is needed when the label alone would be ambiguous.
    for (int32_t port = 0; port < control->getNumPorts() && !parameter; ++port)
        if (const ZQ_ParameterInfo* p = const_cast<ZQ_ViewControl*>(control)->getParamInfo(port); p && p->ParamID == index)
            parameter = p;
    const std::string own = labelRepeatedBeside(*control, label) && parameter ? parameter->name : label;
    const std::string section = sectionTitleOf(*control);
    return section.empty() ? own : section + " " + own;
}

// The fallback needs the module only for its prefix. With a null module the text starts at ": ".
// Both names are read with a length limit, so an array filled to its last byte is not read past
// its end.
std::string ZQ_View_Display::targetText(const ZQ_ModuleInfo* module, const ZQ_ParameterInfo& target)
{
    std::string name = controlNameOf(target.ParamID);
    if (!name.empty()) return name;
    if (module) name.append(module->displayName, strnlen(module->displayName, sizeof module->displayName));
    name += ": ";
    return name.append(target.name, strnlen(target.name, sizeof target.name));
}

// A true result implies that viewMan and its interface exist. addMatrixSlotMenus and
// resetMatrixSlotDefaults use both unchecked after this test, so an override has to keep that
// promise.
bool ZQ_View_Display::isModMatrixTarget()
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!p) return false;
    const ZQ_ModuleInfo* module = bridge ? bridge->getModuleInfo(p->moduleID) : nullptr;
    if ((p->flags & matrixSlotKinds) && module && (module->displayName[0] == 'M' || module->displayName[0] == 'X'))
        return true;
    ZQ_STD::logPrintf("Not a Modmatrix target %s", p->name);
    return false;
}

// Companions are found by position alone: for a slot with ParamID 40 the records 41 to 47 are
// tried. The order of parameters in the engine therefore decides what belongs to a slot. The
// action returns false to stop the walk early.
template <typename Action> void ZQ_View_Display::forEachCompanion(Action action)
{
    const ZQ_ParameterInfo* slot = getParamInfo(portInteger);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!slot || !bridge) return;
    const int32_t count = bridge->getNumAllParameters();
    for (int32_t i = slot->ParamID + 1; i <= slot->ParamID + maxCompanions && i < count; ++i)
    {
        const ZQ_ParameterInfo* companion = bridge->getParamInfo(i, false);
        // A missing record, the next reference parameter or another module ends the group. A
        // parameter that is merely not an integer is passed over and the walk goes on.
        if (!companion || companion->kind() == ZQ_PARAM_REFERENCE || companion->moduleID != slot->moduleID) return;
        if (companion->kind() == ZQ_PARAM_INTEGER && !action(*companion)) return;
    }
}

bool ZQ_View_Display::addMatrixSlotMenus()
{
    if (!isModMatrixTarget()) return false;
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    bool added = false;
    int32_t items = 0;
    forEachCompanion(
        [&](const ZQ_ParameterInfo& companion)
        {
            // A connected companion gets no submenu. Returning true moves on to the next one
            // instead of ending the walk.
            if (bridge->isParameterConnected(companion.ParamID)) return true;
            const int32_t menu = viewMan->addSubMenu(0, companionTitle(companion.name).c_str(), nullptr, true);
            added = true;
            const float current = bridge->getParameterValue(companion.ParamID, false);
            // Both ends of the range get an item, so a companion from 0 to 3 has four.
            const int32_t steps = int32_t(companion.maxValue - companion.minValue);
            for (int32_t i = 0; i <= steps; ++i)
            {
                const float v = companion.minValue + float(i);
                char text[ZQ_ViewMan::menuTextSize] = {};
                bridge->getParameterText(companion.ParamID, &v, text, sizeof text);
                // The code carries the step from the minimum, not the value, and the companion
                // travels with the item as its entry data. Target items pass null there, which
                // keeps the two kinds apart although both use the same command. The text sits in a
                // buffer that ends with this pass, hence the copied-text flag.
                viewMan->addMenuItem(menu, itemCode(i), text, nullptr,
                                     checkable(std::floor(current + 0.5f) == v) | ZQ_Menu::flagCopiedText,
                                     const_cast<ZQ_ParameterInfo*>(&companion));
                // Returning false leaves this loop and also ends the walk, so later companions get
                // no submenu once the shared limit is reached.
                if (++items >= maxCompanionItems) return false;
            }
            return true;
        });
    return added;
}

void ZQ_View_Display::resetMatrixSlotDefaults()
{
    if (!isModMatrixTarget()) return;
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    // Unlike the menu, this does not skip connected companions: each integer companion is set to
    // its default.
    forEachCompanion(
        [&](const ZQ_ParameterInfo& companion)
        {
            const float reset = companion.defaultValue;
            ZQ_STD::logPrintf("InfoDisplay defaults alien parameter value %d for %s", int32_t(reset), companion.name);
            bridge->view_setParameter(companion.ParamID, &reset);
            return true;
        });
    redraw();
}

// Builds the whole menu in order: companions of a matrix slot, recent targets, the unassign item,
// then all targets grouped by level and module, and last the MIDI learn items. Nothing is opened
// unless port 0 is a reference parameter and the interface exists.
void ZQ_View_Display::buildTargetMenu(ZQ_Point point)
{
    const ZQ_ParameterInfo* p = referenceParameter();
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!p || !bridge) return;
    // The reference is a ParamID held as a float, so it is rounded to the nearest whole number
    // before any comparison. -1 means no reference.
    const int32_t current = int32_t(std::floor(value + 0.5f));
    // Stays -1 when there are no modules, and then the level loop below does not run at all.
    int32_t levels = -1;
    for (int32_t m = 0; m < bridge->getNumModules(); ++m)
        if (const ZQ_ModuleInfo* module = bridge->getModuleInfo(m); module && (module->circuitID & 0xFF) > levels)
            levels = module->circuitID & 0xFF;

    viewMan->beginMenu(this, point, 0);
    // The separator is added only when a companion submenu came before it.
    if ((p->flags & matrixSlotKinds) && addMatrixSlotMenus())
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);

    int32_t recentMenu = -1;
    for (int32_t n = 0; n < recentParameters; ++n)
    {
        const ZQ_ParameterInfo* recent = viewMan->getRecentParameter(n);
        if (!isFloatTarget(recent)) continue;
        // Created on the first usable recent parameter, so the menu never shows an empty "Assign
        // Recent".
        if (recentMenu < 0) recentMenu = viewMan->addSubMenu(0, "Assign Recent", nullptr, false);
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(recent->moduleID);
        char text[ZQ_ViewMan::menuTextSize];
        menuItemText(text, targetText(module, *recent));
        viewMan->addMenuItem(recentMenu, itemCode(recent->ParamID), text, nullptr,
                             checkable(recent->ParamID == current) | ZQ_Menu::flagCopiedText, nullptr);
    }

    // The range is checked before the lookup, since a stored reference may point outside the
    // current parameters.
    const ZQ_ParameterInfo* referenced =
        current >= 0 && current < bridge->getNumAllParameters() ? bridge->getParamInfo(current, false) : nullptr;
    const ZQ_ModuleInfo* referencedModule = referenced ? bridge->getModuleInfo(referenced->moduleID) : nullptr;
    // Both forms of this item carry index -1, so choosing either one clears the reference. The
    // plain form is ticked only when the value really is -1, not when it points at something that
    // cannot be found.
    if (current == -1 || !referencedModule)
        // A reference to nothing that exists offers the same item as no reference.
        viewMan->addMenuItem(0, itemCode(-1), "not assigned", nullptr, checkable(current == -1), nullptr);
    else
    {
        char text[ZQ_ViewMan::menuTextSize];
        menuItemText(text, "unassign " + targetText(referencedModule, *referenced));
        viewMan->addMenuItem(0, itemCode(-1), text, nullptr, ZQ_Menu::flagCheckable | ZQ_Menu::flagCopiedText,
                             nullptr);
    }

    const int32_t count = bridge->getNumAllParameters();
    // Goes through all parameters once per level, so modules appear by the low byte of circuitID
    // first and by parameter order within a level. Controller targets that are flagged internal
    // are left out here.
    for (int32_t level = 0; level <= levels; ++level)
    {
        bool levelStarted = false;
        int32_t moduleId = -1;
        int32_t moduleMenu = -1;
        for (int32_t i = 0; i < count; ++i)
        {
            const ZQ_ParameterInfo* t = bridge->getParamInfo(i, false);
            if (!t || (t->flags & notATarget) || !isFloatTarget(t)) continue;
            // A new submenu starts whenever the module changes from one listed target to the next.
            // This relies on a module's parameters lying together; if they were split, the module
            // would get a second submenu.
            if (t->moduleID != moduleId)
            {
                moduleId = t->moduleID;
                moduleMenu = -1;
                const ZQ_ModuleInfo* module = bridge->getModuleInfo(moduleId);
                // Leaves moduleMenu at -1, which makes the check further down skip the remaining
                // parameters of this module until the next one begins.
                if (!module || !(module->circuitID & listedModule) || (module->circuitID & 0xFF) != level) continue;
                // Written just before the first module of a level, so a level without targets
                // leaves no stray separator.
                if (!levelStarted) viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
                levelStarted = true;
                moduleMenu = viewMan->addSubMenu(0, module->displayName, nullptr, true);
            }
            if (moduleMenu < 0) continue;
            // Only the control name or the parameter's own name is used, as the submenu already
            // bears the module's name.
            const std::string name = controlNameOf(i);
            viewMan->addMenuItem(moduleMenu, itemCode(i), name.empty() ? t->name : name.c_str(), nullptr,
                                 checkable(i == current) | ZQ_Menu::flagCopiedText, nullptr);
        }
    }
    // Sorting comes before the last separator and the MIDI learn items are added, so these stay at
    // the end.
    if (sortMenu) viewMan->sortMenus();
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    buildMidiLearnMenu(0);
    viewMan->showMenu(0, 0);
}

// Dragged items (kind 1) always end in noValueIndex, as does a parameter kind without a parameter.
// A null name is refused for sources, so the string comparisons below always have text to work on.
int32_t ZQ_View_Display::findValueIndex(int32_t kind, const char* name, const ZQ_ParameterInfo* parameter)
{
    const ZQ_ParameterInfo* p = getParamInfo(portInteger);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!p || !bridge || (valueNames.empty() && !valueList)) return noValueIndex;
    char key[80];
    if (kind == kindSource)
    {
        // A modulation source parameter takes sources by number, which canAssignSource checks
        // through the mask, so no name is looked up for it.
        if (!name || (p->flags & ZQ_PF_MOD_SOURCE)) return noValueIndex;
    }
    else if (kind == kindParameter && parameter)
    {
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(parameter->moduleID);
        // Cut to 79 characters if longer. An unknown module leaves the part before the colon
        // empty.
        std::snprintf(key, sizeof key, "%s:%s", module ? module->shortID : "", parameter->key);
        name = key;
    }
    else
        return noValueIndex;
    // A value list takes precedence over the value names, and once it exists the names are not
    // consulted. Its labels are compared first, then the text the parameter shows for each of its
    // steps.
    if (valueList)
    {
        auto& entries = valueList->getEntries();
        for (const NamedValueListEntry& entry : entries)
            if (entry.label == name) return entry.value;
        for (int32_t i = 0; i <= int32_t(p->maxValue - p->minValue); ++i)
        {
            const float v = p->minValue + float(i);
            char text[ZQ_ValueNameTable::nameSize] = {};
            bridge->getParameterText(p->ParamID, &v, text, sizeof text);
            if (std::strcmp(text, name) != 0) continue;
            // The first step whose text matches decides. If the list does not offer that step the
            // search ends there, so a source the list hides cannot be assigned by its text.
            const bool listed = std::any_of(entries.begin(), entries.end(),
                                            [&](const NamedValueListEntry& e) { return e.value == i; });
            return listed ? i : noValueIndex;
        }
        return noValueIndex;
    }
    // Names are counted from the minimum: with minValue 2, a match on the third name (i = 2) gives
    // the value 4.
    for (int32_t i = 0; i < valueNames.size(); ++i)
        if (std::strcmp(valueNames.atStep(i), name) == 0) return int32_t(minValue) + i;
    return noValueIndex;
}

bool ZQ_View_Display::canAssignSource(int32_t kind, const char* sourceName, const int32_t* sourceNumber)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return false;
    if (kind == kindSource)
    {
        // A number of 0 or more is taken as given; a null or negative one falls back to looking up
        // the name. Any port with a modulation source parameter that allows the number is enough.
        const int32_t source = sourceNumber && *sourceNumber >= 0 ? *sourceNumber : bridge->findModulatorIndex(sourceName, -1);
        if (source >= 0)
            for (int32_t port = 0; port < numPorts; ++port)
                if (const ZQ_ParameterInfo* p = ports[port].parameter;
                    p && (p->flags & ZQ_PF_MOD_SOURCE) && allowsSourceValue(*p, source))
                    return true;
    }
    const ZQ_ParameterInfo* parameter =
        kind == kindParameter && sourceNumber ? bridge->getParamInfo(*sourceNumber, false) : nullptr;
    return findValueIndex(kind, sourceName, parameter) != noValueIndex;
}

void ZQ_View_Display::assignSource(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ParameterInfo* parameter =
        bridge && kind == kindParameter ? bridge->getParamInfo(sourceRecord, false) : nullptr;
    const int32_t v = findValueIndex(kind, sourceName, parameter);
    // Sources that are taken by number end up here and go to the base class. Past this point
    // viewMan is known to exist, because findValueIndex gives noValueIndex without it.
    if (v == noValueIndex)
    {
        ZQ_FontControl::assignSource(kind, sourceName, sourceRecord);
        return;
    }
    // A drop is an edit of its own: nothing else records the value it replaces.
    if (float(v) != value) viewMan->addParameterUndo("Change Parameter", getParamInfo(portInteger));
    sendValue(float(v));
}

const ZQ_ParameterInfo* ZQ_View_Display::getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    // Matches exactly the question acceptsBeam and endBeam put to a control: kind 1, no name,
    // record -1. A parameter on the target port then answers for this display; anything else is
    // left to the base class.
    if (kind == kindDragged && !sourceName && sourceRecord < 0)
        if (const ZQ_ParameterInfo* target = getParamInfo(portTarget)) return target;
    return ZQ_FontControl::getAssignTarget(kind, sourceName, sourceRecord);
}

// Needs a viewMan. The anchor and origin must be set before updateBeamRect, which measures the
// beam between them.
void ZQ_View_Display::beginBeam(ZQ_Point point)
{
    anchor = point;
    beamOrigin = {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
    beamDragging = true;
    viewMan->setOverlayControl(this, true, 0);
    updateBeamRect(true);
    viewMan->invalidateRect(&beamRect);
}

// The beam works in both directions: a control may offer a parameter to refer to, or accept this
// display's own parameter as its source.
bool ZQ_View_Display::acceptsBeam(ZQ_ViewControl* control)
{
    if (const ZQ_ParameterInfo* target = control->getAssignTarget(kindDragged, nullptr, -1);
        target && (target->flags & ZQ_PF_CONTROLLER_TARGET))
        return true;
    if (control->canAssignSource(kindDragged, nullptr, nullptr)) return true;
    const ZQ_ParameterInfo* own = getParamInfo(portInteger);
    return own && control->canAssignSource(kindParameter, nullptr, &own->ParamID);
}

void ZQ_View_Display::dragBeam(ZQ_Point point)
{
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, true, viewMan);
    // Measures the old beam, with the old anchor and old target, before either changes. The second
    // call below adds the new beam, so one invalidation erases the former and paints the latter.
    // With the origin at x 50 and the anchor moving from 100 to 140, the area spans 47 to 156 at
    // least.
    updateBeamRect(true);
    anchor = point;
    beamTarget = nullptr;
    ZQ_ViewControl* root = viewMan->getRootControl();
    ZQ_ViewControl* first = root ? root->getFirstChildControl() : nullptr;
    ZQ_ViewControl* under = first ? first->getControlInPoint(point, false, nullptr) : nullptr;
    // The display itself is never a target, so letting go over it changes nothing.
    if (under && under != this && acceptsBeam(under)) beamTarget = under;
    updateBeamRect(false);
    viewMan->invalidateRect(&beamRect);
}

void ZQ_View_Display::endBeam()
{
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, false, viewMan);
    // Must come before beamTarget is cleared, so that the area of its highlight is repainted as
    // well.
    updateBeamRect(true);
    beamDragging = false;
    viewMan->setOverlayControl(this, false, 0);
    viewMan->invalidateRect(&beamRect);
    // Kept in a local because the shared pointer is cleared before anything is assigned; the early
    // return below then leaves no stale target either.
    ZQ_ViewControl* target = beamTarget;
    beamTarget = nullptr;
    if (!target) return;
    const ZQ_ParameterInfo* own = getParamInfo(portInteger);
    const ZQ_ParameterInfo* chosen = target->getAssignTarget(kindDragged, nullptr, -1);
    // A parameter offered by the target comes first: this display then refers to it by its
    // ParamID. The opposite direction is tried only when the target offers no parameter at all.
    if (chosen && (chosen->flags & ZQ_PF_CONTROLLER_TARGET))
    {
        // Dropping on the parameter already referred to sends nothing.
        if (float(chosen->ParamID) != value) sendValue(float(chosen->ParamID));
    }
    else if (!chosen && own && target->canAssignSource(kindParameter, nullptr, &own->ParamID))
        target->assignSource(kindParameter, nullptr, own->ParamID);
}

// Minimum and absolute difference make the box work for any drag direction: origin (50, 20) and
// anchor (10, 60) give x 7, y 17 and 46 by 46 with the margin. With start set the shared rectangle
// is replaced and takes in the display's bounds; otherwise it only grows.
void ZQ_View_Display::updateBeamRect(bool start)
{
    ZQ_Rect box = {std::min(beamOrigin.x, anchor.x) - beamMargin, std::min(beamOrigin.y, anchor.y) - beamMargin,
                   std::fabs(anchor.x - beamOrigin.x) + 2 * beamMargin,
                   std::fabs(anchor.y - beamOrigin.y) + 2 * beamMargin};
    if (start) box = unionRect(box, bounds);
    // The cursor's strokes reach 15 from the anchor, so a box of 16 to each side covers them.
    box = unionRect(box, {anchor.x - cursorBox * 0.5f, anchor.y - cursorBox * 0.5f, cursorBox, cursorBox});
    if (beamTarget) box = unionRect(box, grown(beamTarget->getBounds(), beamMargin));
    beamRect = start ? box : unionRect(beamRect, box);
}

void ZQ_View_Display::drawOverlay(ZQ_Context* context, const ZQ_Rect&)
{
    if (!context || !beamDragging) return;
    ZQ_Colour* out = viewMan ? viewMan->findColour("ModMatrixBeamOut") : nullptr;
    // This colour, or the "over" colour when there is one, serves the target's highlight. The beam
    // functions below set their own.
    context->setPaintColour(out ? out : colours[slotText]);
    if (beamTarget)
    {
        if (ZQ_Colour* over = viewMan->findColour("ModMatrixBeamOver")) context->setPaintColour(over);
        beamTarget->drawHighlight(context, false, nullptr, nullptr);
    }
    // Drawn after the highlight, so the line and cursor lie on top of the target.
    drawBeamLine(context, anchor, beamOrigin);
    drawBeamCursor(context, anchor);
}

void ZQ_View_Display::drawBeamLine(ZQ_Context* context, ZQ_Point from, ZQ_Point to)
{
    if (ZQ_Colour* out = viewMan ? viewMan->findColour("ModMatrixBeamOut") : nullptr)
        context->setPaintColour(out);
    else
        context->setColourRGBA(beamColour);
    // A wide line in the beam colour first, then a thin core over it; the other way round the core
    // would be hidden.
    context->drawLine(from, to, 3.0f);
    context->setColourRGBA(beamCore);
    context->drawLine(from, to, 1.0f);
}

void ZQ_View_Display::drawBeamCursor(ZQ_Context* context, ZQ_Point point)
{
    auto strokes = [&](float width)
    {
        // Four strokes at right angles, from 5 to 15 units away from the point: quarter 0 runs
        // along -y, quarter 1 along +x. The middle stays open.
        for (int32_t quarter = 0; quarter < 4; ++quarter)
        {
            const float angle = float(quarter) * 90.0f * 0.017453294f;
            const float s = std::sin(angle), c = std::cos(angle);
            context->drawLine({point.x + s * 5.0f, point.y - c * 5.0f}, {point.x + s * 15.0f, point.y - c * 15.0f},
                              width);
        }
        context->strokeCircle(point, 10.0f, width);
    };
    if (ZQ_Colour* out = viewMan ? viewMan->findColour("ModMatrixBeamOut") : nullptr)
        context->setPaintColour(out);
    else
        context->setColourRGBA(beamColour);
    // The whole figure is drawn wide before any of the core, so no wide stroke covers a core where
    // the circle crosses the strokes.
    strokes(3.0f);
    context->setColourRGBA(beamCore);
    strokes(1.0f);
}
