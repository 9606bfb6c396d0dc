// Text entry drawn in the editor: the "Enter Text" dialogs, the inline field over a control, their keys
// and presses, and the way a text travels through the shared buffer to the target's own buffer.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_AGG_TextCopy.h"
#include "gui/base/ZQ_Font.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_Colour.h"
#include "platform/ZQ_NativeWindow.h"

#include <algorithm>
#include <cstring>

namespace
{
// One per process: every editor's entries take turns on it, all on the GUI thread.
char sharedTextBuffer[ZQ_AGG_ViewMan::sharedTextSize] = {};

// Windows virtual keys, which every window back end delivers.
constexpr uint32_t vkBackspace = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkEscape = 0x1B, vkEnd = 0x23,
                   vkHome = 0x24, vkLeft = 0x25, vkRight = 0x27, vkDelete = 0x2E;
} // namespace

char* ZQ_AGG_ViewMan::getSharedTextBuffer()
{
    return sharedTextBuffer;
}

void ZQ_AGG_ViewMan::startTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* value,
                                    bool severalLines)
{
    if (getTextInputNesting() > 0)
    {
        ZQ_STD::logPrintf("not starting new text input, because there seems to be one other open input window");
        return;
    }
    const ZQ_Rect bounds = target ? target->getBounds() : ZQ_Rect{};
    closeDialog();
    openDialog(severalLines ? 104 : 103, {float(int32_t(bounds.x)), float(int32_t(bounds.y))});
    setTextInputActive(true);
    ZQ_ViewMan::startTextInput(target, length, buffer, value, severalLines);
    // A length beyond the shared buffer would reach past it.
    const int32_t kept = std::clamp(length, 1, sharedTextSize);
    sharedTextBuffer[kept - 1] = 0;
    if (buffer && *buffer)
        expandLineEnds(buffer, size_t(kept), sharedTextBuffer, sizeof sharedTextBuffer);
    else
        sharedTextBuffer[0] = 0;
    ZQ_TextEntryField* field = dialogWindow->getField(ZQ_AGG_Dialog::itemText);
    field->setMaxBytes(size_t(kept - 1));
    field->setText(sharedTextBuffer);
    field->selectAll();
    dialogWindow->focusItem(ZQ_AGG_Dialog::itemText);
    redrawEntry(dialogWindow->getBounds());
}

void ZQ_AGG_ViewMan::requestTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* value)
{
    if (!target) return;
    ZQ_Rect r = target->getBounds();
    r.y += 1.0f;
    r.h -= 3.0f;
    if (editWindow) destroyInlineEdit();
    editWindow = std::make_unique<ZQ_TextEntryField>(false, r);
    const ZQ_Colour* colour = target->getNumColours() > 0 ? target->getColour(0) : nullptr;
    editBrush[0] = colour ? colour->getRed() : 1.0f;
    editBrush[1] = colour ? colour->getGreen() : 1.0f;
    editBrush[2] = colour ? colour->getBlue() : 1.0f;
    ZQ_ViewMan::startTextInput(target, length, buffer, value);
    // The text goes through the shared buffer to the target's.
    editWindow->setMaxBytes(size_t(std::clamp(length, 1, sharedTextSize) - 1));
    editWindow->setText(buffer ? std::string_view(buffer, strnlen(buffer, size_t(std::max(length, 0)))) : "");
    editWindow->selectAll();
    setTextInputActive(true);
    setTextInputMode(1);
    redrawEntry(r);
}

void ZQ_AGG_ViewMan::finishInlineEdit(bool commit)
{
    if (commit && editWindow) copyUtf8Cut(editWindow->getText(), sharedTextBuffer, sizeof sharedTextBuffer);
    abortTextInput(commit ? 0 : 1);
}

void ZQ_AGG_ViewMan::destroyInlineEdit()
{
    setTextInputActive(false);
    if (!editWindow) return;
    const ZQ_Rect area = editWindow->getBounds();
    editWindow.reset();
    redrawEntry(area);
}

void ZQ_AGG_ViewMan::abortTextInput(int32_t cancelled)
{
    if (editWindow) destroyInlineEdit();
    // An "Enter Text" dialog ends with its input.
    if (dialogWindow && dialogWindow->getNumber() != 9) closeDialog();
    ZQ_STD::logPrintf("ZQ_AGG_ViewMan::abortTextInput");
    setTextInputActive(false);
    char* target = getTextInputBuffer();
    if (!target || cancelled)
    {
        ZQ_ViewMan::abortTextInput(cancelled);
        return;
    }
    copyToTarget(sharedTextBuffer, target, size_t(std::max(getTextInputLength(), 1)));
    ZQ_ViewMan::abortTextInput(0);
}

void ZQ_AGG_ViewMan::cancelTextInput()
{
    if (getTextInputMode() != 0) abortTextInput(1);
}

void ZQ_AGG_ViewMan::commitTextInput()
{
    if (getTextInputMode() != 0) finishInlineEdit(true);
}

void ZQ_AGG_ViewMan::setTextInputDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder)
{
    setTextInputActive(true);
    ZQ_ViewMan::setTextInputDelegate(holder);
}

void ZQ_AGG_ViewMan::clearTextInputDelegate()
{
    setTextInputActive(false);
    closeDialog();
    ZQ_ViewMan::clearTextInputDelegate();
}

void ZQ_AGG_ViewMan::openDialog(int32_t number, ZQ_Point corner)
{
    dialogWindow = std::make_unique<ZQ_AGG_Dialog>(number, corner);
    // Kept inside the editor.
    const ZQ_ViewControl* root = getRootControl();
    const ZQ_Rect area = root ? root->getBounds() : ZQ_Rect{};
    const ZQ_Rect bounds = dialogWindow->getBounds();
    corner.x = std::max(area.x, std::min(corner.x, area.x + area.w - bounds.w));
    corner.y = std::max(area.y, std::min(corner.y, area.y + area.h - bounds.h));
    dialogWindow->moveTo(corner);
}

void ZQ_AGG_ViewMan::closeDialog()
{
    if (!dialogWindow) return;
    const ZQ_Rect area = dialogWindow->getBounds();
    dialogWindow.reset();
    redrawEntry(area);
}

void ZQ_AGG_ViewMan::redrawEntry(const ZQ_Rect& area)
{
    if (area.w > 0.0f && area.h > 0.0f) drawRect(&area);
}

ZQ_Font* ZQ_AGG_ViewMan::getEditFont()
{
    // As the editor's text: the system's wide-coverage face has the letters the bundled one lacks.
    if (editFont) return editFont.get();
    if (const std::optional<std::string> wide = ZQ_AGG_Context::wideCoverageFontFile())
        editFont = std::make_unique<ZQ_Font>(*wide);
    else if (const std::optional<std::filesystem::path> fonts = getPath(pathFonts))
        editFont = std::make_unique<ZQ_Font>(*fonts / "Vera.ttf");
    return editFont.get();
}

ZQ_TextEntryField::Look ZQ_AGG_ViewMan::inlineLook() const
{
    ZQ_TextEntryField::Look look;
    look.font = editFont.get();
    // The face's height, as tall as the field allows.
    look.fontSize = ZQ_TextEntryField::fontSizeForLineHeight(
        std::min(float(inlineFontSize), editWindow ? editWindow->getBounds().h : float(inlineFontSize)));
    look.red = editBrush[0];
    look.green = editBrush[1];
    look.blue = editBrush[2];
    return look;
}

void ZQ_AGG_ViewMan::drawPlatformLayer(ZQ_Context*, const ZQ_Rect& rectangle)
{
    ZQ_Font* font = getEditFont();
    if (editWindow && editWindow->getBounds().intersects(rectangle))
        editWindow->draw(*screenContext, inlineLook());
    if (ZQ_AGG_Dialog* dialog = getDialog(); dialog && dialog->getBounds().intersects(rectangle))
        dialog->draw(*screenContext, font);
    drawNoFontNotice(rectangle);
}

ZQ_Rect ZQ_AGG_ViewMan::noFontNoticeBounds() const
{
    const ZQ_ViewControl* root = getRootControl();
    const ZQ_Rect area = root ? root->getBounds() : ZQ_Rect{};
    return {area.x + 4.0f, area.y + 4.0f, std::max(0.0f, area.w - 8.0f), 40.0f};
}

void ZQ_AGG_ViewMan::drawNoFontNotice(const ZQ_Rect& rectangle)
{
    const std::string& tried = ZQ_AGG_Context::missingFontFile();
    const ZQ_Rect box = noFontNoticeBounds();
    if (tried.empty() || !screenContext || !box.intersects(rectangle)) return;
    // Drawn with letters that need no font, over whatever the editor drew there.
    screenContext->setColour(0.55f, 0.0f, 0.0f, 1.0f);
    screenContext->fillRect(box);
    screenContext->setColour(1.0f, 1.0f, 1.0f, 1.0f);
    screenContext->drawBuiltInText("No font could be loaded: the editor shows no text.", {box.x + 8.0f, box.y + 16.0f}, 9.0f);
    screenContext->drawBuiltInText(("Tried " + tried).c_str(), {box.x + 8.0f, box.y + 32.0f}, 9.0f);
}

bool ZQ_AGG_ViewMan::handleTextEntryKey(uint32_t virtualKey, const char* text, uint32_t state)
{
    if (!editWindow && !getDialog()) return false;
    EntryKey key = EntryKey::Other;
    switch (virtualKey)
    {
    case vkBackspace: key = EntryKey::Backspace; break;
    case vkTab: key = EntryKey::Tab; break;
    case vkReturn: key = EntryKey::Return; break;
    case vkEscape: key = EntryKey::Escape; break;
    case vkEnd: key = EntryKey::End; break;
    case vkHome: key = EntryKey::Home; break;
    case vkLeft: key = EntryKey::Left; break;
    case vkRight: key = EntryKey::Right; break;
    case vkDelete: key = EntryKey::Delete; break;
    default: break;
    }
    const bool control = (state & ZQ_WindowEvent::Control) != 0;
    // With Control the letter is the key's, not its text.
    const char letter[2] = {char(virtualKey >= 'A' && virtualKey <= 'Z' ? virtualKey : 0), 0};
    handleEntryKey(key, control ? letter : text, (state & ZQ_WindowEvent::Shift) != 0, control);
    return true;
}

bool ZQ_AGG_ViewMan::handleKeyEvent(int32_t key, int32_t modifiers, const char* text)
{
    if (!editWindow && !getDialog()) return ZQ_ViewMan::handleKeyEvent(key, modifiers, text);
    switch (key)
    {
    case keyBackspace: return handleEntryKey(EntryKey::Backspace, nullptr, false, false);
    case keyTab: return handleEntryKey(EntryKey::Tab, nullptr, false, false);
    case keyReturn: return handleEntryKey(EntryKey::Return, nullptr, false, false);
    case keyEscape: return handleEntryKey(EntryKey::Escape, nullptr, false, false);
    default: return handleEntryKey(EntryKey::Other, text, false, false);
    }
}

bool ZQ_AGG_ViewMan::handleEntryKey(EntryKey key, const char* text, bool shift, bool control)
{
    if (ZQ_AGG_Dialog* dialog = getDialog())
    {
        ZQ_TextEntryField* field = dialog->getFocusedField();
        if (key == EntryKey::Escape)
            dialogButton(ZQ_AGG_Dialog::buttonCancel);
        else if (key == EntryKey::Tab)
            dialog->focusNext(shift);
        else if (key == EntryKey::Return && !(field && field->isSeveralLines()))
            dialogButton(dialog->buttonForReturn());
        else if (field)
            editFieldKey(*field, key, text, shift, control);
        if (getDialog() == dialog) redrawEntry(dialog->getBounds());
        return true;
    }
    if (key == EntryKey::Return)
        finishInlineEdit(true);
    else if (key == EntryKey::Escape)
        abortTextInput(1);
    else if (editWindow)
    {
        editFieldKey(*editWindow, key, text, shift, control);
        redrawEntry(editWindow->getBounds());
    }
    return true;
}

bool ZQ_AGG_ViewMan::editFieldKey(ZQ_TextEntryField& field, EntryKey key, const char* text, bool shift,
                                  bool control)
{
    switch (key)
    {
    case EntryKey::Left: field.move(ZQ_TextEntryField::Move::Left, shift); return true;
    case EntryKey::Right: field.move(ZQ_TextEntryField::Move::Right, shift); return true;
    case EntryKey::Home: field.move(ZQ_TextEntryField::Move::Home, shift); return true;
    case EntryKey::End: field.move(ZQ_TextEntryField::Move::End, shift); return true;
    case EntryKey::Backspace: field.erase(true); return true;
    case EntryKey::Delete: field.erase(false); return true;
    case EntryKey::Return: field.insert("\n"); return true;
    default: break;
    }
    if (!text || !*text) return false;
    if (control)
    {
        switch (*text)
        {
        case 'A': field.selectAll(); return true;
        case 'C': copyTextToClipboard(field.getSelectedText().c_str()); return true;
        case 'X':
            if (!field.hasSelection()) return true;
            copyTextToClipboard(field.getSelectedText().c_str());
            field.erase(true);
            return true;
        case 'V': field.insert(getClipboardText()); return true;
        default: return false;
        }
    }
    // Control characters of a key's text (Delete, Escape...) are not typed.
    if (uint8_t(*text) < 0x20 || *text == 0x7F) return false;
    field.insert(text);
    return true;
}

bool ZQ_AGG_ViewMan::pressTextEntry(ZQ_Point point, int32_t modifiers)
{
    const bool extend = (modifiers & 1) != 0;
    if (ZQ_AGG_Dialog* dialog = getDialog())
    {
        if (!dialog->getBounds().contains(point)) return modalDialog != nullptr;
        const int32_t button = dialog->press(*screenContext, getEditFont(), point, extend);
        if (button != 0)
            dialogButton(button);
        else
            redrawEntry(dialog->getBounds());
        return true;
    }
    if (!editWindow) return false;
    if (!editWindow->getBounds().contains(point))
    {
        // A press elsewhere takes the focus from the field, which commits it.
        finishInlineEdit(true);
        return false;
    }
    editWindow->placeCaret(*screenContext, inlineLook(), point, extend);
    redrawEntry(editWindow->getBounds());
    return true;
}

void ZQ_AGG_ViewMan::dialogButton(int32_t button)
{
    ZQ_AGG_Dialog* dialog = getDialog();
    if (!dialog) return;
    if (dialog == modalDialog.get())
        overwriteDialogButton(button);
    else if (dialog->getNumber() == 9)
        savePresetDialogButton(button);
    else
        textDialogButton(button);
}

void ZQ_AGG_ViewMan::textDialogButton(int32_t button)
{
    if (button == ZQ_AGG_Dialog::buttonOk)
    {
        copyUtf8Cut(dialogWindow->getField(ZQ_AGG_Dialog::itemText)->getText(), sharedTextBuffer,
                    sizeof sharedTextBuffer);
        abortTextInput(0);
    }
    else if (button == ZQ_AGG_Dialog::buttonCancel)
        abortTextInput(1);
    else
        return;
    closeDialog();
}
