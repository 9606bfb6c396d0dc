#pragma once
// The preset manager's lists on a product's data folder: a stand-in plug-in file beside it, whose
// scripts hold the product's tags (or the given text) and NKS mapping, as the editor's script folder.
#include "BrowserFixture.h"

#include "platform/ZQ_ModuleFile.h"
#include "presets/browser/ZQ_PresetManager.h"

namespace browser_fixture
{
template <class ViewMan> class BasicLibrarySetUpFixture : public BasicBrowserFixture<ViewMan>
{
  protected:
    using Base = BasicBrowserFixture<ViewMan>;
    using Base::bridge;
    using Base::tmp;
    using Base::viewMan;

    // A stand-in plug-in file beside the product's data folder, whose scripts hold the product's tags
    // (or the given text) and NKS mapping; the editor's script folder is that folder.
    void SetUp() override
    {
        Base::SetUp();
        setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
        const fs::path lib = tmp / "lib";
        writeFile(lib / "ZOF2.so", "");
        ZQ_Platform::setModuleFile((lib / "ZOF2.so").native());
        data = lib / "ZOF2.data";
        fs::create_directories(data / "Data");
        scripts = data / "Scripts";
        fs::create_directories(scripts);
        const fs::path product = this->makeDatabaseFolder("");
        fs::copy_file(product / "ZOF2.nksmap", scripts / "ZOF2.nksmap");
        fs::copy_file(product / "ZOF2_Presets.tags", scripts / "ZOF2_Presets.tags");
        viewMan.setPath(3, scripts.native());
        ProcessDescription description{};
        bridge.getProcessDescription(&description);
        viewMan.setProcessDescription(description);
        this->storeOptionDefaults();
    }
    void TearDown() override
    {
        lists.clear();
        manager.reset();
        ZQ_Platform::setModuleFile({});
        Base::TearDown();
    }
    fs::path localFolder() { return data / "Presets/ZOF2"; }
    fs::path userFolder() { return library() / "UserPresets/ZOF2"; }
    // The user's library, where the database and everything the user writes live.
    fs::path library() { return tmp / "home/.config/ZOF2.data"; }

    // A new "Presets" list of the manager, ticked until its database is ready.
    ModulePresetList& presetsList()
    {
        lists.emplace_back(manager->createModulePresetList(viewMan, "Presets", "main", PresetListPlugin, 64));
        ModulePresetList& made = *lists.back();
        if (const std::shared_ptr<ZQ_Presets::Database>& database = made.getDatabase())
            for (int tick = 0;
                 tick < 6000 && (database->getImpl().getReportedState() != ZQ_Presets::kStateReady ||
                                 database->getImpl().isScanning());
                 ++tick)
            {
                database->getImpl().timerCallback();
                usleep(10000);
            }
        return made;
    }
    PresetFolder* top(ModulePresetList& presets, const char* name)
    {
        return presets.getRootFolder()->findFolderByName(name, false);
    }

    fs::path data;
    fs::path scripts;
    std::unique_ptr<ZQ_PresetManager> manager = std::make_unique<ZQ_PresetManager>();
    std::vector<std::unique_ptr<ModulePresetList>> lists;
};
} // namespace browser_fixture
