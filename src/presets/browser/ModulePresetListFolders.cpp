// The current folder and the display root of a preset list, and following them from the audio side.
#include "presets/browser/ModulePresetList.h"

#include "foundation/ZQ_Log.h"
#include "presets/browser/FlagGuard.h"
#include "presets/browser/PresetFSFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace
{
bool isAncestorOrSelf(PresetFolder* candidate, PresetFolder* folder)
{
    for (PresetFolder* at = folder; at; at = at->getParent())
        if (at == candidate) return true;
    return false;
}
} // namespace

PresetFolder* ModulePresetList::getCurrentFolder()
{
    if (currentFolderPath.empty() || !rootFolder) return nullptr;
    PresetFolder* found = rootFolder->findFolderByPath(currentFolderPath, false);
    if (auto* fileFolder = dynamic_cast<PresetFileFolder*>(found))
    {
        boost::system::error_code error;
        if (!boost::filesystem::exists(fileFolder->getFsPath(), error)) return nullptr;
    }
    return found;
}

PresetFolder* ModulePresetList::getDisplayRootFolder()
{
    if (displayRootPath.empty() || !rootFolder) return nullptr;
    if (displayRootPath == rootFolder->getPath()) return rootFolder.get();
    return rootFolder->findFolderByPath(displayRootPath, false);
}

void ModulePresetList::expandAncestorsOf(PresetFolder* folder)
{
    for (PresetFolder* ancestor = folder->getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isExpanded()) ancestor->setExpanded(true);
}

void ModulePresetList::setCurrentFolder(PresetFolder* folder, bool notify)
{
    if (inSetCurrentFolder || !folder) return;
    FlagGuard guard(inSetCurrentFolder);
    if (auto* fsFolder = dynamic_cast<PresetFSFolder*>(folder);
        fsFolder && !checkFileExists(fsFolder->getFsPath(), false))
        return;

    const bool changed = !(folder->getPath() == currentFolderPath);
    items.clear();
    currentFolderPath = folder->getPath();
    expandAncestorsOf(folder);
    items = folder->getPresets();

    if (changed)
    {
        selection.clear();
        if (currentPresetID)
        {
            PresetListItem* again = nullptr;
            if (dynamic_cast<PresetFSFolder*>(folder))
            {
                if (currentPresetFolderPath == folder->getPath())
                    for (PresetListItem& item : items)
                        if (item.record->name == currentPresetName)
                        {
                            again = &item;
                            break;
                        }
            }
            else
                for (PresetListItem& item : items)
                    if (item.record->presetID == *currentPresetID)
                    {
                        again = &item;
                        break;
                    }
            if (again) selectItem(again, 0);
        }
        sendMessage(ZQ_Message_CurrentFolderChanged, 0, const_cast<char*>(moduleShortName.c_str()));
    }
    else
        std::erase_if(selection,
                      [this](const Path& selected) { return findItemByFilePath(selected) == nullptr; });

    if (notify)
    {
        notifyUpdateBegin();
        notifyUpdateEnd();
        sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
    }
}

void ModulePresetList::reloadCurrentFolder(bool notify)
{
    if (database && !isDatabaseReadable())
    {
        items.clear();
        currentPresetID.reset();
        return;
    }
    PresetFolder* folder = getCurrentFolder();
    if (!folder && rootFolder)
        folder = rootFolder->getChildCount() ? rootFolder->firstChild() : rootFolder.get();
    setCurrentFolder(folder, notify);
}

void ModulePresetList::setDisplayRootFolder(PresetFolder* folder)
{
    if (!folder || !folder->canBeDisplayRoot() || folder->getPath() == displayRootPath) return;
    displayRootPath = folder->getPath();
    storeDisplayRootFolder();
    if (!folder->isExpanded()) folder->setExpanded(true);
    ZQ_STD::logPrintf("setDisplayRootFolder('%s')", displayRootPath.getText().c_str());
    forEachFolder(&PresetFolder::displayRootChanged);
    reloadCurrentFolder(true);
    sendMessage(ZQ_Message_DisplayRootChanged, 0, moduleNameData());
    folderRowsState = 1;
}

void ModulePresetList::followStoredFolder(const BrowserPath& wanted, PresetFolder* displayRoot)
{
    if (wanted.empty() || !rootFolder) return;
    PresetFolder* found = rootFolder->findFolderByPath(wanted, false);
    if (!found && wanted.getText().front() != '/')
        found = rootFolder->findFolderByPath(BrowserPath("/" + wanted.getText()), false);
    if (!found)
        if (const std::vector<std::string_view> elements = wanted.elements(); !elements.empty())
            found = rootFolder->findFolderByName(std::string(elements.back()).c_str(), true);
    if (!found) return;

    const bool inside = isAncestorOrSelf(displayRoot, found);
    if (!inside) return;
    PresetFolder* current = getCurrentFolder();
    if (found != current && dynamic_cast<PresetFileFolder*>(current)) setCurrentFolder(found, true);

    if (displayRoot && displayRoot->canBeDisplayRoot() && !applyingAudioReport &&
        !(displayRoot->getPath() == displayRootPath))
    {
        displayRootPath = displayRoot->getPath();
        if (!displayRoot->isExpanded()) displayRoot->setExpanded(true);
        ZQ_STD::logPrintf("setDisplayRootFolderFromAudioMan('%s')", displayRootPath.getText().c_str());
        forEachFolder(&PresetFolder::displayRootChanged);
        folderRowsState = 1;
    }
}

void ModulePresetList::setDisplayRootFolderFromAudioMan()
{
    if (audioSendDepth > 0) return;
    const BrowserPath wanted(readCoreText("PFold").value_or(""));

    PresetFolder* displayRoot = nullptr;
    if (applyingAudioReport)
        displayRoot = getDisplayRootFolder();
    else if (rootFolder)
    {
        const std::string stored = readCoreText("DFold").value_or("");
        displayRoot = stored.empty() ? nullptr : rootFolder->findFolderByPath(BrowserPath(stored), false);
        if (!displayRoot) displayRoot = rootFolder.get();
    }

    followStoredFolder(wanted, displayRoot);

    selection.clear();
    sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
}
