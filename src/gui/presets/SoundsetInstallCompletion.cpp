#include "gui/presets/SoundsetInstallCompletion.h"

#include "content/ZQ_SharedProgress.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_FolderMessages.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

namespace
{
// What a preset manager view of a module rescans on.
constexpr int32_t maskModulePresets = 2048;

void reportProblems(const ZQ_FileArchive::InstallThreadContext& job,
                    const std::optional<boost::filesystem::path>& backups)
{
    if (job.errorCount > 0)
        ZQ_Dialog::messageBox("ERROR During Installation", job.describeErrors(), ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
    if (!job.modifiedFound) return;
    ZQ_Presets::runDialogWithDetail("Installation completed",
                                    "Some modified files were found and have been backed up.", "",
                                    {"OK", "Show..."}, 1,
                                    [backups](const std::string& answer)
                                    {
                                        if (answer == "Show..." && backups)
                                            ZQ_FilesystemSupport::revealInExplorer(*backups);
                                    });
}

// The list's views follow the changed database, or the list alone without one.
void notifyViews(ModulePresetList& list)
{
    ZQ_Presets::Database* database = list.getDatabase().get();
    if (!database)
    {
        list.databaseDidChange(nullptr);
        list.databaseWillChange(nullptr);
        list.requestRedraw(nullptr);
        return;
    }
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    impl.notifyUpdateEnd(&list);
    impl.notifyUpdateBegin(&list);
    impl.forEachDelegate([database](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                         { delegate.requestRedraw(database); });
}

void showInstalledFolder(ModulePresetList& list, const std::vector<std::string>& archiveNames)
{
    if (archiveNames.empty() || archiveNames.back().empty() || !list.getRootFolder()) return;
    PresetFolder* user = list.getRootFolder()->findFolderByName("User", true);
    PresetFolder* installed = user ? user->findFolderByName(archiveNames.back().c_str(), true) : nullptr;
    if (installed) list.setCurrentFolder(installed, true);
}
} // namespace

void updateDatabaseAfterInstall(ZQ_Presets::Database& database, ZQ_FileArchive::InstallThreadContext& job,
                                ZQ_FileArchive::Progress& progress)
{
    if (job.replacedPresets.empty() && job.newPresets.empty()) return;
    progress.addMessage("scanning");
    database.getImpl().updateFiles(
        job.replacedPresets, job.newPresets,
        [&progress](int total, int done)
        { progress.setProgress(total == 0 ? 100.0f : float(done) / float(total) * 100.0f); });
}

void installCompletion(ZQ_ViewMan& viewMan, const ZQ_FileArchive::InstallThreadContext& job,
                       const std::optional<boost::filesystem::path>& backups)
{
    reportProblems(job, backups);
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    auto* list = bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
    if (!list) return;
    if (list->getDatabase()) list->getDatabase()->getImpl().releaseAfterInstall();
    notifyViews(*list);
    list->rescanPresets();
    if (ZQ_ViewControl* root = viewMan.getRootControl(); root && root->getHost())
        for (const std::string& module : job.installedModules)
            root->getHost()->broadcast(nullptr, maskModulePresets, ZQ_Message_ModulePresetsChanged, 0,
                                       const_cast<char*>(module.c_str()));
    showInstalledFolder(*list, job.archiveNames);
}
