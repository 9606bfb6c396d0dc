// The "Save Preset" dialog with the preset's meta texts, and the modal "Preset exists" question.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_AGG_TextCopy.h"
#include "gui/core/ZQ_ViewControl.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t shownNameBytes = 63;
constexpr size_t shownAuthorBytes = 126;
constexpr size_t authorBytes = 127;
constexpr size_t metaTextBytes = 255;

std::string cut(std::string_view text, size_t limit)
{
    return std::string(text.substr(0, utf8PrefixLength(text, limit)));
}

// The text of a text parameter, within its size.
std::string parameterText(ZQ_View_Interface& bridge, int32_t index)
{
    const ZQ_ParameterInfo* info = index >= 0 ? bridge.getParamInfo(index, false) : nullptr;
    const auto* text = info && info->isText() ? static_cast<const char*>(bridge.getParameterValuePtr(index)) : nullptr;
    return text ? std::string(text, strnlen(text, size_t(info->maxValue))) : std::string();
}

// Control bytes become blanks, "[no Author]" none, and the blanks around it go.
std::string cleanAuthor(std::string author)
{
    for (char& c : author)
        if (uint8_t(c) <= 31) c = ' ';
    if (author == "[no Author]") return {};
    const size_t first = author.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return author.substr(first, author.find_last_not_of(' ') - first + 1);
}

int32_t metaIndex(ZQ_View_Interface& bridge)
{
    const ZQ_ParameterInfo* info = bridge.findParameter("PCore", "MetaA");
    return info ? info->ParamID : -1;
}
} // namespace

void ZQ_AGG_ViewMan::showSavePresetDialog(const char* module, const char* presetName, int32_t maxNameSize)
{
    ZQ_View_Interface* bridge = getViewInterface();
    if (!bridge) return;
    bridge->setSelectedModule(module, maxNameSize);
    closeDialog();
    setTextInputActive(true);
    openDialog(9, {});
    // Centred over the editor.
    const ZQ_ViewControl* root = getRootControl();
    const ZQ_Rect area = root ? root->getBounds() : ZQ_Rect{};
    const ZQ_Rect bounds = dialogWindow->getBounds();
    dialogWindow->moveTo({area.x + (area.w - bounds.w) / 2.0f, area.y + (area.h - bounds.h) / 2.0f});
    const std::string name = presetName && *presetName ? cut(presetName, shownNameBytes) : "untitled";
    dialogWindow->getField(ZQ_AGG_Dialog::itemText)->setText(name);
    const int32_t id = metaIndex(*bridge);
    ZQ_STD::logPrintf("PCore:MetaA is id %d", id);
    // A factory preset saved as the user's takes the user's author, not the factory's.
    ZQ_IPresetList* list = bridge->findPresetList(module && *module ? module : "Presets");
    const bool usersOwn = list && list->savesFactoryPresetAsUsers();
    std::string author = usersOwn ? std::string() : parameterText(*bridge, id);
    if (author.empty()) author = getAuthor();
    author = cut(author, shownAuthorBytes);
    ZQ_STD::logPrintf("storedAuthor %s", author.c_str());
    dialogWindow->getField(ZQ_AGG_Dialog::itemAuthor)->setMaxBytes(authorBytes);
    dialogWindow->getField(ZQ_AGG_Dialog::itemAuthor)->setText(author);
    dialogWindow->getField(ZQ_AGG_Dialog::itemDescription)->setMaxBytes(metaTextBytes);
    dialogWindow->getField(ZQ_AGG_Dialog::itemUsage)->setMaxBytes(metaTextBytes);
    if (id >= 0)
    {
        dialogWindow->getField(ZQ_AGG_Dialog::itemDescription)->setText(parameterText(*bridge, id + 1));
        dialogWindow->getField(ZQ_AGG_Dialog::itemUsage)->setText(parameterText(*bridge, id + 2));
    }
    ZQ_TextEntryField* nameField = dialogWindow->getField(ZQ_AGG_Dialog::itemText);
    nameField->selectAll();
    dialogWindow->focusItem(ZQ_AGG_Dialog::itemText);
    redrawEntry(dialogWindow->getBounds());
}

void ZQ_AGG_ViewMan::savePresetDialogButton(int32_t button)
{
    if (button != ZQ_AGG_Dialog::buttonOk && button != ZQ_AGG_Dialog::buttonCancel) return;
    ZQ_View_Interface* bridge = getViewInterface();
    if (button == ZQ_AGG_Dialog::buttonOk && bridge)
    {
        const std::string typed = dialogWindow->getField(ZQ_AGG_Dialog::itemText)->getText();
        const int32_t maxNameSize = bridge->getSelectedModuleValue();
        const std::string name = cut(typed, size_t(std::max(maxNameSize - 1, 0)));
        if (name.size() < typed.size())
            queueMessageBox("Preset name too long", "Preset name shortened to '" + name + "'.");
        const int32_t id = metaIndex(*bridge);
        const std::string author =
            cleanAuthor(cut(dialogWindow->getField(ZQ_AGG_Dialog::itemAuthor)->getText(), authorBytes));
        const std::string description =
            cut(dialogWindow->getField(ZQ_AGG_Dialog::itemDescription)->getText(), metaTextBytes);
        const std::string usage = cut(dialogWindow->getField(ZQ_AGG_Dialog::itemUsage)->getText(), metaTextBytes);
        ZQ_STD::logPrintf("MetaA'%s'\n", author.c_str());
        ZQ_STD::logPrintf("MetaD'%s'\n", description.c_str());
        ZQ_STD::logPrintf("MetaU'%s'\n", usage.c_str());
        if (id >= 0)
        {
            bridge->view_setParameter(id, author.c_str());
            bridge->view_setParameter(id + 1, description.c_str());
            bridge->view_setParameter(id + 2, usage.c_str());
        }
        setAuthor(author.c_str());
        if (name.find_first_not_of(' ') != std::string::npos)
        {
            const char* module = bridge->getSelectedModuleName();
            if (ZQ_IPresetList* list = bridge->findPresetList(module && *module ? module : "Presets"))
                list->savePreset(name.c_str());
        }
    }
    setTextInputActive(false);
    closeDialog();
}

void ZQ_AGG_ViewMan::askOverwritePreset(const char*, std::function<void(int32_t)> answered)
{
    if (modalDialog || !screenContext->getWindow())
    {
        if (answered) answered(0);
        return;
    }
    modalDialog = std::make_unique<ZQ_AGG_Dialog>(105, ZQ_Point{});
    const ZQ_ViewControl* root = getRootControl();
    const ZQ_Rect area = root ? root->getBounds() : ZQ_Rect{};
    const ZQ_Rect bounds = modalDialog->getBounds();
    modalDialog->moveTo({area.x + (area.w - bounds.w) / 2.0f, area.y + (area.h - bounds.h) / 2.0f});
    modalAnswered = std::move(answered);
    redrawEntry(modalDialog->getBounds());
}

void ZQ_AGG_ViewMan::overwriteDialogButton(int32_t button)
{
    const ZQ_Rect bounds = modalDialog->getBounds();
    modalDialog.reset();
    redrawEntry(bounds);
    const std::function<void(int32_t)> answered = std::move(modalAnswered);
    modalAnswered = nullptr;
    if (answered)
        answered(button == ZQ_AGG_Dialog::buttonOk ? 1 : button == ZQ_AGG_Dialog::buttonOverwrite ? 2 : 0);
}
