#pragma once
// The editor's drop receiver for soundset archives and soundset folders: it checks what is dragged
// against the running product, answers the drag feedback, starts the install (or unpack, or verify
// and pack) on drop, and serves the job from the view manager's timer until it has ended.
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_ThreadContext.h"
#include "gui/core/ZQ_DropServices.h"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <string>
#include <vector>

class ZQ_ViewMan;
namespace ZQ_Presets
{
class Database;
}

class ZQ_ArchiveReceiver : public ZQ_IArchiveReceiver
{
  public:
    using Paths = std::vector<std::filesystem::path>;

    // Joins the view manager's timer clients.
    explicit ZQ_ArchiveReceiver(ZQ_ViewMan& viewMan);
    // A job still running (the editor closes) gets no more answers and is waited for; then an install's
    // database is given back, and another job's completion runs.
    ~ZQ_ArchiveReceiver() override;
    ZQ_ArchiveReceiver(const ZQ_ArchiveReceiver&) = delete;
    ZQ_ArchiveReceiver& operator=(const ZQ_ArchiveReceiver&) = delete;

    void dragEnter(ZQ_DragDrop::Session& session) override;
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session& session) override;
    void dragLeave(ZQ_DragDrop::Session&) override {}
    // True when a job was started.
    bool drop(ZQ_DragDrop::Session& session) override;

    // Serves the job's questions; once it has finished, joins it, runs its completion and destroys this
    // receiver. Always true.
    bool timerCallback() override;
    bool isArchiveJobRunning() const override { return job && job->thread.joinable(); }

    // The drag checks: every path opens and fits the product; the first failure is logged.
    bool checkArchives(const Paths& paths) override;
    bool checkFolders(const Paths& paths);
    // Whether the opened package was made for the running product and version.
    bool isCompatible(const ZQ_FileArchive::Reader& reader) const;
    // Holds the preset database busy and starts the install job (overwrite mode Replace); false, with
    // nothing started, when there is no "Presets" list with a database.
    bool startInstall(const Paths& paths) override;

    bool isAccepted() const { return accepted; }
    bool isIncompatible() const { return incompatible; }
    const std::string& getName() const { return name; }
    const std::shared_ptr<ZQ_FileArchive::ThreadContext>& getJob() const { return job; }

  private:
    // Opens a reader on the path with nothing skipped; none (logged with the message) when it cannot.
    std::unique_ptr<ZQ_FileArchive::Reader> openChecked(const boost::filesystem::path& path,
                                                        const char* noReader, const char* notOpened);
    bool checkOpened(const ZQ_FileArchive::Reader& reader);
    // The Shift drops: the dragged archives unpacked beside themselves, the dragged folders verified and
    // packed beside themselves; the worker asks before it replaces anything.
    bool startUnpack(ZQ_DragDrop::Session& session);
    bool startPack(ZQ_DragDrop::Session& session);
    void takeName(const ZQ_FileArchive::Reader& reader);

    bool incompatible = false;
    bool accepted = false;
    ZQ_ViewMan& viewMan;
    std::string name; // the text for "%1" in the feedback
    bool isPack = false;
    std::shared_ptr<ZQ_FileArchive::ThreadContext> job;
    // The database an install holds busy until its completion gives it back.
    std::shared_ptr<ZQ_Presets::Database> heldDatabase;
};
