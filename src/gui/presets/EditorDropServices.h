#pragma once
// What the editor's drag and drop asks of the preset library and the content packages: the preset file
// types of dropped files, which folders are soundset folders, and the soundset archive receiver.
// Installed as the process's drop services, together with the info display's presets, where the formats
// open their editors.
#include "gui/core/ZQ_DropServices.h"

class EditorDropServices : public ZQ_DropServices
{
  public:
    FileType determineTypeFromFile(const std::filesystem::path& path, const char* product) override;
    // A folder holding a "config.json".
    bool archiveFileExists(const std::filesystem::path& path) override;
    std::unique_ptr<ZQ_IArchiveReceiver> createArchiveReceiver(ZQ_ViewMan& viewMan) override;

    // The process's one instance and the info display's presets, each installed once.
    static void install();
};
