// The wavetable selector's menu: the tree (or for large trees its folders above and one folder's files
// below), then the commands, and what each choice does.
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/WaveTableTree.h"
#include "gui/presets/ZQ_View_WavetableSelector.h"

#include <boost/filesystem/operations.hpp>

#include <cstring>

namespace
{
constexpr int32_t command(int32_t upper)
{
    return ZQ_View_WavetableSelector::menuCommandBase | upper << 16;
}
} // namespace

bool ZQ_View_WavetableSelector::mouseDown(ZQ_Point point, int32_t)
{
    if (!viewMan) return false;
    buildWavetableTree(false);
    WaveTableTree* root = WaveTableTree::sharedRoot();
    WaveTableTree* current = WaveTableTree::findByPath(root, Path(currentPath));
    if (!current)
    {
        ZQ_STD::logPrintf("current == nullptr");
        if (!root)
        {
            ZQ_STD::logPrintf("current still == nullptr");
            return false;
        }
    }
    else if (!current->getParent() && !current->isFolder())
    {
        // A root without a Wavetables folder.
        ZQ_STD::logPrintf("current still == nullptr");
        return false;
    }
    viewMan->beginMenu(this, point, 0);
    menuTree = WaveTableTree::getGeneration();
    WaveTableTree* top = root;
    if (root->getNumChildren() == 1) top = WaveTableTree::skipSingleChildChain(root->firstChildNode());
    addTreeEntries(point, top, current);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, command(commandRefresh), "Refresh Wavetables", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, command(commandShowInExplorer), "Show in Explorer", nullptr, 0, nullptr);
    if (record.kind != ZQ_WavetableFileRecord::kindNothing)
        viewMan->addMenuItem(0, command(commandUnload), "Unload Current", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, command(commandEnterTerm), "Enter Term", nullptr, 0, nullptr);
    return viewMan->showMenu(0, 0);
}

void ZQ_View_WavetableSelector::addTreeEntries(ZQ_Point point, WaveTableTree* top, WaveTableTree* current)
{
    if (!WaveTableTree::isLargeTree())
    {
        // Without children, top itself is the one item.
        if (top->getFirstChild())
            addWavetableMenu(top->firstChildNode(), 0, *viewMan, current, true);
        else
            addWavetableMenu(top, 0, *viewMan, current, false);
        return;
    }
    if (point.y < bounds.y + bounds.h / 2.0f)
    {
        addWavetableFolderList(top, *viewMan, current);
        return;
    }
    WaveTableTree* listed = browsing
                                ? WaveTableTree::findByPath(WaveTableTree::sharedRoot(), Path(browsedPath))
                                : (current ? current->parentNode() : nullptr);
    if (!listed) listed = top;
    if (listed->getFirstChild()) addWavetableFileList(listed->firstChildNode(), *viewMan, current);
}

bool ZQ_View_WavetableSelector::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                            const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == 16) return true;
    if (menuType != 0 || (entry->value & 0xFFFF) != menuCommandBase)
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    switch (entry->value >> 16)
    {
    case commandChoose:
        if (menuTree != WaveTableTree::getGeneration())
        {
            ZQ_STD::logPrintf("ZQ_View_WavetableSelector: the tree was rebuilt while its menu was open");
            return true;
        }
        if (auto* node = static_cast<WaveTableTree*>(entry->userData))
        {
            if (!node->isFolder())
            {
                chooseNode(node);
                return true;
            }
            if (WaveTableTree::isLargeTree())
            {
                browsedPath = cutAtCharacter(WaveTableTree::getFullPath(*node).string(), browsedPathLimit);
                browsedName = cutAtCharacter(node->getName(), browsedNameLimit);
                browsing = true;
                redraw();
                return true;
            }
            ZQ_STD::logPrintf("user chose wavtebale directory... why?");
        }
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    case commandEnterTerm:
        if (entry->text && std::strcmp(entry->text, "Enter Term") == 0 && viewMan)
            viewMan->startTextInput(this, int32_t(ZQ_WavetableFileRecord::textSize), formulaRecord.text,
                                    formulaInputTag());
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    case commandRefresh:
        buildWavetableTree(true);
        return true;
    case commandShowInExplorer:
        revealCurrentFolder();
        return true;
    case commandUnload:
        unload();
        return true;
    default:
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    }
}

void ZQ_View_WavetableSelector::chooseNode(WaveTableTree* node)
{
    browsing = false;
    setCurrentPath(WaveTableTree::getFullPath(*node).string());
    const Path relative = WaveTableTree::getRelativePath(*node);
    ZQ_STD::logPrintf("before pathChanged() %s", currentPath.c_str());
    ZQ_STD::logPrintf("relative File %s", relative.string().c_str());
    selectWavetableFile(relative);
    redraw();
}

void ZQ_View_WavetableSelector::revealCurrentFolder()
{
    if (currentPath.empty()) return;
    const Path folder = Path(currentPath).parent_path();
    boost::system::error_code error;
    if (folder.empty() || !boost::filesystem::is_directory(folder, error)) return;
    ZQ_FilesystemSupport::revealInExplorer(folder);
}

void ZQ_View_WavetableSelector::unload()
{
    ZQ_WavetableFileRecord nothing;
    nothing.kind = ZQ_WavetableFileRecord::kindNothing;
    record = nothing;
    currentPath.clear();
    sendRecord(nothing);
}
