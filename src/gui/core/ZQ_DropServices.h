#pragma once
// What the editor's drag and drop and its file clipboard ask of the preset library (which files are
// presets of which product) and of the content packages (archives, and the receiver that installs them).
// Both are built above the GUI core and install their services here; without them every dropped path
// is one plain file item and no archive receiver is made.
#include "formats/common/ZQ_DragDropReceiver.h"
#include "foundation/ZQ_TimerClient.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ZQ_ViewMan;

// The global drop receiver for soundset archives; a timer client of its view manager while it lives.
class ZQ_IArchiveReceiver : public ZQ_DragDrop::Receiver, public ZQ_TimerClient
{
  public:
    virtual bool isArchiveJobRunning() const = 0;
    // Whether every archive opens and fits the running product (the first failure is logged).
    virtual bool checkArchives(const std::vector<std::filesystem::path>& paths) = 0;
    // Starts installing the checked archives; needs the preset database ready.
    virtual bool startInstall(const std::vector<std::filesystem::path>& paths) = 0;
};

class ZQ_DropServices
{
  public:
    struct FileType
    {
        int32_t kind = 0; // a ZQ_Clipboard::Type; 0 for a file that is no preset of the product
        std::string product;
        std::string shortModuleType;
    };

    virtual ~ZQ_DropServices() = default;
    virtual FileType determineTypeFromFile(const std::filesystem::path& path, const char* product) = 0;
    virtual bool archiveFileExists(const std::filesystem::path& path) = 0;
    virtual std::unique_ptr<ZQ_IArchiveReceiver> createArchiveReceiver(ZQ_ViewMan& viewMan) = 0;

    static ZQ_DropServices* getInstance();
    // Not owned; null removes them.
    static void setInstance(ZQ_DropServices* services);
};
