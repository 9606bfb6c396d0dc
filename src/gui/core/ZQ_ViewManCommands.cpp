// The editor's four-character commands.
#include "gui/core/ZQ_ViewMan.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ProductSite.h"
#include "formats/common/ZQ_IPresetBrowserList.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"
#include "platform/ZQ_Shell.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
constexpr size_t maxSubmitCode = 32;
constexpr int32_t altPresetSteps = 100;

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Scripts and themes name the addresses, and anyone can install those: only web pages are opened.
bool isWebAddress(const std::string& address)
{
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

void openChecked(const std::string& target)
{
    if (ZQ_Platform::openAddress(target) != 0)
        ZQ_STD::logPrintf("Error: could not open '%s'", target.c_str());
}
} // namespace

void ZQ_ViewMan::performCommand(int32_t command, const char* text, int32_t)
{
    switch (command)
    {
    case ZQ_FourCC("nepr"):
    case ZQ_FourCC("pvpr"):
    {
        const bool forward = command == ZQ_FourCC("nepr");
        // With Alt the timer goes on stepping, one preset a tick.
        if (input.modifiers & modifierAlt) setPendingPresetSteps(forward ? altPresetSteps : -altPresetSteps);
        stepPreset(text, forward);
        break;
    }
    case ZQ_FourCC("undo"):
        undo();
        break;
    case ZQ_FourCC("redo"):
        redo();
        break;
    case ZQ_FourCC("xfrm"):
        transformSelection();
        break;
    case ZQ_FourCC("xarr"):
        continueCloneArray();
        break;
    case ZQ_FourCC("alnt"):
        alignSelection(2);
        break;
    case ZQ_FourCC("alnl"):
        alignSelection(12);
        break;
    case ZQ_FourCC("alnr"):
        alignSelection(24);
        break;
    case ZQ_FourCC("alnb"):
        alignSelection(4);
        break;
    case ZQ_FourCC("rmaM"):
        clearMidiAssigns();
        break;
    case ZQ_FourCC("mmCC"):
    case ZQ_FourCC("mmDC"):
    case ZQ_FourCC("mmAC"):
        answerMessageBox(command);
        break;
    case ZQ_FourCC("_web"):
    case ZQ_FourCC("_lnk"):
        openWebAddress(text);
        break;
    case ZQ_FourCC("_dir"):
        openFolderCommand(text);
        break;
    case ZQ_FourCC("_pst"):
        submitPresetCode();
        break;
    case ZQ_FourCC("tgsj"):
        if (ZQ_IPresetBrowserList* list = findBrowserList("Presets"))
        {
            list->setBrowserOption(ZQ_IPresetBrowserList::showJunk,
                                   !list->getBrowserOption(ZQ_IPresetBrowserList::showJunk));
            list->reloadCurrentFolder(true);
        }
        break;
    case ZQ_FourCC("tgef"):
        if (ZQ_IPresetBrowserList* list = findBrowserList("Presets"))
        {
            list->setBrowserOption(ZQ_IPresetBrowserList::showEmptyFolders, false);
            list->reloadCurrentFolder(true);
            list->notifyRescanDone();
        }
        break;
    case ZQ_FourCC("tgti"):
        if (ZQ_IPresetBrowserList* list = findBrowserList("Presets")) list->toggleTagInspector();
        break;
    case ZQ_FourCC("folU"):
        broadcastToPresetViews(ZQ_Message_PresetFolderUp);
        break;
    case ZQ_FourCC("cleF"):
        broadcastToPresetViews(ZQ_Message_PresetFolderClear);
        break;
    case ZQ_FourCC("resP"):
        broadcastToPresetViews(ZQ_Message_PresetRestore);
        break;
    case ZQ_FourCC("pbSD"):
        broadcastToPresetViews(ZQ_Message_PresetShowDirectory);
        break;
    case ZQ_FourCC("pbSS"):
        broadcastToPresetViews(ZQ_Message_PresetShowSearch);
        break;
    case ZQ_FourCC("shpr"):
        showPreferencesPane();
        break;
    default:
        break;
    }
}

ZQ_IPresetBrowserList* ZQ_ViewMan::findBrowserList(const char* name) const
{
    return viewInterface ? dynamic_cast<ZQ_IPresetBrowserList*>(viewInterface->findPresetList(name))
                         : nullptr;
}

void ZQ_ViewMan::stepPreset(const char* listName, bool forward)
{
    ZQ_IPresetBrowserList* list = findBrowserList(listName && *listName ? listName : "Presets");
    if (!list) return;
    if (forward)
        list->loadNextPreset();
    else
        list->loadPreviousPreset();
}

void ZQ_ViewMan::alignSelection(int32_t mode)
{
    if (!hasMultipleSelection()) return;
    ZQ_ViewControl* first = anchors.firstSelected;
    first->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    const ZQ_Rect reference = first->getBounds();
    first->alignTo(reference, mode, true);
    commitUndoStep();
}

void ZQ_ViewMan::transformSelection()
{
    ZQ_ViewControl* first = anchors.firstSelected;
    const ZQ_RootView* tool = getRootView();
    if (!first || !tool) return;
    const auto dx = float(tool->getTransformX());
    const auto dy = float(tool->getTransformY());
    const int32_t width = tool->getTransformWidth();
    const int32_t height = tool->getTransformHeight();
    const bool moveOnly = width == 100 && height == 100;
    first->addUndoRecord(moveOnly ? "move" : "scale", moveOnly ? ZQ_ViewControl::undoMove : ZQ_ViewControl::undoResize,
                         false, false);
    first->moveBy(dx, dy, false, true);
    if (!moveOnly) first->scaleBy(float(width) / 100.0f, float(height) / 100.0f, false, true);
    commitUndoStep();
}

void ZQ_ViewMan::continueCloneArray()
{
    ZQ_ViewControl* first = anchors.firstSelected;
    const ZQ_ViewControl* prototype = first ? first->getPrototype() : nullptr;
    const ZQ_RootView* tool = getRootView();
    if (!prototype || !tool) return;
    const float dx = first->getBounds().x - prototype->getBounds().x;
    const float dy = first->getBounds().y - prototype->getBounds().y;
    const int32_t count = tool->getCloneArrayCount();
    ZQ_STD::logPrintf("doing %d clones now...", int(count));
    // The prototype and the selected clone are the first two of the row.
    for (int32_t made = 2; made < count && anchors.firstSelected; ++made)
    {
        ZQ_ViewControl* copy = anchors.firstSelected->clone(false, nullptr, dx, dy);
        collectSelection(nullptr, false);
        if (copy) input.activeControl = copy;
    }
}

void ZQ_ViewMan::answerMessageBox(int32_t command)
{
    ZQ_View_IModalMessageBox* box = messageBoxes.getCurrent();
    if (!box) return;
    if (command == ZQ_FourCC("mmCC"))
        box->onConfirmButtonClicked();
    else if (command == ZQ_FourCC("mmAC"))
        box->onAbortButtonClicked();
    else
        box->onDisagreeButtonClicked();
    box->close();
}

void ZQ_ViewMan::broadcastToPresetViews(ZQ_Message message)
{
    static char presets[] = "Presets";
    if (root) root->broadcast(0, message, 0, presets);
}

void ZQ_ViewMan::openWebAddress(const char* text)
{
    const std::string address = text && *text ? text : makerSiteAddress;
    if (!isWebAddress(address))
    {
        ZQ_STD::logPrintf("Refused to open '%s': only http and https addresses are opened", address.c_str());
        return;
    }
    openChecked(address);
}

void ZQ_ViewMan::openFolderCommand(const char* text)
{
    if (!text || !*text) return;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(text, error);
    if (error || !std::filesystem::is_directory(folder, error))
    {
        ZQ_STD::logPrintf("Refused to open '%s': it is no folder", text);
        return;
    }
    // Absolute, so the opener cannot take it for an option.
    openChecked(folder.string());
}

void ZQ_ViewMan::submitPresetCode()
{
    if (std::strcmp(description.productName, "Nebulo") != 0)
    {
        ZQ_STD::logPrintf("not Nebulo");
        return;
    }
    const ZQ_ParameterInfo* parameter =
        viewInterface ? viewInterface->findParameter("FDN", "Params") : nullptr;
    if (!parameter) return;
    char shown[256] = {};
    viewInterface->getParameterText(parameter->ParamID, nullptr, shown, sizeof shown);
    std::string code;
    for (const char* c = shown; *c; ++c)
    {
        const auto character = static_cast<unsigned char>(*c);
        if (std::isalpha(character))
            code += char(std::toupper(character));
        else if (std::isdigit(character) || std::strchr("-!?", character))
            code += char(character);
    }
    if (code.size() > maxSubmitCode)
    {
        ZQ_STD::logPrintf("submit code of %d characters refused", int(code.size()));
        return;
    }
    const std::string address = std::string(makerSiteAddress) + "/submit/" + code;
    ZQ_STD::logPrintf("%s", address.c_str());
    openWebAddress(address.c_str());
}
