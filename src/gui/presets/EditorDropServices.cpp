#include "gui/presets/EditorDropServices.h"

#include "content/ZQ_FileArchive.h"
#include "gui/presets/ZQ_ArchiveReceiver.h"
#include "gui/presets/ZQ_InfoDisplayPresetList.h"
#include "presets/database/ZQ_PresetFileType.h"

ZQ_DropServices::FileType EditorDropServices::determineTypeFromFile(const std::filesystem::path& path,
                                                                    const char* product)
{
    const ZQ_Parser::TypeScanResult found =
        ZQ_Parser::determinteTypeFromFile(path.native(), product ? product : "");
    return {found.type, found.product, found.module};
}

bool EditorDropServices::archiveFileExists(const std::filesystem::path& path)
{
    return ZQ_FileArchive::hasConfigFile(path.native());
}

std::unique_ptr<ZQ_IArchiveReceiver> EditorDropServices::createArchiveReceiver(ZQ_ViewMan& viewMan)
{
    return std::make_unique<ZQ_ArchiveReceiver>(viewMan);
}

void EditorDropServices::install()
{
    static EditorDropServices services;
    if (!getInstance()) setInstance(&services);
    ZQ_InfoDisplayPresetList::install();
}
