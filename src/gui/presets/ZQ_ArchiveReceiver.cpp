#include "gui/presets/ZQ_ArchiveReceiver.h"

#include "audioman/ProcessDescription.h"
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_InstallJob.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_SoundsetConfig.h"
#include "content/jobs/ZQ_SoundsetPack.h"
#include "content/jobs/ZQ_SoundsetUnpack.h"
#include "content/jobs/ZQ_SoundsetVerify.h"
#include "content/jobs/ZQ_VerifyThreadContext.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FindDirectory.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/SoundsetInstallCompletion.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/algorithm/string/join.hpp>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
// The operations a drop here accepts: the outside drag's own, move and copy.
constexpr uint32_t acceptedOperations =
    ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Move | ZQ_DragDrop::Copy;

// The path list of the first file item of that kind, or null.
const ZQ_Clipboard::Paths* firstFiles(const ZQ_DragDrop::Session& session, int32_t fileType)
{
    for (const ZQ_Clipboard::Item& item : session.getCore()->clipboard.items)
        if (item.type == ZQ_Clipboard::filesType && item.fileType == fileType)
            if (const auto* paths = boost::get<ZQ_Clipboard::Paths>(&item.payload)) return paths;
    return nullptr;
}

std::vector<fs::path> toBoostPaths(const std::vector<std::filesystem::path>& paths)
{
    std::vector<fs::path> converted;
    for (const std::filesystem::path& path : paths)
        converted.emplace_back(path.native());
    return converted;
}

ModulePresetList* presetsList(ZQ_ViewMan& viewMan)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
}

std::shared_ptr<ZQ_FileArchive::SharedProgress> announcedProgress(ZQ_ViewMan& viewMan)
{
    auto progress = std::make_shared<ZQ_FileArchive::SharedProgress>();
    std::shared_ptr<ZQ_FileArchive::Progress> shared = progress;
    if (ZQ_ViewControl* root = viewMan.getRootControl(); root && root->getHost())
        root->getHost()->broadcast(nullptr, 0, ZQ_Message_JobProgress, 0, &shared);
    return progress;
}

bool shiftHeld(const ZQ_DragDrop::Session& session)
{
    return (session.getCore()->keyFlags & ZQ_DragDrop::ShiftKey) != 0;
}
} // namespace

ZQ_ArchiveReceiver::ZQ_ArchiveReceiver(ZQ_ViewMan& viewMan) : viewMan(viewMan)
{
    if (!viewMan.hasTimerClient(this)) viewMan.addTimerClient(this);
}

ZQ_ArchiveReceiver::~ZQ_ArchiveReceiver()
{
    viewMan.removeTimerClient(this);
    if (!job) return;
    // The editor goes while the job runs: nobody is left to answer its questions, and the worker must
    // not outlive what it works with.
    job->stopAskingAndJoin();
    try
    {
        // An install's completion works on the editor, so only its database is given back; an unpack's
        // or pack's completion (the verify logs) is the job's own.
        if (heldDatabase)
            heldDatabase->getImpl().releaseAfterInstall();
        else
            job->finish();
    }
    catch (const std::exception& error)
    {
        logMessage("ERROR: soundset job not completed after its editor closed - {}", error.what());
    }
}

void ZQ_ArchiveReceiver::dragEnter(ZQ_DragDrop::Session& session)
{
    isPack = false;
    if (const auto* archives = firstFiles(session, ZQ_Clipboard::kTypeSoundSet))
    {
        incompatible = !checkArchives(*archives);
        accepted = true;
    }
    else if (const auto* folders = firstFiles(session, ZQ_Clipboard::kTypeFolder))
    {
        incompatible = !checkFolders(*folders);
        accepted = true;
        isPack = true;
    }
}

ZQ_DragDrop::Feedback ZQ_ArchiveReceiver::dragOver(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::Feedback feedback;
    auto answer = [&](const char* message, const std::string& insert, uint32_t accepts)
    {
        feedback.message = message;
        feedback.insert = insert;
        ZQ_DragDrop::chooseDropOperation(feedback, session, accepts, true);
        return feedback;
    };
    if (viewMan.isArchiveInstallBusy()) return feedback;
    if (viewMan.isPresetDatabaseBusy())
    {
        feedback.message = "blocked during preset scan";
        return feedback;
    }
    if (isArchiveJobRunning()) return answer("operation in progress", "", 0);
    if (!accepted) return feedback;
    if (incompatible) return answer("'%1' not compatible", name, 0);
    if (shiftHeld(session)) return answer(isPack ? "pack '%1'" : "unpack '%1'", name, acceptedOperations);
    return answer("install '%1'", name, acceptedOperations);
}

bool ZQ_ArchiveReceiver::drop(ZQ_DragDrop::Session& session)
{
    if (viewMan.isArchiveInstallBusy() || viewMan.isPresetDatabaseBusy())
    {
        logMessage("ERROR: on drop blocked.");
        return false;
    }
    if (!accepted || incompatible)
    {
        logMessage("ERROR: on drop archive rejected.");
        return false;
    }
    if (shiftHeld(session)) return isPack ? startPack(session) : startUnpack(session);
    const ZQ_Clipboard::Paths* folders = firstFiles(session, ZQ_Clipboard::kTypeFolder);
    const ZQ_Clipboard::Paths* paths = folders ? folders : firstFiles(session, ZQ_Clipboard::kTypeSoundSet);
    if (!paths || paths->empty()) return false;
    // Folders dragged beside archives were not checked when the drag entered: they are now.
    if (folders && !isPack && !checkFolders(*folders))
    {
        logMessage("ERROR: on drop archive rejected.");
        return false;
    }
    return startInstall(*paths);
}

bool ZQ_ArchiveReceiver::startUnpack(ZQ_DragDrop::Session& session)
{
    const ZQ_Clipboard::Paths* archives = firstFiles(session, ZQ_Clipboard::kTypeSoundSet);
    if (!archives)
    {
        logMessage("ERROR[unpack]: no archive in clipboard.");
        return false;
    }
    auto unpack = std::make_shared<ZQ_FileArchive::PackThreadContext>();
    job = unpack;
    unpack->thread = ZQ_FileArchive::startUnpackThread(toBoostPaths(*archives), std::nullopt,
                                                       announcedProgress(viewMan), unpack);
    return true;
}

bool ZQ_ArchiveReceiver::startPack(ZQ_DragDrop::Session& session)
{
    const ZQ_Clipboard::Paths* folders = firstFiles(session, ZQ_Clipboard::kTypeFolder);
    if (!folders)
    {
        logMessage("ERROR[pack]: no folders in clipboard.");
        return false;
    }
    if (folders->empty())
    {
        logMessage("ERROR[pack]: folder list empty.");
        return false;
    }
    auto pack = std::make_shared<ZQ_FileArchive::VerifyThreadContext>();
    pack->viewMan = &viewMan;
    pack->product.assign(viewMan.getProcessDescription().instanceInfo());
    pack->openLogAlways = false;
    job = pack;
    pack->thread =
        ZQ_FileArchive::startVerifyThenPackThread(toBoostPaths(*folders), announcedProgress(viewMan), pack);
    return true;
}

bool ZQ_ArchiveReceiver::timerCallback()
{
    if (!job) return true;
    if (job->state == ZQ_FileArchive::ThreadContext::RequestPending)
        job->serveRequest();
    else if (job->state == ZQ_FileArchive::ThreadContext::Finished)
    {
        job->join();
        job->finish();
        job.reset();
        heldDatabase.reset();
        // The receiver ends here: nothing of it is touched afterwards.
        viewMan.disposeDropReceiver(this);
    }
    return true;
}

std::unique_ptr<ZQ_FileArchive::Reader>
ZQ_ArchiveReceiver::openChecked(const fs::path& path, const char* noReader, const char* notOpened)
{
    std::unique_ptr<ZQ_FileArchive::Reader> reader = ZQ_FileArchive::createReader(path);
    if (!reader)
    {
        logMessage("{}", fmt::format(fmt::runtime(noReader), path.string()));
        return nullptr;
    }
    // The check runs on the GUI thread while the user drags: it reads the configuration alone (of a
    // bounded size), never the members or the files of a folder, and a zip only through its end
    // records and directory. Only an NKS previews archive, which has no configuration, is judged by
    // the member names its directory lists. A zip whose directory is damaged is refused here.
    const bool previews = path.filename().string().ends_with("_NKS_Previews.zip");
    if (!(previews ? reader->openNamesOnly(path) : reader->openConfigOnly(path)))
    {
        logMessage("{}", fmt::format(fmt::runtime(notOpened), path.string()));
        return nullptr;
    }
    return reader;
}

bool ZQ_ArchiveReceiver::checkOpened(const ZQ_FileArchive::Reader& reader)
{
    takeName(reader);
    if (isCompatible(reader)) return true;
    logMessage("ERROR: archive '{}' does not conform to plugin.", reader.getPath().string());
    return false;
}

bool ZQ_ArchiveReceiver::checkArchives(const Paths& paths)
{
    for (const fs::path& path : toBoostPaths(paths))
    {
        const auto reader =
            openChecked(path, "ERROR: no reader for path '{}'", "ERROR: reader could not open path '{}'");
        if (!reader || !checkOpened(*reader)) return false;
    }
    return true;
}

bool ZQ_ArchiveReceiver::checkFolders(const Paths& paths)
{
    for (const fs::path& path : toBoostPaths(paths))
    {
        if (!ZQ_FileArchive::hasConfigFile(path))
        {
            logMessage("ERROR: path '{}' is not an archive.", path.string());
            return false;
        }
        const auto reader = openChecked(path, "ERROR: could not create reader for archive '{}'.",
                                        "ERROR: could not load archive '{}'.");
        if (!reader || !checkOpened(*reader)) return false;
    }
    return true;
}

void ZQ_ArchiveReceiver::takeName(const ZQ_FileArchive::Reader& reader)
{
    const std::optional<std::string> title = getUserDataString(reader, ZQ_FileArchive::ConfigKey::title);
    name = title ? *title : reader.getPath().stem().string();
}

bool ZQ_ArchiveReceiver::isCompatible(const ZQ_FileArchive::Reader& reader) const
{
    const ProcessDescription& product = viewMan.getProcessDescription();
    const std::string title = reader.getTitle();
    const std::optional<std::string> mainProduct =
        getUserDataString(reader, ZQ_FileArchive::ConfigKey::mainProduct);
    if (!mainProduct)
    {
        if (ZQ_FileArchive::isNKSPreviewsArchive(reader, product.productName)) return true;
        logMessage("ERROR: soundset '{}' hasn't required key '{}'.", title,
                   ZQ_FileArchive::ConfigKey::mainProduct);
        return false;
    }
    // The one product that takes another product's soundsets.
    bool sibling = false;
    if (*mainProduct != product.folderName)
    {
        if (std::string_view(product.folderName) != "VevaveDI" || *mainProduct != "Pendra2")
        {
            logMessage("ERROR: soundset '{}' product {} not compatible with product {}.", title, *mainProduct,
                       product.folderName);
            return false;
        }
        logMessage("NOTE: found VevaveDI compatible soundset");
        sibling = true;
    }
    const boost::any required = reader.getUserData(ZQ_FileArchive::ConfigKey::minProductVersion);
    if (const auto* version = boost::any_cast<unsigned>(&required);
        version && *version > unsigned(product.versionCode))
    {
        logMessage("ERROR: product version {} is smaller than required value {} in soundset '{}' key '{}'.",
                   product.versionCode, *version, title, ZQ_FileArchive::ConfigKey::minProductVersion);
        return false;
    }
    if (!reader.hasUserData(ZQ_FileArchive::ConfigKey::subProduct))
    {
        logMessage("ERROR: soundset '{}' hasn't required key '{}'.", title,
                   ZQ_FileArchive::ConfigKey::subProduct);
        return false;
    }
    try
    {
        const auto subProducts = boost::any_cast<std::vector<std::string>>(
            reader.getUserData(ZQ_FileArchive::ConfigKey::subProduct));
        const std::string joined = boost::algorithm::join(subProducts, ", ");
        if (sibling)
        {
            if (subProducts == std::vector<std::string>{"Pendra2"}) return true;
            logMessage("ERROR: can only install Pendra2 only soundsets in VevaveDI. Soundset '{}' has "
                       "subproduts '{}'.",
                       title, joined);
            return false;
        }
        if (std::find(subProducts.begin(), subProducts.end(), product.productName) != subProducts.end())
            return true;
        logMessage("ERROR: subproduct {} not compatible with soundset '{}' subproducts '{}'.",
                   product.productName, title, joined);
    }
    catch (const std::exception& error)
    {
        logMessage("ERROR: soundset '{}' produced error {}", title, error.what());
    }
    return false;
}

bool ZQ_ArchiveReceiver::startInstall(const Paths& paths)
{
    ModulePresetList* list = presetsList(viewMan);
    const std::shared_ptr<ZQ_Presets::Database> database = list ? list->getDatabase() : nullptr;
    if (!database)
    {
        logMessage("ERROR: on drop blocked.");
        return false;
    }
    auto install = std::make_shared<ZQ_FileArchive::InstallThreadContext>();
    job = install;
    install->overwriteMode = ZQ_FileArchive::kOverwriteReplace;
    database->getImpl().holdForInstall();
    heldDatabase = database;

    const ProcessDescription& description = viewMan.getProcessDescription();
    const ZQ_ProductNames names{description.makerWord, description.folderName, description.productName};
    const std::optional<fs::path> backups = findPluginDirectory(ZQ_FolderKind::Backups, 1, &names, 0);
    ZQ_ViewMan& editor = viewMan;
    ZQ_FileArchive::InstallThreadContext& context = *install;
    install->completion = [&editor, &context, backups] { installCompletion(editor, context, backups); };
    const auto progress = announcedProgress(viewMan);
    install->product.assign(description.instanceInfo());
    install->thread = ZQ_FileArchive::startInstallThread(
        toBoostPaths(paths), progress, install,
        [database](ZQ_FileArchive::InstallThreadContext* done, ZQ_FileArchive::Progress* reported)
        { updateDatabaseAfterInstall(*database, *done, *reported); });
    return true;
}
