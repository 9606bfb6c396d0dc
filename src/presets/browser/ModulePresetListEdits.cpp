// Favourite marks, category tags and meta data of presets changed through the list, the meta texts of
// the current preset, the favourites import, the consolidation of the library's meta blocks, and the
// meta data written back into ".qmp" files.
#include "presets/browser/ModulePresetList.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetMetaWriter.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>

namespace
{
constexpr const char* tagRefusedTitle = "Tag could not be set.";

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void logText(const std::string& text)
{
    ZQ_STD::writeLogText(text.data(), text.size());
}
} // namespace

bool ModulePresetList::isDatabaseReady() const
{
    return database && database->getImpl().getState() == ZQ_Presets::kStateReady;
}

void ModulePresetList::tellDelegates(const std::function<void(ZQ_Presets::DatabaseUpdatesDelegate&)>& call)
{
    if (database) database->getImpl().forEachDelegate(call);
}

std::vector<ModulePresetList::Path> ModulePresetList::collectRegularFiles(const std::vector<Path>& paths)
{
    std::vector<Path> files;
    std::set<Path> seen;
    std::deque<Path> work(paths.begin(), paths.end());
    while (!work.empty())
    {
        const Path path = work.front();
        work.pop_front();
        boost::system::error_code error;
        if (boost::filesystem::is_directory(path, error))
        {
            for (boost::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
                 entry.increment(error))
                work.push_back(entry->path());
        }
        else if (boost::filesystem::is_regular_file(path, error) && seen.insert(path).second)
            files.push_back(path);
    }
    return files;
}

// Favourites

void ModulePresetList::setFavourite(const std::vector<PresetListItem*>& presetItems, int32_t mark)
{
    if (!isDatabaseReady()) return;
    const bool keptBefore = database->getImpl().holdsUnwrittenMarks();
    for (PresetListItem* item : presetItems)
    {
        database->getImpl().setFavourite(item->record->presetID, mark);
        item->record->mark = mark;
    }
    tellOfUnwrittenMarks(keptBefore);
    tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d) { d.favouritesChanged(database.get()); });
}

void ModulePresetList::tellOfUnwrittenMarks(bool keptBefore)
{
    if (keptBefore || !database->getImpl().holdsUnwrittenMarks()) return;
    viewMan.queueMessageBox("Favourites not written yet",
                            "The disk is full: the marks you set are kept and written to the preset "
                            "database once there is space again.");
}

int32_t ModulePresetList::setFavouriteForPaths(const std::vector<Path>& paths, int32_t mark)
{
    if (!isDatabaseReady()) return 0;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const bool keptBefore = impl.holdsUnwrittenMarks();
    int32_t count = 0;
    for (const Path& file : collectRegularFiles(paths))
    {
        const std::optional<int64_t> presetID = impl.findPresetByPath(file);
        if (!presetID) continue;
        impl.setFavourite(*presetID, mark);
        for (PresetListItem& item : items)
            if (item.record->presetID == *presetID) item.record->mark = mark;
        ++count;
    }
    tellOfUnwrittenMarks(keptBefore);
    if (count > 0)
        tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d)
                      { d.favouritesChanged(database.get()); });
    return count;
}

void ModulePresetList::importFavourites(const Path& path, bool clearFirst, std::optional<int32_t> sourceMark,
                                        std::optional<int32_t> targetMark)
{
    if (!isDatabaseReady()) return;
    const ProcessDescription& description = viewMan.getProcessDescription();
    const std::string maker = description.makerWord, mainProduct = description.folderName,
                      subProduct = description.productName;
    ZQ_Presets::FavouritesImportResult result;
    if (clearFirst)
        ZQ_Presets::replaceFavouritesFromFile(
            *database, result, path, maker, mainProduct, subProduct, targetMark ? sourceMark : std::nullopt,
            targetMark, targetMark ? std::optional(std::vector<int32_t>{*targetMark}) : std::nullopt);
    else
        ZQ_Presets::importFavouritesFile(*database, result, path, maker, mainProduct, subProduct,
                                         targetMark ? sourceMark : std::nullopt, targetMark);
    if (result.error)
        ZQ_Dialog::messageBox("Error during importing Favourites file", *result.error, ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
    tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d) { d.favouritesChanged(database.get()); });
    notifyUpdateEnd();
    notifyUpdateBegin();
}

// Category tags

bool ModulePresetList::setCategoryTag(int64_t presetID, int64_t tagID, int32_t mode)
{
    if (!isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const std::unique_ptr<PresetRecord> record = impl.getPresetRecord(presetID);
    if (!record || record->extension != ".qmp") return false;
    const ZQ_Tags::Description& tags = impl.getTagDescription();
    const ZQ_Tags::TagGroup* group = tags.owningGroup(tagID);
    if (!group) return false;

    if (group->mode == 1)
    {
        // Paired tags: setting one removes its partner.
        const int64_t partner = tagID % 2 ? tagID - 1 : tagID + 1;
        if (impl.hasTag(presetID, partner)) impl.removeTag(presetID, partner);
    }
    else if (group->parentID && tags.displaysGroups)
    {
        // A sub-category's general tag (its lowest) stands alone; a specific tag replaces it.
        if (tagID == group->minTagID)
            impl.removeTagRange(presetID, group->minTagID, group->maxTagID);
        else if (impl.hasTag(presetID, group->minTagID))
            impl.removeTag(presetID, group->minTagID);
    }

    if (applyTag(presetID, tagID, mode)) return true;
    if (mode == 2)
        viewMan.queueMessageBox(tagRefusedTitle, "Preset exceeded maximum number of category tags.");
    return false;
}

bool ModulePresetList::applyTag(int64_t presetID, int64_t tagID, int32_t mode)
{
    if (!database || !database->getImpl().addTag(presetID, tagID)) return false;
    if (mode == 0) return true;
    writeMetaDataOfPreset(presetID);
    if (mode == 2)
    {
        updateTagTextParameter(tagID);
        tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d)
                      { d.favouritesChanged(database.get()); });
    }
    return true;
}

int32_t ModulePresetList::setCategoryTagForPaths(const std::vector<Path>& paths, int64_t tagID)
{
    if (!database) return 0;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    int32_t handled = 0, refused = 0;
    bool currentAmong = false;
    for (const Path& path : paths)
    {
        const std::optional<int64_t> presetID =
            isQmpPresetFile(path) ? impl.findPresetByPath(path) : std::nullopt;
        if (!presetID) continue;
        if (!setCategoryTag(*presetID, tagID, 1)) ++refused;
        ++handled;
        currentAmong = currentAmong || presetID == currentPresetID;
    }
    if (currentAmong) updateTagTextParameter(tagID);
    tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d) { d.favouritesChanged(database.get()); });
    if (refused > 0)
        viewMan.queueMessageBox(tagRefusedTitle,
                                refused == 1 ? "Preset exceeded maximum number of category tags."
                                             : "Some presets exceeded maximum number of category tags.");
    return handled;
}

int32_t ModulePresetList::removeTagRangeForPaths(const std::vector<Path>& paths, int64_t minimum,
                                                 int64_t maximum, bool writeFiles)
{
    if (!database) return 0;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    int32_t count = 0;
    bool currentAmong = false;
    for (const Path& path : paths)
    {
        const std::optional<int64_t> presetID =
            isQmpPresetFile(path) ? impl.findPresetByPath(path) : std::nullopt;
        if (!presetID) continue;
        impl.removeTagRange(*presetID, minimum, maximum);
        ++count;
        currentAmong = currentAmong || presetID == currentPresetID;
    }
    if (!writeFiles) return count;
    writeMetaDataOfPaths(paths);
    if (currentAmong)
    {
        updateCategoryParameter();
        updateFeatureParameter();
        updateCharacterParameter();
    }
    tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& d) { d.favouritesChanged(database.get()); });
    return count;
}

// The meta texts of the current preset

void ModulePresetList::writeTagTexts(const char* key, const std::vector<const ZQ_Tags::TagGroup*>& groups)
{
    if (!isDatabaseReadable() || !currentPresetID) return;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const std::unique_ptr<PresetMetaData> metaData = impl.getPresetMetaData(*currentPresetID);
    std::vector<int64_t> tagIDs;
    for (const ZQ_Tags::TagGroup* group : groups)
        if (const auto found = metaData->tags.find(group->tagGroupID); found != metaData->tags.end())
            tagIDs.insert(tagIDs.end(), found->second.begin(), found->second.end());
    writeCoreText(key, impl.getTagDescription().joinTagNames(tagIDs));
}

void ModulePresetList::updateCategoryParameter()
{
    if (!isDatabaseReadable()) return;
    const ZQ_Tags::Description& tags = database->getImpl().getTagDescription();
    if (const ZQ_Tags::TagGroup* categories = tags.findGroupByName("Categories", std::strcmp))
        writeTagTexts("MetaCat", tags.getSubCategories(*categories));
}

void ModulePresetList::updateFeatureParameter()
{
    if (!isDatabaseReadable()) return;
    if (const ZQ_Tags::TagGroup* features =
            database->getImpl().getTagDescription().findGroupByName("Features", std::strcmp))
        writeTagTexts("MetaF", {features});
}

void ModulePresetList::updateCharacterParameter()
{
    if (!isDatabaseReadable()) return;
    if (const ZQ_Tags::TagGroup* character =
            database->getImpl().getTagDescription().findGroupByName("Character", std::strcmp))
        writeTagTexts("MetaCha", {character});
}

void ModulePresetList::updateBankParameter()
{
    if (!isDatabaseReadable() || !currentPresetID) return;
    writeCoreText("MetaB", database->getImpl().getPresetMetaData(*currentPresetID)->bank);
}

void ModulePresetList::updateTagTextParameter(int64_t tagID)
{
    if (!isDatabaseReadable()) return;
    const ZQ_Tags::Description& tags = database->getImpl().getTagDescription();
    const ZQ_Tags::TagGroup* group = tags.owningGroup(tagID);
    if (group && group->parentID) group = tags.findGroupByID(*group->parentID);
    if (!group) return;
    if (group->name == "Categories")
        updateCategoryParameter();
    else if (group->name == "Features")
        updateFeatureParameter();
    else if (group->name == "Character")
        updateCharacterParameter();
}

void ModulePresetList::clearMetaParameters()
{
    if (!isDatabaseReadable() || !currentPresetID) return;
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!bridge) return;
    static constexpr const char* keys[] = {"MetaA", "MetaD", "MetaH", "MetaB", "MetaCat", "MetaF", "MetaCha"};
    if (std::any_of(std::begin(keys), std::end(keys),
                    [bridge](const char* key) { return bridge->findParameter("PCore", key) == nullptr; }))
        return;
    for (const char* key : keys)
        writeCoreText(key, "");
}

// Folders and the library

int32_t ModulePresetList::countLibraryPaths(const std::vector<Path>& paths,
                                            std::function<bool(const Path&)> predicate)
{
    int32_t count = 0;
    if (rootFolder)
        for (const Path& path : paths)
        {
            boost::system::error_code error;
            if (boost::filesystem::is_directory(path, error)
                    ? rootFolder->findFileFolderByFsPath(path) != nullptr
                    : predicate(path) && rootFolder->findFileFolderByFsPath(path.parent_path()))
                ++count;
        }
    predicate = nullptr;
    return count;
}

void ModulePresetList::consolidatePresets(const std::vector<PresetFolder*>& folders)
{
    if (moduleName != "Presets" || folders.empty() || !isDatabaseReady()) return;
    const auto start = std::chrono::steady_clock::now();
    ZQ_STD::logPrintf("Starting to consolidate presets...");
    std::set<int64_t> presetIDs;
    for (PresetFolder* top : folders)
        PresetFolder::forEachPresetFolder(top,
                                          [&](PresetFolder& folder)
                                          {
                                              for (const PresetListItem& item : folder.getPresets())
                                                  if (item.record->extension == ".qmp")
                                                      presetIDs.insert(item.record->presetID);
                                          });
    logText(fmt::format("Found {} presets to consolidate in {:.6f} seconds.", presetIDs.size(),
                        secondsSince(start)));
    for (const int64_t presetID : presetIDs)
        writeMetaDataOfPreset(presetID);
    logText(fmt::format("Finished consolidating in {:.6f} seconds.", secondsSince(start)));
}

// The database's meta data in the files

void ModulePresetList::writeMetaDataOfPreset(int64_t presetID)
{
    if (!database) return;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const std::unique_ptr<PresetRecord> record = impl.getPresetRecord(presetID);
    if (!record || record->extension != ".qmp") return;
    writePresetMetaData(record->directory / (record->name + record->extension),
                        *impl.getPresetMetaData(presetID), *database);
}

void ModulePresetList::writeMetaDataOfItems(const std::vector<PresetListItem*>& presetItems)
{
    if (!database) return;
    for (const PresetListItem* item : presetItems)
        if (item->record->extension == ".qmp")
            writePresetMetaData(item->getFilePath(),
                                *database->getImpl().getPresetMetaData(item->record->presetID), *database);
}

void ModulePresetList::writeMetaDataOfPaths(const std::vector<Path>& paths)
{
    if (!database) return;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    for (const Path& path : paths)
        if (isQmpPresetFile(path))
            if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
                writePresetMetaData(path, *impl.getPresetMetaData(*presetID), *database);
}
