#pragma once
// The process's preset manager: the editor bridge's maker of preset lists. It gives the "Presets"
// domain its library (the shared preset database with the scan roots "Local" and "User" and the
// virtual folders of searches, banks, favourites, tags, authors and duplicate names) and every other
// domain its folder of files, and keeps every database it opened until the plug-in is unloaded.
#include "formats/common/ZQ_IPresetListMaker.h"
#include "foundation/ZQ_FindDirectory.h"
#include "presets/database/ZQ_PresetManagerImpl.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ModulePresetList;
class PresetAuthorParentFolder;
class PresetDBFolder;
class PresetDoubleNameFolder;
class PresetFavouriteParentFolder;
class PresetFolder;
class PresetSearchFolder;
class PresetVirtualFolder;
struct ProcessDescription;
namespace ZQ_Presets
{
class SearchList;
}

class ZQ_PresetManager : public ZQ_IPresetListMaker
{
  public:
    using Path = boost::filesystem::path;

    ZQ_PresetManager() = default;
    // Ends the scans of its databases before the lists hear that they close.
    ~ZQ_PresetManager() override;
    ZQ_PresetManager(const ZQ_PresetManager&) = delete;
    ZQ_PresetManager& operator=(const ZQ_PresetManager&) = delete;

    // The one manager, made on first use together with SQLite's log hook; it goes when the plug-in
    // is unloaded.
    static ZQ_PresetManager& getInstance();
    // Makes the one manager the bridge's maker of preset lists.
    static void install();

    // The bridge's call: maxNameLength comes as its extra argument.
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan* viewMan, const char* moduleName,
                                           const char* shortName, int32_t kind,
                                           uint32_t maxNameLength) override;
    // A new list, owned by the caller: the library for "Presets" (with the editor's script folder),
    // the domain's folder of files for any other module.
    ModulePresetList* createModulePresetList(ZQ_IViewMan& viewMan, const char* moduleName,
                                             const char* moduleShortName, int32_t kind,
                                             uint64_t maxNameLength);

    void initPresetLibrary(ModulePresetList& list, int32_t kind, const std::string& domain,
                           const ProcessDescription& description, const Path& scriptFolder);
    void initModuleFolders(ModulePresetList& list, int32_t kind, const std::string& domain,
                           const ProcessDescription& description);
    // "Local" on the directory, and the folder to start in (ModulePresetList::startFolderWithin).
    static void addLocalFileFolder(ModulePresetList& list, PresetFolder& root, const Path& directory);

    // The folder builders; each gives a detached folder, or null. The user's domain (location 0) of the
    // library is where presets can be saved: below the user's configuration folder when the data folder
    // is read-only.
    static std::unique_ptr<PresetDBFolder> createDomainFolder(int32_t directoryKind, int32_t locationFlag,
                                                              const std::string& name,
                                                              const ProcessDescription& description,
                                                              const std::string& domain);
    static std::unique_ptr<PresetFavouriteParentFolder>
    makeFavouritesFolder(const ZQ_Presets::Database& database);
    static std::unique_ptr<PresetVirtualFolder> makeTagsFolder(const ZQ_Presets::Database& database,
                                                               const std::string& categoryName);
    static std::unique_ptr<PresetFolder> makeTagFolder(const ZQ_Presets::Database& database,
                                                       const std::string& groupName,
                                                       std::optional<int64_t> tagID);
    static std::unique_ptr<PresetAuthorParentFolder> makeAuthorFolder();
    static std::unique_ptr<PresetSearchFolder>
    makeSearchFolder(std::shared_ptr<ZQ_Presets::SearchList> searchList, int32_t kind);
    static std::unique_ptr<PresetDoubleNameFolder> makeDoubleNameFolder();

    // The databases this manager opened.
    ZQ_PresetManagerImpl& getImpl() { return impl; }

  private:
    static ZQ_ProductNames namesOf(const ProcessDescription& description);
    // The virtual folders of the library, after the scan roots, in their order.
    void addVirtualFolders(ModulePresetList& list, PresetFolder& root, ZQ_Presets::Database& database);

    ZQ_PresetManagerImpl impl;
};
