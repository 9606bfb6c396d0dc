// Drags over the editor, the global drop receiver for soundset archives, dropped files as clipboard
// items, and what the preset and archive views ask before they start work.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_DropServices.h"
#include "formats/common/ZQ_IPresetBrowserList.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_Dialog.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
const ZQ_Clipboard::Paths* filesOf(const ZQ_Clipboard::Item& item)
{
    return item.type == ZQ_Clipboard::filesType ? boost::get<ZQ_Clipboard::Paths>(&item.payload) : nullptr;
}

// Soundsets, or folders that are all archives.
bool wantsArchiveReceiver(const ZQ_Clipboard::Clipboard& clipboard, ZQ_DropServices& services)
{
    for (const ZQ_Clipboard::Item& item : clipboard.items)
        if (filesOf(item) && item.fileType == ZQ_Clipboard::kTypeSoundSet) return true;
    for (const ZQ_Clipboard::Item& item : clipboard.items)
        if (const ZQ_Clipboard::Paths* paths = filesOf(item);
            paths && item.fileType == ZQ_Clipboard::kTypeFolder)
            return std::all_of(paths->begin(), paths->end(),
                               [&services](const auto& path) { return services.archiveFileExists(path); });
    return false;
}

int32_t countFiles(const ZQ_Clipboard::Clipboard& clipboard)
{
    int32_t count = 0;
    for (const ZQ_Clipboard::Item& item : clipboard.items)
        if (item.promised)
            ++count;
        else if (const ZQ_Clipboard::Paths* paths = filesOf(item))
            count += int32_t(paths->size());
    return count;
}
} // namespace

void ZQ_ViewMan::handleDragEnter(ZQ_DragDrop::Session& session)
{
    createArchiveReceiver(session);
}

void ZQ_ViewMan::createArchiveReceiver(ZQ_DragDrop::Session& session)
{
    dropReceivers.deleteFinished();
    ZQ_DropServices* services = ZQ_DropServices::getInstance();
    const bool wanted = services && wantsArchiveReceiver(session.getCore()->clipboard, *services);
    dropReceivers.release();
    if (wanted) dropReceivers.setGlobal(services->createArchiveReceiver(*this));
    if (ZQ_IArchiveReceiver* receiver = dropReceivers.getGlobal()) receiver->dragEnter(session);
}

void ZQ_ViewMan::installSoundsetWithFileDialog()
{
    ZQ_DropServices* services = ZQ_DropServices::getInstance();
    // The menu entry is disabled meanwhile; an install needs the preset database ready.
    if (!services || isArchiveInstallBusy() || isPresetDatabaseBusy())
    {
        ZQ_STD::logPrintf("%s", "ERROR: on drop blocked.");
        return;
    }
    const auto downloads = SFindDirectory(ZQ_FolderKind::Downloads, 1, "", "", "", ZQ_FolderMode::Create);
    ZQ_Dialog::selectFile("Select qvo Soundset", ZQ_Dialog::FileFilter{"qvo Soundset", {".qvo-soundset"}},
                          downloads ? std::optional(std::filesystem::path(downloads->native()))
                                    : std::nullopt,
                          callbackGuard.bind(
                              [this](const std::optional<std::filesystem::path>& chosen)
                              {
                                  if (chosen) installChosenSoundset(*chosen);
                              }));
}

void ZQ_ViewMan::installChosenSoundset(const std::filesystem::path& chosen)
{
    ZQ_DropServices* services = ZQ_DropServices::getInstance();
    if (!services || isArchiveInstallBusy() || isPresetDatabaseBusy())
    {
        ZQ_STD::logPrintf("%s", "ERROR: on drop blocked.");
        return;
    }
    const std::vector<std::filesystem::path> paths{chosen};
    std::unique_ptr<ZQ_IArchiveReceiver> receiver = services->createArchiveReceiver(*this);
    if (receiver && receiver->checkArchives(paths))
    {
        dropReceivers.setGlobal(std::move(receiver));
        dropReceivers.getGlobal()->startInstall(paths);
        return;
    }
    ZQ_Dialog::ask("Could not Install",
                   fmt::format("Soundarchive '{}' not compatible", chosen.stem().string()), {"OK"}, 4,
                   nullptr);
    dropReceivers.discard(receiver);
}

void ZQ_ViewMan::setDragFeedback(ZQ_DragDrop::SessionCore& core, ZQ_DragDrop::Feedback feedback)
{
    core.setFeedback(feedback);
    core.feedback = std::move(feedback);
}

ZQ_ViewControl* ZQ_ViewMan::controlUnder(const ZQ_DragDrop::SessionCore& core) const
{
    ZQ_ViewControl* start = root ? root->getFirstChildControl() : nullptr;
    return start ? start->getControlInPoint({core.x, core.y}, false, nullptr) : nullptr;
}

void ZQ_ViewMan::handleDragOver(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::SessionCore& core = *session.getCore();
    if (ZQ_IArchiveReceiver* dropReceiver = dropReceivers.getGlobal())
    {
        setDragFeedback(core, dropReceiver->dragOver(session));
        return;
    }
    ZQ_ViewControl* hit = controlUnder(core);
    auto* receiver = dynamic_cast<ZQ_DragDrop::Receiver*>(hit);
    if (hit != input.activeControl)
    {
        if (auto* left = dynamic_cast<ZQ_DragDrop::Receiver*>(input.activeControl))
        {
            core.resetFeedback();
            left->dragLeave(session);
        }
        input.activeControl = hit;
        if (receiver) receiver->dragEnter(session);
    }
    if (!receiver)
    {
        core.resetFeedback();
        return;
    }
    setDragFeedback(core, receiver->dragOver(session));
}

bool ZQ_ViewMan::handleDrop(ZQ_DragDrop::Session& session)
{
    if (ZQ_IArchiveReceiver* dropReceiver = dropReceivers.getGlobal()) return dropReceiver->drop(session);
    auto* receiver = dynamic_cast<ZQ_DragDrop::Receiver*>(controlUnder(*session.getCore()));
    return receiver && receiver->drop(session);
}

void ZQ_ViewMan::handleDragLeave(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::SessionCore& core = *session.getCore();
    if (ZQ_IArchiveReceiver* dropReceiver = dropReceivers.getGlobal()) dropReceiver->dragLeave(session);
    if (auto* receiver = dynamic_cast<ZQ_DragDrop::Receiver*>(input.activeControl)) receiver->dragLeave(session);
    if (!core.feedback.message.empty()) core.feedbackChanged = true;
    core.feedback = ZQ_DragDrop::Feedback{0, "", "", 0};
    core.fileCount = countFiles(core.clipboard);
    input.tracking = false;
}

bool ZQ_ViewMan::showDropFeedback(ZQ_DragDrop::Session* session)
{
    if (!anchors.firstStatusDisplay) return false;
    anchors.firstStatusDisplay->receiveMessage(this, ZQ_Message_DropFeedback, 0, session);
    return true;
}

void ZQ_ViewMan::copyFilesToClipboard(const std::vector<std::filesystem::path>& paths,
                                      std::vector<ZQ_Clipboard::Item>& items)
{
    if (paths.empty()) return;
    ZQ_DropServices* services = ZQ_DropServices::getInstance();
    if (!services)
    {
        // Nothing tells presets from other files here: every path joins one file item.
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths(paths));
        item.setUserData("DropSource", ZQ_Clipboard::DropSource(0));
        item.setUserData("Product", std::string(description.displayName));
        item.setUserData("ShortModuleType", std::string());
        items.push_back(std::move(item));
        return;
    }
    struct Group
    {
        ZQ_DropServices::FileType type;
        ZQ_Clipboard::Paths paths;
    };
    std::vector<Group> groups;
    for (const std::filesystem::path& path : paths)
    {
        ZQ_DropServices::FileType type = services->determineTypeFromFile(path, description.productName);
        if (type.kind == 0) continue;
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&type](const Group& group)
                                 {
                                     return group.type.kind == type.kind &&
                                            group.type.product == type.product &&
                                            group.type.shortModuleType == type.shortModuleType;
                                 });
        if (same == groups.end()) same = groups.insert(groups.end(), Group{std::move(type), {}});
        same->paths.push_back(path);
    }
    for (Group& group : groups)
    {
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, std::move(group.paths), group.type.kind);
        item.setUserData("DropSource", ZQ_Clipboard::DropSource(0));
        item.setUserData("Product", group.type.product);
        item.setUserData("ShortModuleType", group.type.shortModuleType);
        items.push_back(std::move(item));
    }
}

bool ZQ_ViewMan::isPresetDatabaseBusy() const
{
    const ZQ_IPresetBrowserList* list = findBrowserList("Presets");
    return !(list && list->hasPresetDatabase() &&
             list->getScanState() == ZQ_IPresetBrowserList::scanStateReady);
}

void* ZQ_ViewMan::getPresetsBrowserData() const
{
    ZQ_IPresetBrowserList* list = findBrowserList("Presets");
    return list ? list->getPresetsBrowserData() : nullptr;
}

void ZQ_ViewMan::showSavePresetDialog(const char* module, int32_t argument)
{
    setTextInputMode(argument);
    if (viewInterface) viewInterface->setSelectedModule(module, 0);
}

void ZQ_ViewMan::showSavePresetDialog(const char* module, const char*, int32_t maxNameSize)
{
    if (viewInterface) viewInterface->setSelectedModule(module, maxNameSize);
}
