// The wavetable tree's menus: one nested menu, or for large trees the flat folder list and the file list
// of one folder.
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/WaveTableTree.h"

namespace
{
constexpr int32_t chooseCommand = 5;

// The texts are copied: a rebuild while the menu is open (the editor's timer runs meanwhile) frees the
// nodes' names.
void addNodeItem(ZQ_ViewMan& viewMan, int32_t parent, WaveTableTree* node, bool checked)
{
    viewMan.addMenuItem(
        parent, chooseCommand, node->getName(), nullptr,
        ZQ_Menu::flagCheckable | ZQ_Menu::flagCopiedText | (checked ? ZQ_Menu::flagChecked : 0u), node);
}

bool isFilledFolder(const WaveTableTree* node)
{
    return node->isFolder() && node->getFirstChild();
}
} // namespace

void addWavetableMenu(WaveTableTree* first, int32_t parent, ZQ_ViewMan& viewMan, const WaveTableTree* current,
                      bool followSiblings)
{
    for (WaveTableTree* node = first; node; node = followSiblings ? node->nextNode() : nullptr)
    {
        if (isFilledFolder(node))
            addWavetableMenu(node->firstChildNode(),
                             viewMan.addSubMenu(parent, node->getName(), nullptr, true), viewMan, current,
                             true);
        else
            addNodeItem(viewMan, parent, node, node == current);
    }
}

void addWavetableFolderList(WaveTableTree* first, ZQ_ViewMan& viewMan, const WaveTableTree* current)
{
    for (WaveTableTree* node = first; node; node = node->nextNode())
    {
        if (!isFilledFolder(node)) continue;
        addNodeItem(viewMan, 0, node, current && current->parentNode() == node);
        addWavetableFolderList(node->firstChildNode(), viewMan, current);
    }
}

void addWavetableFileList(WaveTableTree* first, ZQ_ViewMan& viewMan, const WaveTableTree* current)
{
    for (WaveTableTree* node = first; node; node = node->nextNode())
        if (!node->isFolder()) addNodeItem(viewMan, 0, node, node == current);
}
