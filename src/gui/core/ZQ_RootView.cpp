#include "gui/core/ZQ_RootView.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/graphics/ZQ_Context.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Changes of the editor's look redraw the root.
constexpr ZQ_PortDefinition listenerPorts[ZQ_RootView::numListenerPortsOfRoot] = {
    {0, "Gamma", 0, nullptr},        {1, "FontGamma", 0, nullptr}, {2, "FontWeight", 0, nullptr},
    {3, "FontRenderer", 0, nullptr}, {4, "FontFace", 0, nullptr},  {5, "GridSize", 0, nullptr},
};
constexpr uint32_t rootFlags = 0x400000u | 0x20000u | 0x10000u;

constexpr uint32_t backgroundColour = 0xE0E0E0FFu;
constexpr uint32_t frameColour = 0x0000FF60u;
constexpr uint32_t majorGridColour = 0xA080FF80u;
constexpr uint32_t minorGridColour = 0xA080FF30u;

// The root's edit-menu entries are command 5 with the entry's index above it.
constexpr int32_t rootCommand = 5;
enum RootEntry : int32_t
{
    entryShowGrid = 1,
    entryGridSpacing = 2,
    entrySave = 3,
    entryReload = 4,
    entryEditMode = 5,
    entryCloning = 6,
    entryConstructionHistory = 7,
    entryLiveScale = 8,
    entryFirstClick = 9,
    entryShortcut = 10,
};

constexpr int32_t code(RootEntry entry)
{
    return rootCommand | (entry << 16);
}

constexpr int32_t numGridSpacings = ZQ_RootView::maxGridSpacing - ZQ_RootView::minGridSpacing + 1;
// The value each spacing entry carries.
constexpr auto gridSpacings = [] {
    std::array<int32_t, numGridSpacings> values{};
    for (int32_t i = 0; i < numGridSpacings; ++i)
        values[size_t(i)] = ZQ_RootView::minGridSpacing + i;
    return values;
}();

constexpr char gridSwitchNames[2][ZQ_View_EditMenus::optionNameSize] = {"off", "on"};

// The menu entries that stand for the editor's keys, with the key text message 76 carries.
struct Shortcut
{
    const char* label;
    const char* keys;
};
constexpr Shortcut paneShortcuts[] = {
    {"Inspector", "i"}, {"ColurLab", "c"}, {"TreeView", "t"}, {"Transform", "x"}, {"ShapeLab", "s"},
};
constexpr Shortcut editShortcuts[] = {
    {"Undo", "@u"}, {"Redo", "@r"}, {"Delete Selection", "\b"}, {"+", "+"}, {"-", "-"},
};

using ZQ_Menu::tickedWhen;
} // namespace

const char ZQ_RootView::cloneModeNames[numCloneModes][32] = {
    "empty instance", "Param +1",  "Param +2",  "Param +3",  "Param +4",  "Param +5",
    "Param +6",       "Param +7",  "Param +8",  "Param +9",  "Param +10", "Param +11",
    "Param +12",      "Param +13", "Param +14", "Param +15", "Param +16", "next Module",
};

ZQ_RootView::ZQ_RootView(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    // Its children lie inside its bounds.
    container = true;
    setupControl(rootFlags, 0, nullptr, numListenerPortsOfRoot, listenerPorts, 0, nullptr, 0, nullptr, true);
}

void ZQ_RootView::setTransform(int32_t x, int32_t y, int32_t widthPercent, int32_t heightPercent)
{
    transformX = x;
    transformY = y;
    transformWidth = widthPercent;
    transformHeight = heightPercent;
}

bool ZQ_RootView::snapToGrid(ZQ_Point point, ZQ_Point& offset) const
{
    if (!isGridOn() || gridSpacing <= 0) return false;
    const auto spacing = float(gridSpacing);
    auto pull = [spacing](float coordinate, float& shift) {
        const float past = coordinate - std::trunc(coordinate / spacing) * spacing;
        if (std::fabs(past) < snapDistance) shift = -past;
    };
    pull(point.x, offset.x);
    pull(point.y, offset.y);
    return true;
}

void ZQ_RootView::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_WriteProperties:
        // Outside edit mode the base writes nothing.
        if (!(getEditFlags() & editMode))
        {
            outputProperties(static_cast<FILE*>(data));
            ZQ_STD::logPrintf("RootControl outputs properties anyway :-p");
        }
        break;
    case ZQ_Message_GridSwitch:
        switchGrid();
        break;
    case ZQ_Message_ViewInitialized:
        bindToolFields();
        break;
    default:
        break;
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_RootView::switchGrid()
{
    gridOn = isGridOn() ? 0 : 1;
    redraw();
    if (!viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    status->module = nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", isGridOn() ? "Grid ON" : "Grid OFF");
    std::snprintf(status->text, sizeof status->text, "pix: %.0f", double(gridSpacing));
    viewMan->setStatusInfoState(0, true);
}

void ZQ_RootView::bindToolFields()
{
    ZQ_ViewControl* top = viewMan ? viewMan->getRootControl() : nullptr;
    if (!top) return;
    auto bind = [this, top](const char* fieldName, const char* label, int32_t* variable,
                            const char (*names)[ZQ_View_EditMenus::optionNameSize], int32_t minimum, int32_t maximum) {
        if (auto* field = dynamic_cast<ZQ_View_EditMenus*>(findNamedNode(top, fieldName)))
            field->bindInt(this, label, variable, names, minimum, maximum);
    };
    bind("*i*GridMenu", "Grid px", &gridSpacing, nullptr, minGridSpacing, maxGridSpacing);
    bind("*i*GridSwitch", "show Grid", &gridOn, gridSwitchNames, 0, 1);
    bind("*i*TF_x", nullptr, &transformX, nullptr, -100, 100);
    bind("*i*TF_y", nullptr, &transformY, nullptr, -100, 100);
    bind("*i*TF_w", nullptr, &transformWidth, nullptr, 25, 400);
    bind("*i*TF_h", nullptr, &transformHeight, nullptr, 25, 400);
    bind("*i*CloneArray", nullptr, &cloneArrayCount, nullptr, 2, 16);
}

bool ZQ_RootView::mouseDown(ZQ_Point, int32_t)
{
    broadcast(int32_t(flagControl), ZQ_Message_RootClicked, 0, nullptr);
    return false;
}

void ZQ_RootView::drawEditDecoration(ZQ_Context* context)
{
    if (!(getEditFlags() & editMode))
    {
        ZQ_ViewControl::drawEditDecoration(context);
        return;
    }
    // The whole bounds are filled: a fill of the half-pixel frame only half covers the edge pixels, so
    // each timer redraw would darken the frame further.
    const ZQ_Rect frame{bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f};
    context->setColourRGBA(backgroundColour);
    context->fillRect(bounds);
    context->setColourRGBA(frameColour);
    context->strokeRect(frame, 1.0f);
}

void ZQ_RootView::drawForeground(ZQ_Context* context)
{
    if (!(getEditFlags() & editMode) || !isGridOn() || gridSpacing <= 0) return;
    const auto spacing = float(gridSpacing);
    const int32_t columns = int32_t(bounds.w / spacing);
    const int32_t rows = int32_t(bounds.h / spacing);
    for (int32_t i = 1; i < columns; ++i)
    {
        const float x = bounds.x + 0.5f + float(i) * spacing;
        context->setColourRGBA(i % 4 == 0 ? majorGridColour : minorGridColour);
        context->drawLine({x, bounds.y + 0.5f}, {x, bounds.y + bounds.h + 0.5f}, 1.0f);
    }
    for (int32_t i = 1; i < rows; ++i)
    {
        const float y = bounds.y + 0.5f + float(i) * spacing;
        context->setColourRGBA(i % 4 == 0 ? majorGridColour : minorGridColour);
        context->drawLine({bounds.x + 0.5f, y}, {bounds.x + bounds.w + 0.5f, y}, 1.0f);
    }
}

bool ZQ_RootView::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, "root", nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    auto separator = [this] { viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr); };
    separator();
    addGridEntries();
    viewMan->addMenuItem(0, code(entryConstructionHistory), "Construction History", nullptr,
                         tickedWhen(viewMan->isConstructionHistory()), nullptr);
    viewMan->addMenuItem(0, code(entryLiveScale), "Live Scale", nullptr, tickedWhen(viewMan->isLiveScale()), nullptr);
    viewMan->addMenuItem(0, code(entryFirstClick), "First Click", nullptr, tickedWhen(viewMan->isFirstClick()),
                         nullptr);
    separator();
    addCloningEntries();
    separator();
    if (viewMan->isEditMode())
    {
        viewMan->addMenuItem(0, code(entrySave), "save changes", nullptr, 0, nullptr);
        separator();
        viewMan->addMenuItem(0, code(entryEditMode), "check out", nullptr, 0, nullptr);
    }
    else
        viewMan->addMenuItem(0, code(entryEditMode), "back to edit", nullptr, 0, nullptr);
    separator();
    auto addShortcut = [this](const Shortcut& shortcut) {
        viewMan->addMenuItem(0, code(entryShortcut), shortcut.label, nullptr, 0, const_cast<char*>(shortcut.keys));
    };
    for (const Shortcut& shortcut : paneShortcuts)
        addShortcut(shortcut);
    separator();
    for (const Shortcut& shortcut : editShortcuts)
        addShortcut(shortcut);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_RootView::addGridEntries()
{
    viewMan->addMenuItem(0, code(entryShowGrid), "show Grid", nullptr, tickedWhen(isGridOn()), nullptr);
    const int32_t spacingMenu = viewMan->addSubMenu(0, "Grid Spacing", nullptr, false);
    for (const int32_t& spacing : gridSpacings)
    {
        char label[16];
        std::snprintf(label, sizeof label, "%dpx", int(spacing));
        viewMan->addMenuItem(spacingMenu, code(entryGridSpacing), label, nullptr,
                             tickedWhen(spacing == gridSpacing) | ZQ_Menu::flagCopiedText,
                             const_cast<int32_t*>(&spacing));
    }
}

void ZQ_RootView::addCloningEntries()
{
    const int32_t cloningMenu = viewMan->addSubMenu(0, "Cloning", nullptr, false);
    for (int32_t mode = 0; mode < numCloneModes; ++mode)
        viewMan->addMenuItem(cloningMenu, code(entryCloning), cloneModeNames[mode], nullptr,
                             tickedWhen(mode == viewMan->getCloneMode()), const_cast<char*>(cloneModeNames[mode]));
}

bool ZQ_RootView::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry && menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == rootCommand)
        return editMenuCommand(entry->value >> 16, *entry);
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_RootView::editMenuCommand(int32_t index, const ZQ_MenuEntry& entry)
{
    ZQ_ViewMan* owner = viewMan;
    if (!owner) return true;
    switch (index)
    {
    case entryShowGrid:
        gridOn = isGridOn() ? 0 : 1;
        redraw();
        break;
    case entryGridSpacing:
        if (entry.userData) gridSpacing = *static_cast<const int32_t*>(entry.userData);
        if (isGridOn()) redraw();
        break;
    case entrySave:
        owner->saveSetup();
        break;
    case entryReload:
        // This view goes with the old tree: nothing of it is touched after the reset.
        owner->resetRootControl();
        owner->loadSetup({}, -1, nullptr);
        break;
    case entryEditMode:
        owner->setEditMode(!owner->isEditMode());
        break;
    case entryCloning:
        for (int32_t mode = 0; entry.userData && mode < numCloneModes; ++mode)
            if (std::strcmp(cloneModeNames[mode], static_cast<const char*>(entry.userData)) == 0)
            {
                owner->setCloneMode(mode);
                ZQ_STD::logPrintf("cloning mode %s", cloneModeNames[mode]);
            }
        redraw();
        break;
    case entryConstructionHistory:
        owner->setConstructionHistory(!owner->isConstructionHistory());
        break;
    case entryLiveScale:
        owner->setLiveScale(!owner->isLiveScale());
        break;
    case entryFirstClick:
        owner->setFirstClick(!owner->isFirstClick());
        break;
    case entryShortcut:
        if (auto* keys = static_cast<char*>(entry.userData))
        {
            broadcast(0, ZQ_Message_KeyText, 0, keys);
            if (std::strcmp(keys, "i") == 0) ZQ_STD::logPrintf("fake inspector i pressed");
        }
        break;
    default:
        break;
    }
    return true;
}
