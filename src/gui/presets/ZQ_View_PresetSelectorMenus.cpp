// The preset selector's right-click menu: favourite and junk marks, the junk option, the folder's remove
// action, selecting, renaming, duplicating, revealing, converting and recycling presets. The targets are
// kept as files and looked up when an entry runs: the list may have reloaded its items meanwhile.
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_ObjectHost.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/FavouriteIcon.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

struct ZQ_View_PresetSelector::MenuTargets
{
    std::optional<Path> clicked;
    int32_t clickedMark = -1;
    std::vector<Path> files;
};

namespace
{
// The longest start of the text that fits the buffer with its terminator, cut between characters.
void copyCutAtCharacter(const std::string& text, char* buffer, size_t size)
{
    const std::string kept = cutAtCharacter(text, size - 1);
    std::memcpy(buffer, kept.data(), kept.size());
    buffer[kept.size()] = 0;
}

bool isBlank(const char* text)
{
    return std::all_of(text, text + std::strlen(text), [](char c) { return c == ' '; });
}

std::vector<PresetListItem*> itemsOf(ModulePresetList& list, const std::vector<boost::filesystem::path>& files)
{
    std::vector<PresetListItem*> items;
    for (const boost::filesystem::path& file : files)
        if (PresetListItem* item = list.findPresetItemByPath(file)) items.push_back(item);
    return items;
}
} // namespace

char* ZQ_View_PresetSelector::renameBuffer()
{
    // One for every selector: only one text input runs at a time.
    static char buffer[renameSize] = {};
    return buffer;
}

PresetListItem* ZQ_View_PresetSelector::getMenuItem()
{
    return list && menuFile ? list->findPresetItemByPath(*menuFile) : nullptr;
}

bool ZQ_View_PresetSelector::showItemMenu(ZQ_Point point, int32_t modifiers, PresetListItem* item)
{
    if (!list || !viewMan) return false;
    MenuTargets targets;
    if (item)
    {
        targets.clicked = item->getFilePath();
        targets.clickedMark = item->record->mark;
        if (list->isSelected(item))
            for (const Path& selected : list->getSelection())
            {
                if (list->findPresetItemByPath(selected)) targets.files.push_back(selected);
            }
        else
            targets.files.push_back(*targets.clicked);
    }
    menuFile = targets.clicked;
    viewMan->drawRect(&bounds);

    const std::shared_ptr<ZQ_Presets::Database>& database = list->getDatabase();
    const int scan = database ? database->getImpl().getScanState() : 0;
    const bool enabledE = item && list->isDatabaseReady() && (scan == 0 || scan == 3);
    const bool enabledR = item && (!database || enabledE);

    ZQ_Menu::Menu menu(viewMan);
    menu.setResultCallback(
        [this](bool)
        {
            menuFile.reset();
            redraw();
        });
    if (database) addMarkEntries(menu, targets, enabledE);
    addSelectionEntries(menu);
    menu.addSeparator();
    addFileEntries(menu, targets, enabledR);
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_PresetSelector::addMarkEntries(ZQ_Menu::Menu& menu, const MenuTargets& targets, bool enabled)
{
    const ZQ_Tags::Description& tags = list->getDatabase()->getImpl().getTagDescription();
    const auto mark = [this, files = targets.files](int32_t value)
    { list->setFavourite(itemsOf(*list, files), value); };
    const int32_t marks = ZQ_Presets::countFavouriteMarks(tags);
    for (int32_t m = 1; m < marks; ++m)
    {
        const bool own = targets.clicked && targets.clickedMark == m;
        const std::string text = fmt::format("{} as Favourite {}", own ? "Unmark" : "Mark", m);
        ZQ_Menu::Action* entry = menu.addAction(text, markIcon(m), [mark, own, m] { mark(own ? -1 : m); });
        entry->setEnabled(enabled);
    }
    menu.addSeparator();
    const bool junk = targets.clicked && targets.clickedMark == 0;
    menu.addAction(junk ? "Unmark as Junk" : "Mark as Junk", markIcon(0), [mark, junk] { mark(junk ? -1 : 0); })
        ->setEnabled(enabled);
    menu.addSeparator();
    ZQ_Menu::Action* showJunk = menu.addSimpleAction(
        "Show Junk",
        [this]
        {
            PreferencesSyncedValue<bool>& option = list->option(PresetBrowserOptions::ShowJunk);
            option.set(!option.get());
            list->reloadCurrentFolder(true);
        });
    showJunk->setCheckable(true);
    showJunk->setChecked(list->option(PresetBrowserOptions::ShowJunk).get());
    menu.addSeparator();
    if (PresetFolder* folder = list->getCurrentFolder(); folder && !folder->getRemoveActionName().empty())
    {
        menu.addAction(folder->getRemoveActionName(), nullptr,
                       [this, files = targets.files]
                       {
                           if (PresetFolder* current = list->getCurrentFolder())
                               current->removeFromItems(itemsOf(*list, files));
                       })
            ->setEnabled(enabled);
        menu.addSeparator();
    }
}

void ZQ_View_PresetSelector::addSelectionEntries(ZQ_Menu::Menu& menu)
{
    std::vector<PresetListItem>& items = list->getItems();
    const bool allSelected =
        std::all_of(items.begin(), items.end(), [this](const PresetListItem& item) { return list->isSelected(&item); });
    menu.addSimpleAction("Select All",
                         [this]
                         {
                             std::vector<Path>& selection = list->getSelection();
                             selection.clear();
                             for (const PresetListItem& item : list->getItems())
                                 selection.push_back(item.getFilePath());
                             announceSelection();
                             redraw();
                         })
        ->setEnabled(!allSelected);
    menu.addSimpleAction("Deselect",
                         [this]
                         {
                             list->getSelection().clear();
                             announceSelection();
                             redraw();
                         })
        ->setEnabled(countShownSelection() > 0);
}

void ZQ_View_PresetSelector::addFileEntries(ZQ_Menu::Menu& menu, const MenuTargets& targets, bool enabledR)
{
    const std::optional<Path> clicked = targets.clicked;
    menu.addSimpleAction("Rename...", [this, clicked] { startRename(*clicked); })->setEnabled(enabledR);

    const std::vector<PresetListItem*> items = itemsOf(*list, targets.files);
    const bool toUser = domainName == "Presets" && list->option(PresetBrowserOptions::AlwaysSaveIntoUserFolder) &&
                        isOutsideUserFolder(items);
    menu.addSimpleAction(toUser ? "Copy to User Folder" : "Duplicate",
                         [this, files = targets.files] { list->duplicatePresets(itemsOf(*list, files)); })
        ->setEnabled(enabledR);

    ZQ_Menu::Action* reveal = menu.addSimpleAction(
        "Show in Explorer", [clicked] { ZQ_FilesystemSupport::revealInExplorer(*clicked); });
    reveal->setEnabled(clicked.has_value());
    const bool fileFolder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder()) != nullptr;
    reveal->setAlternate(std::make_unique<ZQ_Menu::Action>("Show in Browser", nullptr, [this] { showInBrowser(); }))
        ->setEnabled(!fileFolder && countShownSelection() == 1);

    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const ZQ_ParameterInfo* format = bridge ? bridge->findParameter("PCore", "PForm") : nullptr;
    if (domainName == "Presets" && format)
    {
        const float value = float(bridge->getPatchFormat());
        char text[64] = {};
        bridge->getParameterText(format->ParamID, &value, text, sizeof text);
        bool convertible = enabledR;
        if (PresetListItem* item = clicked ? list->findPresetItemByPath(*clicked) : nullptr;
            item && std::strcmp(text, "native") == 0)
            convertible = convertible && item->record->extension == ".qmp";
        menu.addSimpleAction(fmt::format("Convert to {}", text),
                             [this, files = targets.files] { list->convertPresets(itemsOf(*list, files)); })
            ->setEnabled(convertible);
    }
    menu.addSeparator();
    menu.addSimpleAction("Move to Recycle Bin", [this, files = targets.files] { recycle(files); })
        ->setEnabled(enabledR);
}

bool ZQ_View_PresetSelector::isOutsideUserFolder(const std::vector<PresetListItem*>& items)
{
    PresetFolder* root = list->getRootFolder();
    if (!root) return false;
    PresetFolder* user = root->findFolderByName("User", true);
    return std::any_of(items.begin(), items.end(),
                       [&](PresetListItem* item)
                       {
                           PresetFolder* at =
                               root->findFolderByPath(ZQ_Presets::BrowserPath(item->record->browserPath.string()), false);
                           while (at && at != user)
                               at = at->getParent();
                           return !user || !at;
                       });
}

void ZQ_View_PresetSelector::startRename(const Path& file)
{
    PresetListItem* item = list->findPresetItemByPath(file);
    if (!item || !viewMan) return;
    pressedFile = file;
    copyCutAtCharacter(item->record->name, renameBuffer(), renameSize);
    viewMan->startTextInput(this, renameSize, renameBuffer(), reinterpret_cast<void*>(intptr_t(1)), false);
}

void ZQ_View_PresetSelector::finishRename()
{
    const char* text = renameBuffer();
    ZQ_STD::logPrintf("rename preset '%s'", text);
    PresetListItem* item = list && pressedFile ? list->findPresetItemByPath(*pressedFile) : nullptr;
    if (!item || text[0] == 0 || isBlank(text) || item->record->name == text)
    {
        ZQ_STD::logPrintf("zero length or same name - preset rename discarted");
        return;
    }
    const bool current = list->findCurrentPreset().item == item;
    list->renamePreset(item, text);
    if (current) makeCurrentPresetVisible();
    redraw();
}

void ZQ_View_PresetSelector::recycle(const std::vector<Path>& files)
{
    for (const Path& file : files)
        if (!list->checkFileExists(file, true)) return;
    // The trash takes each file, and only a file it took leaves the database.
    for (const Path& file : files)
        list->removeExistingTarget(file);
}

void ZQ_View_PresetSelector::showInBrowser()
{
    const PresetItemRef current = list->findCurrentPreset();
    PresetFolder* root = list->getRootFolder();
    if (!current.item || !root) return;
    const ZQ_Presets::BrowserPath path(current.item->record->browserPath.string());
    if (path.empty()) return;
    if (PresetFolder* folder = root->findFolderByPath(path, true)) list->setCurrentFolder(folder, true);
    computeVisibleRows();
    makeCurrentPresetVisible();
    redraw();
    if (ZQ_Object* rootObject = viewMan->getRootObject(); rootObject && rootObject->getHost())
        rootObject->getHost()->broadcast(this, 0, ZQ_Message_SaveFolderShown, 0, this);
}
