// The help menu of a button with the command '_web': the maker's pages, the user guide, the
// documentation folder and the soundset install.
#include "gui/controls/ZQ_View_Button.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ProductSite.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "platform/ZQ_Shell.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t indexWebsite = 616;
constexpr int32_t indexForum = 617;
constexpr int32_t indexYouTube = 620;
constexpr int32_t indexDocumentation = 621;
constexpr int32_t indexInstallSoundset = 623;
constexpr const char* pageAddresses[] = {makerForumAddress, makerTwitterAddress, makerFacebookAddress,
                                         makerYouTubeAddress};
constexpr const char* pageTitles[] = {"Support Forum", "q-vo on Twitter", "q-vo on Facebook", "q-vo on YouTube"};
constexpr const char* guideSuffix = "user guide.pdf";
} // namespace

std::optional<std::filesystem::path> ZQ_View_Button::documentationFolder() const
{
    if (!viewMan) return std::nullopt;
    const ProcessDescription& description = viewMan->getProcessDescription();
    const auto folder = SFindDirectory(ZQ_FolderKind::Documentation, 0, description.makerWord,
                                       description.folderName, description.productName, ZQ_FolderMode::WhenExisting);
    if (!folder) return std::nullopt;
    return std::filesystem::path(folder->string());
}

std::optional<std::filesystem::path> ZQ_View_Button::findUserGuide() const
{
    const std::optional<std::filesystem::path> folder = documentationFolder();
    if (!folder) return std::nullopt;
    std::error_code error;
    const std::filesystem::path own =
        *folder / (std::string(viewMan->getProcessDescription().productName) + " " + guideSuffix);
    if (std::filesystem::is_regular_file(own, error)) return own;
    // The first by name, so the choice does not depend on the order the folder lists them in.
    std::vector<std::filesystem::path> guides;
    for (const auto& file : std::filesystem::directory_iterator(*folder, error))
        if (file.path().filename().string().find(guideSuffix) != std::string::npos) guides.push_back(file.path());
    if (guides.empty()) return std::nullopt;
    return *std::min_element(guides.begin(), guides.end());
}

bool ZQ_View_Button::showHelpMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    const std::string visit = std::string("Visit ") + makerSiteName;
    viewMan->addMenuItem(0, code(indexWebsite, commandControlSpecific), visit.c_str(), nullptr, 0, nullptr);
    if (findUserGuide())
        viewMan->addMenuItem(0, code(indexDocumentation, commandControlSpecific), "User Guide", nullptr, 0, this);
    viewMan->addMenuItem(0, code(indexDocumentation, commandControlSpecific), "Docs Folder", nullptr, 0, nullptr);
    for (int32_t page = 0; page < int32_t(std::size(pageTitles)); ++page)
        viewMan->addMenuItem(0, code(indexForum + page, commandControlSpecific), pageTitles[page], nullptr, 0,
                             nullptr);
    addSeparator(*viewMan, 0);
    // An install needs the preset database ready, and one job runs at a time.
    const bool installBlocked = viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy();
    viewMan->addMenuItem(0, code(indexInstallSoundset, commandControlSpecific), "Install Soundset...", nullptr,
                         installBlocked ? ZQ_Menu::flagDisabled : 0u, nullptr);
    return viewMan->showMenu(0, 0);
}

bool ZQ_View_Button::helpMenuCommand(int32_t index, const ZQ_MenuEntry& entry)
{
    const int32_t web = ZQ_FourCC("_web");
    if (index == indexWebsite)
    {
        // A button named after an address opens it; the view manager refuses anything but web pages.
        const std::string name = getName();
        viewMan->performCommand(web, name.rfind("http", 0) == 0 ? name.c_str() : nullptr, 0);
        return true;
    }
    if (index == indexInstallSoundset)
    {
        viewMan->installSoundsetWithFileDialog();
        return true;
    }
    if (index >= indexForum && index <= indexYouTube)
    {
        viewMan->performCommand(web, pageAddresses[index - indexForum], 0);
        return true;
    }
    if (index != indexDocumentation) return false;
    if (!entry.userData)
    {
        if (const auto folder = documentationFolder()) viewMan->performCommand(ZQ_FourCC("_dir"), folder->c_str(), 0);
        return true;
    }
    if (const auto guide = findUserGuide())
        if (ZQ_Platform::openAddress(guide->string()) != 0)
            ZQ_STD::logPrintf("Error: could not open '%s'", guide->c_str());
    return true;
}
