// The graphic control's context menu (stacks, folders, images and effects) and its edit-menu entry for
// attaching a node view.
#include "gui/controls/ZQ_ViewGraphicControl.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_View_NodeView.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_View_StackBlur.h"
#include "gui/graphics/ZQ_View_StackFolder.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "gui/graphics/ZQ_View_StackHSV.h"
#include "gui/graphics/ZQ_View_StackImage.h"

#include <cstring>

namespace
{
constexpr int32_t commandGraphic = 4;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t graphicCommandListedControl = 16;
constexpr int32_t maskControls = 2048;

// Only "blur" and "hsv" make an effect; the others are offered without one.
constexpr const char* effectNames[] = {"blur", "hsv",  "gamma", "noise",   "b+c",
                                       "turbulence", "gradient", "mask", "glow", "texture"};

// Every stack of the graphics chain, children included.
template <class Visit> void forEachStack(ZQ_Graphic* first, Visit&& visit)
{
    for (ZQ_Tree* node = first; node; node = node->getNext())
    {
        if (auto* stack = dynamic_cast<ZQ_View_StackGraphic*>(node)) visit(stack);
        forEachStack(dynamic_cast<ZQ_Graphic*>(node->getFirstChild()), visit);
    }
}
} // namespace

void ZQ_ViewGraphicControl::showContextMenu(ZQ_Point point)
{
    if (!viewMan) return;
    viewMan->beginMenu(this, point, 0);
    if (editedStack)
    {
        const int32_t effects = viewMan->addSubMenu(0, "Add New...", nullptr, false);
        for (const char* effect : effectNames)
            viewMan->addMenuItem(effects, ZQ_Menu::code(commandControlSpecific, commandAddEffect), effect,
                                 nullptr, 0, const_cast<char*>(effect));
        viewMan->addMenuItem(0, ZQ_Menu::code(commandControlSpecific, commandNewFolder), "New Folder",
                             nullptr, 0, nullptr);
        const int32_t graphics = viewMan->addSubMenu(0, "Add Graphic", nullptr, false);
        viewMan->buildGraphicsMenu(graphics, ZQ_Menu::code(commandGraphic, 1));
    }
    viewMan->addMenuItem(0, ZQ_Menu::code(commandControlSpecific, commandNewStack), "New Stack", nullptr, 0,
                         nullptr);
    forEachStack(viewMan->getFirstGraphic(),
                 [&](ZQ_View_StackGraphic* stack)
                 {
                     const uint32_t flags = ZQ_Menu::flagCheckable | (stack == editedStack ? ZQ_Menu::flagChecked : 0);
                     viewMan->addMenuItem(0, ZQ_Menu::code(commandControlSpecific, commandChooseStack),
                                          stack->getName(), nullptr, flags, static_cast<ZQ_Graphic*>(stack));
                 });
    viewMan->showMenu(0, 0);
}

bool ZQ_ViewGraphicControl::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    ZQ_MenuTypeQuery query{};
    std::snprintf(query.typeName, sizeof query.typeName, "%s", ZQ_View_NodeView::typeName);
    query.current = clientNodeView;
    query.menu = viewMan->addSubMenu(0, "Attach NodeView", nullptr, false);
    broadcast(maskControls, ZQ_Message_ListControlsOfType, 0, &query);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_ViewGraphicControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    ZQ_STD::logPrintf("command %d %d", int(entry->value & 0xFFFF), int(entry->value >> 16));
    if (menuType == ZQ_ViewMan::editMenuType) return editMenuCommand(point, chosen, *entry);
    if (controlMenuCommand(*entry)) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_ViewGraphicControl::editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    if (command == commandControlSpecific) return true;
    if (command == graphicCommandListedControl && (entry.value >> 16) == 0)
    {
        // Another control of the type's name (a placeholder) is no node view to show the tree in.
        if (auto* nodeView = dynamic_cast<ZQ_View_NodeView*>(static_cast<ZQ_ViewControl*>(entry.userData)))
        {
            ZQ_STD::logPrintf("Yay! clientNodeView = (ZQ_View_NodeView*) inZQ_MenuItem->data;");
            attachNodeView(nodeView);
        }
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, ZQ_ViewMan::editMenuType, chosen, &entry);
}

bool ZQ_ViewGraphicControl::controlMenuCommand(const ZQ_MenuEntry& entry)
{
    const int32_t command = entry.value & 0xFFFF;
    const int32_t index = entry.value >> 16;
    if (command == commandGraphic)
    {
        addImageOf(static_cast<ZQ_Graphic*>(entry.userData));
        return true;
    }
    if (command != commandControlSpecific) return false;
    switch (index)
    {
    case commandNewStack: createStack(); return true;
    case commandNewFolder:
        if (!editedStack) return true;
        ZQ_STD::logPrintf("creating new Folder");
        {
            auto* folder = new ZQ_View_StackFolder();
            folder->prepareContexts(viewMan, bounds);
            insertAndSelect(folder);
        }
        return true;
    case commandChooseStack:
        chooseStack(dynamic_cast<ZQ_View_StackGraphic*>(static_cast<ZQ_Graphic*>(entry.userData)));
        return true;
    case commandAddEffect: addEffect(static_cast<const char*>(entry.userData)); return true;
    default: return false;
    }
}

void ZQ_ViewGraphicControl::attachNodeView(ZQ_View_NodeView* nodeView)
{
    clientNodeView = nodeView;
    redraw();
}

void ZQ_ViewGraphicControl::redrawNodeView()
{
    if (clientNodeView) clientNodeView->redraw();
}

void ZQ_ViewGraphicControl::createStack()
{
    ZQ_STD::logPrintf("creating new StackGraphic");
    editedStack = new ZQ_View_StackGraphic(viewMan, 0);
    auto* root = new ZQ_View_StackFolder();
    editedStack->setRoot(root);
    editedStack->prepareContexts(bounds);
    if (clientNodeView) clientNodeView->setRootNode(root);
    redraw();
    viewMan->addGraphic(editedStack);
}

void ZQ_ViewGraphicControl::chooseStack(ZQ_View_StackGraphic* stack)
{
    if (!stack) return;
    editedStack = stack;
    editedStack->prepareContexts(bounds);
    if (clientNodeView) clientNodeView->setRootNode(editedStack->getRoot());
    redraw();
}

void ZQ_ViewGraphicControl::insertAndSelect(ZQ_View_StackElement* element)
{
    editedStack->insertElement(element);
    redrawNodeView();
    element->setController(this);
    if (ZQ_View_StackElement* root = editedStack->getRoot()) root->clearSelection();
    element->setSelected(true);
}

void ZQ_ViewGraphicControl::addImageOf(ZQ_Graphic* graphic)
{
    if (!graphic) return;
    ZQ_STD::logPrintf("setting EditGraphic: %s", graphic->getName());
    if (!editedStack)
    {
        setGraphic(graphic, 1);
        return;
    }
    insertImageOf(graphic);
}

void ZQ_ViewGraphicControl::insertImageOf(ZQ_Graphic* graphic)
{
    auto* image = new ZQ_View_StackImage();
    image->setGraphic(graphic, &bounds);
    insertAndSelect(image);
    redraw();
}

void ZQ_ViewGraphicControl::addEffect(const char* effectName)
{
    // An effect outside a stack would belong to no layer.
    if (!editedStack || !effectName) return;
    ZQ_Graphic* effect = nullptr;
    if (std::strcmp(effectName, "blur") == 0)
        effect = new ZQ_View_StackBlur(viewMan, 0);
    else if (std::strcmp(effectName, "hsv") == 0)
        effect = new ZQ_View_StackHSV(viewMan, 0);
    if (!effect) return;
    viewMan->addGraphic(effect);
    insertImageOf(effect);
}
