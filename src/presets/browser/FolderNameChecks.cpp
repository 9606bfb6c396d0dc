#include "presets/browser/FolderNameChecks.h"

#include "presets/database/ZQ_FolderMessages.h"

bool validateFolderName(const std::string& name)
{
    if (name.find_first_of("/\\") == std::string::npos) return true;
    ZQ_Presets::showNativeMessageBox("Invalid Characters", "Name can't include / or \\ characters.", "",
                                     nullptr);
    return false;
}
