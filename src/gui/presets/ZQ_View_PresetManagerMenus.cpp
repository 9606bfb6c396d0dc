// The preset manager view's right-click menu and its text inputs: refreshing or consolidating the
// library, creating, renaming, opening, revealing and deleting folders, the folder's own commands, the
// folder icons and how far the tree opens. The menu's folder and each input's folder are kept by path
// and found again when the entry runs or the input ends: the tree may have been rebuilt meanwhile.
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "platform/ZQ_Shell.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "params/ZQ_IPreferencesStorage.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* levelSection = "PresetManager";
constexpr const char* levelKey = "Folder Expansion Level";
constexpr const char* levelNames[] = {"none", "top level only", "one down", "two down", "three down", "all levels"};
constexpr int32_t unlimitedLevel = 999;

std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

void copyToBuffer(char* buffer, const std::string& text)
{
    const std::string kept = cutAtCharacter(text, ZQ_View_PresetManager::labelLimit);
    std::memcpy(buffer, kept.data(), kept.size());
    buffer[kept.size()] = 0;
}
} // namespace

bool ZQ_View_PresetManager::buildContextMenu(ZQ_Point point, int32_t modifiers, PresetFolder* folder)
{
    if (!viewMan) return false;
    contextPath = folder ? std::optional<BrowserPath>(folder->getPath()) : std::nullopt;
    viewMan->drawRect(&bounds);

    const std::shared_ptr<ZQ_Presets::Database> database = list ? list->getDatabase() : nullptr;
    const int scan = database && list->isDatabaseReady() ? database->getImpl().getScanState() : -1;
    const bool idle = !database || scan == 0 || scan == 3;
    const bool consolidating = list && list->option(PresetBrowserOptions::ConsolidateLibrary).get();
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    const std::optional<BrowserPath> target = contextPath;
    const auto run = [this, target](int32_t id, std::string text = {})
    { return [this, target, id, text] { runCommand(id, target, text); }; };

    ZQ_Menu::Menu menu(viewMan);
    menu.setResultCallback(
        [this](bool)
        {
            if (!contextPath) return;
            contextPath.reset();
            redraw();
        });
    ZQ_Menu::Action* refresh = menu.addSimpleAction("Refresh", run(1));
    refresh->setEnabled(idle);
    if (consolidating)
        refresh->setAlternate(std::make_unique<ZQ_Menu::Action>("Consolidate Library", nullptr, run(10)))
            ->setEnabled(idle);
    menu.addSimpleAction("Create New...", run(2))->setEnabled(folder && folder->canCreateSubFolder() && idle);
    menu.addSimpleAction("Rename ...", run(5))->setEnabled(folder && folder->canRename() && idle);
    ZQ_Menu::Action* open = menu.addSimpleAction("Open in Explorer", run(3));
    open->setEnabled(fileFolder && idle);
    open->setAlternate(std::make_unique<ZQ_Menu::Action>("Show in Explorer", nullptr, run(9)))
        ->setEnabled(fileFolder && idle);
    menu.addSeparator();
    const char* deleteName = folder ? folder->getDeleteActionName() : nullptr;
    const std::string deleteText = deleteName ? deleteName : "Move to Recycle Bin";
    menu.addSimpleAction(deleteText, run(4, deleteText))->setEnabled(folder && folder->canDelete() && idle);
    menu.addSeparator();

    ZQ_Menu::Menu* levels = menu.addSubMenu("On Open Expand to");
    const int32_t level = list ? list->getFolderExpansionLevel() : 1;
    for (int32_t i = 0; i < 6; ++i)
    {
        ZQ_Menu::Action* entry = levels->addSimpleAction(levelNames[i], run(50 + i, levelNames[i]));
        entry->setCheckable(true);
        entry->setChecked(i == 5 ? level == unlimitedLevel : level == i);
    }
    if (folder && !folder->getCommands().empty())
    {
        menu.addSeparator();
        for (const std::string& command : folder->getCommands())
            menu.addSimpleAction(command, run(6, command));
    }
    if (list && viewMan->findGraphicAnyPath("BrowserIcon-FileFolder"))
    {
        menu.addSeparator();
        ZQ_Menu::Action* icons = menu.addSimpleAction("Show Folder Icons", run(8));
        icons->setCheckable(true);
        icons->setChecked(list->option(PresetBrowserOptions::ShowFolderIcons).get());
    }
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_PresetManager::runCommand(int32_t id, const std::optional<BrowserPath>& target, const std::string& text)
{
    PresetFolder* folder = findByPath(target);
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    if (id >= 50 && id <= 55)
    {
        if (list)
            list->getViewMan().getPreferences().storePreference(levelSection, levelKey, text.c_str(), 1, 1, true);
        return;
    }
    switch (id)
    {
    case 1:
        if (list) list->rescanPresets();
        redraw();
        break;
    case 2:
        std::strcpy(textBuffer(), "new");
        if (!fileFolder) return;
        pendingPath = fileFolder->getFsPath().string();
        startTextInput(tagCreate);
        break;
    case 5:
        if (!folder) return;
        pendingPath = folder->getPath().getText();
        copyToBuffer(textBuffer(), folder->getTitle());
        startTextInput(tagRename);
        break;
    case 3:
        if (fileFolder) ZQ_Platform::openFolder(ZQ_FilesystemSupport::toStdPath(fileFolder->getFsPath()));
        break;
    case 9:
        if (fileFolder) ZQ_FilesystemSupport::revealInExplorer(fileFolder->getFsPath());
        break;
    case 10:
        if (folder && list) list->consolidatePresets({folder});
        break;
    case 4:
    case 6:
        if (folder) folder->performAction(text, {});
        break;
    case 8:
        if (list)
        {
            PreferencesSyncedValue<bool>& option = list->option(PresetBrowserOptions::ShowFolderIcons);
            option.set(!option.get());
        }
        redraw();
        break;
    default:
        break;
    }
}

void ZQ_View_PresetManager::startTextInput(intptr_t tag)
{
    if (viewMan) viewMan->startTextInput(this, bufferSize, textBuffer(), reinterpret_cast<void*>(tag), false);
}

// ---------------------------------------------------------------------------------------------
// Text inputs

void ZQ_View_PresetManager::textInputEnded(intptr_t tag, bool cancelled)
{
    if (cancelled)
    {
        // A cancelled name after a drop leaves the drop as the folder took it.
        if (tag != tagExtraAction) redraw();
        return;
    }
    if (tag == tagCreate)
        finishCreate();
    else if (tag == tagRename)
        finishRename();
    else if (tag == tagExtraAction)
        finishExtraAction();
    else
        redraw();
}

void ZQ_View_PresetManager::finishCreate()
{
    PresetFileFolder* parent = list && list->getRootFolder()
                                   ? list->getRootFolder()->findFileFolderByFsPath(boost::filesystem::path(pendingPath))
                                   : nullptr;
    if (!parent)
    {
        ZQ_STD::logPrintf("ERORR: Could not find folder '%s' for create folder.", pendingPath.c_str());
        return;
    }
    const std::string typed = textBuffer();
    const std::string name = trimmed(typed);
    ZQ_STD::logPrintf("New folder '%s'", typed.c_str());
    if (name.empty())
        ZQ_STD::logPrintf("zero length - preset folder creation discarted");
    else
        list->createFolder(parent, name);
    pendingPath.clear();
    redraw();
}

void ZQ_View_PresetManager::finishRename()
{
    PresetFolder* folder = findByPath(BrowserPath(pendingPath));
    if (!folder)
    {
        ZQ_STD::logPrintf("Error: Could not find folder '%s' for rename folder", pendingPath.c_str());
        return;
    }
    const std::string typed = textBuffer();
    if (trimmed(typed).empty() || typed == folder->getName())
        ZQ_STD::logPrintf("zero length - preset folder rename discarted");
    else
        folder->rename(&list->getViewMan(), typed);
    pendingPath.clear();
    redraw();
}

void ZQ_View_PresetManager::finishExtraAction()
{
    PresetFolder* folder = findByPath(BrowserPath(pendingPath));
    if (!folder)
    {
        ZQ_STD::logPrintf("Error: Could not find folder '%s' to create bank", pendingPath.c_str());
        return;
    }
    folder->performAction(pendingActionName, {textBuffer()});
    pendingPath.clear();
    redraw();
}
