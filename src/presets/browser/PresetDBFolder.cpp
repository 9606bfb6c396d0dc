#include "presets/browser/PresetDBFolder.h"

#include "foundation/ZQ_Log.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/PresetDirectoryCache.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

void PresetDBFolder::setPath(const ZQ_Presets::BrowserPath& newPath)
{
    PresetFileFolder::setPath(newPath);
    whereClause = "p.path = ?";
    parameters = {newPath.getText()};
}

int32_t PresetDBFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    return list ? int32_t(list->countFolderPresets(whereClause, parameters, std::nullopt)) : 0;
}

std::vector<PresetListItem> PresetDBFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !list->isDatabaseReadable() || !list->checkFileExists(fsPath, true)) return {};
    return convertRecordsToItems(list->queryFolderPresets(whereClause, parameters, std::nullopt), this);
}

void PresetDBFolder::scanSubFolders()
{
    boost::system::error_code error;
    if (!makeChildrenFromDirectory(error))
        ZQ_STD::logPrintf("Warning: Can't access directory: %s error: %s\n", fsPath.string().c_str(),
                          error.message().c_str());
    std::erase_if(children, [this](const std::unique_ptr<PresetFolder>& child)
                  { return isProductsOwnFolder(child->getName()); });
    for (const std::unique_ptr<PresetFolder>& child : children)
        static_cast<PresetDBFolder&>(*child).scanSubFolders();
}

std::unique_ptr<PresetFolder> PresetDBFolder::makeChildFolder(const std::string& childName,
                                                              const Path& directory)
{
    return std::make_unique<PresetDBFolder>(childName, directory);
}

void PresetDBFolder::buildFromDirectoryCache(const PresetDirectoryCache* node)
{
    clearChildren();
    if (!node) return;
    for (const PresetDirectoryCache& childNode : node->children)
    {
        const std::string childName = withoutTrailingSeparator(childNode.fsPath).filename().string();
        if (isProductsOwnFolder(childName)) continue;
        auto child = std::make_unique<PresetDBFolder>(childName, childNode.fsPath);
        child->buildFromDirectoryCache(&childNode);
        child->setParent(this);
        children.push_back(std::move(child));
    }
    sortChildrenByName();
}

bool PresetDBFolder::isProductsOwnFolder(const std::string& childName)
{
    return getLevel() == 1 && childName == "MIDI Programs";
}
