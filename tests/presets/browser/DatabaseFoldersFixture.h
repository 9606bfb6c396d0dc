#pragma once
// The "Presets" list over a scanned "\\Local" as the library set-up builds it: database folders for
// "Local" and "User", the "Author" and "Bank" parents, and the list registered with the database.
#include "BrowserFixture.h"

#include "formats/common/ZQ_DragDrop.h"
#include "presets/browser/PresetDBFolder.h"
#include "FolderDragStandIn.h"
#include "presets/browser/PresetMetaDataFolder.h"
#include "presets/browser/PresetMetaParentFolder.h"

namespace browser_fixture
{
// A preset whose meta block holds the fields that are not empty.
inline std::string presetWith(const std::string& author, const std::string& bank)
{
    std::string meta = "/*@Meta\n\n";
    if (!bank.empty()) meta += "Bank:\n'" + bank + "'\n\n";
    if (!author.empty()) meta += "Author:\n'" + author + "'\n\n";
    return meta + "*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n";
}

// A drag as a view of this editor offers it: its items, the operations and the view that started it.
struct TestDrag
{
    TestDrag& withFiles(int32_t type, const std::vector<fs::path>& paths)
    {
        ZQ_Clipboard::Paths files;
        for (const fs::path& path : paths)
            files.push_back(path.string());
        core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, files, type, false);
        return *this;
    }
    // The promised folder item of a folder dragged in a preset manager view.
    TestDrag& fromManager(FolderDragStandIn& view, PresetFolder* folder)
    {
        view.beginDrag(folder, 0);
        core.clipboard.items.emplace_back(ZQ_Clipboard::filesType,
                                          static_cast<ZQ_Clipboard::Promiser*>(&view),
                                          ZQ_Clipboard::kTypeFolder, true);
        core.clipboard.initiator = &view;
        return *this;
    }
    ZQ_DragDrop::Session& session()
    {
        if (!core.clipboard.offeredOperations)
            core.clipboard.offeredOperations = ZQ_DragDrop::Move | ZQ_DragDrop::Copy | ZQ_DragDrop::MoveInto;
        drop.setCore(&core);
        return drop;
    }

    ZQ_DragDrop::SessionCore core;
    ZQ_DragDrop::Session drop;
};

class DatabaseFoldersFixture : public ScannedLibraryFixture
{
  protected:
    void makeTree(const std::vector<std::pair<const char*, std::string>>& files)
    {
        makeLibrary(files);
        PresetRootFolder* root = list->getRootFolder();
        root->removeChild(local);
        root->removeChild(user);
        local = user = bass = keys = nullptr;
        dbLocal = static_cast<PresetDBFolder*>(
            root->addChild(std::make_unique<PresetDBFolder>("Local", library / "Local")));
        dbUser = static_cast<PresetDBFolder*>(
            root->addChild(std::make_unique<PresetDBFolder>("User", library / "User")));
        authors = static_cast<PresetMetaParentFolder*>(
            root->addChild(std::make_unique<PresetAuthorParentFolder>()));
        banks =
            static_cast<PresetMetaParentFolder*>(root->addChild(std::make_unique<PresetBankParentFolder>()));
        database->addDelegate(list.get());
    }
    void rescan()
    {
        ASSERT_TRUE(impl().startRescan(false, false, ZQ_Presets::fullScan));
        waitForScan();
    }
    void waitForScan()
    {
        for (int tick = 0;
             tick < 6000 && (impl().isScanning() || impl().getReportedState() != ZQ_Presets::kStateReady);
             ++tick)
        {
            impl().timerCallback();
            usleep(10000);
        }
    }
    static std::vector<std::string> childNames(PresetFolder* folder)
    {
        std::vector<std::string> names;
        for (PresetFolder* child : folder->getChildren())
            names.push_back(child->getName());
        return names;
    }
    static std::vector<std::string> presetNames(PresetFolder* folder)
    {
        std::vector<std::string> names;
        for (const PresetListItem& item : folder->getPresets())
            names.push_back(item.record->name);
        return names;
    }
    PresetFolder* folderAt(const char* path)
    {
        return list->getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath(path), false);
    }
    PresetFolder* child(PresetFolder* parent, const char* name)
    {
        for (PresetFolder* folder : parent->getChildren())
            if (folder->getName() == name) return folder;
        return nullptr;
    }
    // The names of what went to the test's own trash.
    std::vector<std::string> trashed()
    {
        std::vector<std::string> names;
        const fs::path files = tmp / "home/.local/share/Trash/files";
        if (fs::is_directory(files))
            for (const fs::directory_entry& entry : fs::directory_iterator(files))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string field(const char* column, const char* name)
    {
        return impl().getBank(std::string(column) == "author" ? 1 : 7, idOf(name));
    }

    PresetDBFolder* dbLocal = nullptr;
    PresetDBFolder* dbUser = nullptr;
    PresetMetaParentFolder* authors = nullptr;
    PresetMetaParentFolder* banks = nullptr;
};
} // namespace browser_fixture
