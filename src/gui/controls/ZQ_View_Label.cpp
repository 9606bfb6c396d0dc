// The label's life, script records, ports, mouse, keys and menus.
#include "gui/controls/ZQ_View_Label.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* allocationTag = "ZQ_View_Label";
// The order follows slotBackground and slotText, since the constructor looks up each default
// colour by slot number.
constexpr char labelColours[][32] = {"LabelBackground", "Text"};
constexpr char labelGraphics[][32] = {"LabelBackground"};
constexpr int32_t labelTextTypes[] = {ZQ_PARAM_TEXT};
constexpr int32_t labelMenuTypes[] = {0x804};
constexpr ZQ_PortDefinition labelPorts[] = {
    {ZQ_View_Label::portText, "Text", 1, labelTextTypes},
    {ZQ_View_Label::portMenu, "Menu", 1, labelMenuTypes},
};

// Edit-menu sub-commands besides the alignments.
constexpr int32_t subClickForwarded = 1;
constexpr int32_t subMetaDisplay = 2;
// In menuCommand every other non-zero sub-command ends in applyAlignment, so a new value here
// needs its own branch there and must not collide with an alignment.
constexpr int32_t subShadow = 6;

bool isYes(const char* value)
{
    return value && std::strcmp(value, "yes") == 0;
}
} // namespace

ZQ_View_Label::ZQ_View_Label(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_FontControl(viewMan, bounds)
{
    // The literal counts must match the tables above: two ports, two colours and one graphic.
    setupControl(0, 2, labelPorts, 0, nullptr, 2, labelColours, 1, labelGraphics, false);
    for (int32_t slot = 0; slot < 2; ++slot)
        colours[slot] = ZQ_TextControlEdits::defaultSlotColour(viewMan, labelColours[slot], slot == slotText);
    char name[nameSize];
    std::snprintf(name, sizeof name, "Label %d", int(id));
    setName(name);
    // A new label shows its own name until a text is set or read.
    ZQ_TextControlEdits::copyCut(text, sizeof text, getName());
}

ZQ_View_Label::~ZQ_View_Label()
{
    if (longText) ZQ_MemoryRecord::deallocate(longText, allocationTag, __LINE__);
}

ZQ_ViewControl* ZQ_View_Label::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Label(viewMan, bounds);
}

void ZQ_View_Label::clearCaches()
{
    // Both caches derive from text and are rebuilt only when empty: shownText fills truncatedText
    // and wrapLines fills wrappedLines. Code that changes text has to call this, or the old text
    // stays on screen.
    truncatedText.clear();
    wrappedLines.clear();
}

void ZQ_View_Label::setText(const char* newText)
{
    clearCaches();
    ZQ_TextControlEdits::copyCut(text, sizeof text, newText);
    redraw();
}

void ZQ_View_Label::showCaption(const std::string& shown)
{
    // An unchanged caption costs no redraw, so callers may repeat it freely. An empty string
    // brings the label's own text back.
    if (shown == caption) return;
    caption = shown;
    redraw();
}

void ZQ_View_Label::setMultiLine(bool on, float advance)
{
    multiLine = on;
    lineHeight = advance;
    // The lines depend on the mode and are rebuilt by wrapLines; truncatedText does not, so it
    // stays.
    wrappedLines.clear();
}

const char* ZQ_View_Label::getDisplayedText() const
{
    // The capacity decides, not the buffer: longText may still be allocated from an earlier,
    // larger parameter. A capacity of 32 shows text, 33 shows longText.
    return textCapacity > shortTextCapacity && longText ? longText : text;
}

void ZQ_View_Label::reserveLongText(int32_t size)
{
    // The buffer never shrinks. A big enough one keeps its contents, while a new one starts zeroed
    // and the old contents are dropped, so callers must refill it.
    if (longText && longTextSize >= size) return;
    if (longText) ZQ_MemoryRecord::deallocate(longText, allocationTag, __LINE__);
    longText = static_cast<char*>(ZQ_MemoryRecord::allocate(size_t(size), allocationTag, __LINE__));
    longTextSize = size;
    std::memset(longText, 0, size_t(size));
}

void ZQ_View_Label::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_TextInputDone)
    {
        // The text entry was started on the label's own buffer, so anything derived from the old
        // text is stale now.
        clearCaches();
        // While the layout is being edited the entry changed the label's caption, which must not
        // be sent to the engine as a parameter value.
        if (isEditingLayout())
            redraw();
        else if (hasTextParameter())
            // Also after a cancelled edit: the engine gets the unchanged text back.
            ParameterValueSet(portText, getDisplayedText());
        return;
    }
    if (message == ZQ_Message_PresetChanged && metaDisplay) updateMetaDisplay();
    ZQ_FontControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_Label::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portText && parameter)
    {
        // For a text parameter maxValue is taken as the size in bytes: 32 stays in text, 1024
        // reserves that much in longText. The buffer is reserved before textCapacity rises,
        // because code that sees a capacity above shortTextCapacity uses longText without a null
        // check.
        const auto size = int32_t(parameter->maxValue);
        if (size > textCapacity && size > shortTextCapacity) reserveLongText(size);
        textCapacity = size;
    }
    ZQ_FontControl::connectParameterPort(port, parameter);
}

void ZQ_View_Label::setParameterValue(int32_t port, const void* value)
{
    if (port != portText) return;
    ZQ_FontControl::setParameterValue(port, value);
    // The value can be one of the label's own buffers, as receiveMessage sends getDisplayedText to
    // the engine. Clearing longText below would then wipe the source before it is copied.
    if (!value || value == text || value == longText) return;
    const auto* source = static_cast<const char*>(value);
    if (textCapacity <= shortTextCapacity)
    {
        // At most textCapacity characters are taken, and a negative capacity counts as 0. With
        // capacity 8, "Frequency" is stored as "Frequenc". The terminator fits, because the
        // capacity is at most 32 here and text holds 256 bytes.
        const size_t length = strnlen(source, size_t(std::max(textCapacity, 0)));
        std::memcpy(text, source, length);
        text[length] = 0;
        clearCaches();
        return;
    }
    // This branch leaves text alone, so the caches built from it remain valid.
    std::memset(longText, 0, size_t(longTextSize));
    ZQ_TextControlEdits::copyCut(longText, size_t(std::min(textCapacity, longTextSize)), source);
}

void ZQ_View_Label::startParameterEdit()
{
    // A long text is edited up to the smaller of its capacity and maxEditLength: capacity 200
    // allows 200 bytes, 4096 allows 1024.
    if (textCapacity > shortTextCapacity)
        viewMan->startTextInput(this, std::min(textCapacity, maxEditLength), longText, nullptr, true);
    else
        viewMan->startTextInput(this, shortTextCapacity, text, nullptr, false);
}

void ZQ_View_Label::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (!viewMan) return;
    // In layout editing the double click changes the caption itself, whatever userEdit says;
    // otherwise it needs a connected text parameter and userEdit.
    if (isEditingLayout())
        viewMan->startTextInput(this, shortTextCapacity, text, nullptr, false);
    else if (hasTextParameter() && userEdit)
        startParameterEdit();
}

bool ZQ_View_Label::mouseDown(ZQ_Point point, int32_t modifiers)
{
    // Either bit of the mask is enough for the type to pass. A waiting menu takes the click;
    // without one it goes on to the parent.
    if (const ZQ_ParameterInfo* menu = ports[portMenu].parameter; menu && (menu->type & 0x804) != 0)
    {
        ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
        const auto* value =
            bridge ? static_cast<const ZQ_Menu::PendingMenu*>(bridge->getParameterValuePtr(menu->ParamID))
                   : nullptr;
        if (value && value->pending && value->menu) return showMenuPortMenu(point, modifiers);
    }
    ZQ_ViewControl* parent = getParentControl();
    // Whether the parent took the press is remembered, so that mouseDrag and mouseUp pass on only
    // a gesture the parent has accepted.
    clickForwarded = parent && parent->mouseDown(point, modifiers);
    return clickForwarded;
}

void ZQ_View_Label::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (ZQ_ViewControl* parent = getParentControl(); parent && clickForwarded)
        parent->mouseDrag(point, modifiers);
}

void ZQ_View_Label::mouseUp(ZQ_Point point)
{
    if (ZQ_ViewControl* parent = getParentControl(); parent && clickForwarded) parent->mouseUp(point);
    // Cleared after the parent has had its release, so later drags are not forwarded without a new
    // press.
    clickForwarded = false;
}

bool ZQ_View_Label::showMenuPortMenu(ZQ_Point point, int32_t modifiers)
{
    if (isEditingLayout() || !viewMan) return false;
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const ZQ_ParameterInfo* parameter = ports[portMenu].parameter;
    auto* value = bridge && parameter
                      ? static_cast<ZQ_Menu::PendingMenu*>(bridge->getParameterValuePtr(parameter->ParamID))
                      : nullptr;
    if (!value || !value->pending || !value->menu) return false;
    // The move takes the entries out of the parameter's menu, and clearing pending keeps the
    // emptied menu from being opened by the next click. Both happen before the pop-up opens.
    ZQ_Menu::Menu menu(std::move(*value->menu));
    value->pending = false;
    if (hasTextParameter() && userEdit)
    {
        // The separator is added only when entries stand above it. The added action captures this,
        // so the label must still exist when it runs.
        if (menu.getNumEntries() > 0) menu.addSeparator();
        menu.addAction("Edit Label...", nullptr, [this] { startParameterEdit(); });
    }
    viewMan->beginMenu(this, point, 0);
    return viewMan->popupMenu(menu, modifiers);
}

bool ZQ_View_Label::keyDown(int32_t character, int32_t)
{
    return ZQ_TextControlEdits::stepFontSizeByKey(*this, character);
}

bool ZQ_View_Label::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    using namespace ZQ_TextControlEdits;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_FontControl::buildEditMenu(point, false);
    addSpecificEntry(*viewMan, subClickForwarded, "parentClickThrough", clickForwarded);
    addSpecificEntry(*viewMan, subMetaDisplay, "metaDisplay", metaDisplay);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    addAlignmentEntries(*viewMan, fontAlignment);
    addSpecificEntry(*viewMan, subShadow, "hasShadow", hasShadow);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Label::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    // A sub-command of 0 means the entry is not one of the label's own, and the base class handles
    // it.
    const int32_t sub = ZQ_TextControlEdits::specificSubCommand(menuType, *entry);
    if (sub == 0) return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
    if (sub == subClickForwarded)
        clickForwarded = !clickForwarded;
    else if (sub == subMetaDisplay)
        metaDisplay = !metaDisplay;
    else if (sub == subShadow)
        hasShadow = !hasShadow;
    else
        ZQ_TextControlEdits::applyAlignment(*this, sub);
    return true;
}

ZQ_ViewControl* ZQ_View_Label::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    ZQ_ViewControl* hit = ZQ_FontControl::getControlInPoint(point, relative, best);
    return clickThrough ? ZQ_Layout::passClicksThrough(this, hit) : hit;
}

ZQ_ViewControl* ZQ_View_Label::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    ZQ_ViewControl* made = ZQ_FontControl::clone(siblingsToo, newParent, dx, dy);
    // The base class returns a general control, so the label's own state is copied only once the
    // cast confirms the type. The parentLabel mark is carried over only when the copy gets a new
    // parent.
    if (auto* copy = dynamic_cast<ZQ_View_Label*>(made))
    {
        if (parentLabel && newParent) copy->setParentLabel(true);
        copy->setText(text);
    }
    return made;
}

using Place = ZQ_Property::Place;

// Rows with readBy are read by a member function instead of plain flag reading: metaDisplay has to
// fill the panel as well, and clickThrough accepts two spellings.
const ZQ_PropertyRow ZQ_View_Label::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::line<&ZQ_View_Label::readLabelText, &ZQ_View_Label::writeLabelText>("labeltext", Place::withControl),
    ZQ_Property::include(ZQ_TextControlEdits::labelFontLines),
    ZQ_Property::flag<&ZQ_View_Label::parentLabel>("parentLabel", Place::withControl, "yes"),
    ZQ_Property::flag<&ZQ_View_Label::metaDisplay>("metaDisplay", Place::withControl, "yes")
        .readBy<&ZQ_View_Label::readMetaDisplay>(),
    ZQ_Property::flag<&ZQ_View_Label::hasShadow>("hasShadow", Place::withControl, "yes"),
    ZQ_Property::flag<&ZQ_View_Label::clickThrough>("clickThrough", Place::withControl, "yes")
        .published(0, 1, 0, 1)
        .readBy<&ZQ_View_Label::readClickThrough>(),
    ZQ_Property::flag<&ZQ_View_Label::fitTextToRect>("fitTextToRect", Place::withControl, "yes"),
    ZQ_Property::record<&ZQ_View_Label::textTruncation>("text truncation", 0, 1, 0, 1,
                                                        ZQ_TextControlEdits::truncationNames),
    ZQ_Property::record<&ZQ_View_Label::userEdit>("user edit", 0, 1, 1, 1),
    ZQ_Property::include(resizeProperties<ZQ_View_Label>),
};
// Has to stay below propertyRows, since statics of one source file are initialised in the order
// they are defined.
const ZQ_PropertyTable ZQ_View_Label::properties{propertyRows};

void ZQ_View_Label::readLabelText(const ZQ_PropertyLine& line)
{
    // A locked label keeps the text its owning code gave it and ignores the stored one.
    if (textLocked) return;
    ZQ_TextControlEdits::copyCut(text, sizeof text, line.value);
    clearCaches();
}

void ZQ_View_Label::writeLabelText(ZQ_PropertyWriter& out) const
{
    // With a text parameter connected the text is the parameter's value, not part of the layout,
    // so it is not written.
    if (!hasTextParameter()) out.line("labeltext", 0, text);
}

void ZQ_View_Label::readClickThrough(const ZQ_PropertyLine& line)
{
    // Only "yes" and "YES" switch it on; a null value or another spelling, such as "Yes", switches
    // it off.
    clickThrough = isYes(line.value) || (line.value && std::strcmp(line.value, "YES") == 0);
}

void ZQ_View_Label::readMetaDisplay(const ZQ_PropertyLine& line)
{
    // This line can only switch the panel on: "no" or a null value leaves the current state as it
    // is.
    if (!isYes(line.value)) return;
    metaDisplay = true;
    updateMetaDisplay();
}
