#pragma once
// The "Presets" list over database folders for "Local" and "User", both scanned, known to the bridge
// as its "Presets" list, and the editor's product description; the plug-in file lies in a folder of the
// test's own, so a data folder (with the NKS user folder) exists only where a test makes one.
#include "DatabaseFoldersFixture.h"

#include "audioman/ProcessDescription.h"
#include "platform/ZQ_ModuleFile.h"

#include <cstring>

namespace browser_fixture
{
// The bridge's preset lists, which it answers findPresetList from and deletes at its end.
struct BridgeLists : ListBridge
{
    static std::vector<ZQ_IPresetList*>& of(ListBridge& bridge)
    {
        return bridge.*(&BridgeLists::presetLists);
    }
};

class LibraryListFixture : public DatabaseFoldersFixture
{
  protected:
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
        ProcessDescription description{};
        std::strcpy(description.displayName, "ZOF2");
        std::strcpy(description.makerWord, "q-vo");
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, "ZOF2");
        viewMan.setProcessDescription(description);
        writeFile(tmp / "lib/ZOF2.so", "");
        ZQ_Platform::setModuleFile((tmp / "lib/ZOF2.so").native());
    }
    void TearDown() override
    {
        BridgeLists::of(bridge).clear();
        ZQ_Platform::setModuleFile({});
        DatabaseFoldersFixture::TearDown();
    }

    // The generated tree (without Local/Keys when keys is false) and the files, scanned.
    void makeLibrary(const std::vector<std::pair<const char*, std::string>>& files, bool keys = true)
    {
        makeTree(files);
        if (!keys) fs::remove_all(library / "Local/Keys");
        impl().addScanRoot(ZQ_Presets::BrowserPath("\\User"), library / "User");
        rescan();
        ASSERT_EQ(impl().getState(), ZQ_Presets::kStateReady);
        BridgeLists::of(bridge).assign(1, list.get());
        list->option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(false);
    }
    // The data folder beside the plug-in file (the NKS user folder is in the user's library).
    fs::path makeDataFolder()
    {
        fs::create_directories(tmp / "lib/ZOF2.data/Data");
        return tmp / "lib/ZOF2.data";
    }
    PresetFileFolder* folderAt(const char* path)
    {
        return dynamic_cast<PresetFileFolder*>(
            list->getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath(path), true));
    }
    void showFolder(const char* path)
    {
        PresetFileFolder* folder = folderAt(path);
        ASSERT_NE(folder, nullptr) << path;
        list->setCurrentFolder(folder, true);
    }
    // The item of the current folder with that name, null when there is none.
    PresetListItem* itemNamed(const std::string& name)
    {
        for (PresetListItem& item : list->getItems())
            if (item.record->name == name) return &item;
        return nullptr;
    }
    fs::path in(const char* path) { return library / path; }
    // The database's folder of the file's preset; "" when it holds none.
    std::string folderOfFile(const char* path)
    {
        const std::optional<int64_t> presetID = impl().findPresetByPath(in(path));
        return presetID ? impl().getPresetPath(*presetID).getText() : "";
    }
    void refuseTrash()
    {
        fs::create_directories(tmp / "home/.local/share");
        writeFile(tmp / "home/.local/share/Trash", "not a folder");
    }
};
} // namespace browser_fixture
