// The preset browser's children, its columns and modes, its drawing, the view menu and the display
// path with its menu.
#include "gui/presets/ZQ_View_PresetBrowser.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/presets/ZQ_View_PresetInspector.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace
{
// The named control below the owner, when it has that type; byPrefix takes the first whose name begins
// with it.
template <class Control>
Control* findChild(const ZQ_ViewControl& owner, const char* name, bool byPrefix = false)
{
    ZQ_Tree* first = owner.getFirstChild();
    if (!first) return nullptr;
    return dynamic_cast<Control*>(byPrefix ? first->findPrefix(name, 0) : first->find(name));
}

// A button's off value; its on value is its own.
constexpr float offValue = 0.0f;

void setButtonOn(ZQ_View_Button* button, bool on)
{
    if (!button) return;
    float value = on ? button->getOnValue() : offValue;
    button->setParameterValue(ZQ_View_Button::portValue, &value);
    button->postParameterInfo();
}

void setCommand(ZQ_View_Button* button, const char (&code)[5], const char* text)
{
    if (button) button->setAction(uint32_t(ZQ_FourCC(code)), text, false);
}

void showStack(ZQ_Layout::Stack* stack, bool show)
{
    if (stack) stack->setActive(show);
}

// By the control's own flag: a stack that is not shown reads as invisible while its flag still lets
// clicks reach its children.
void showControl(ZQ_ViewControl* control, bool show)
{
    if (control && control->ZQ_ViewControl::isVisible() != show)
        control->setVisible(show, ZQ_ViewControl::allLayers, false);
}
} // namespace

void ZQ_View_PresetBrowser::connectChildren()
{
    childrenChanged = false;
    using ZQ_Layout::Stack;
    Children& c = children;
    c.managerStack = findChild<Stack>(*this, "_PresetManagerStack");
    c.selectorStack = findChild<Stack>(*this, "_PresetSelectorStack");
    c.inspectorStack = findChild<Stack>(*this, "_PresetInspectorStack");
    c.managerFrameStack = findChild<Stack>(*this, "_PresetManagerFrameStack");
    c.tagFilterFrameStack = findChild<Stack>(*this, "_TagFilterFrameStack");
    c.displayRootStack = findChild<Stack>(*this, "_DisplayRootStack");
    c.directoryButton = findChild<ZQ_View_Button>(*this, "_DirectoryButton");
    c.searchButton = findChild<ZQ_View_Button>(*this, "_SearchButton");
    c.viewMenuButtonPS = findChild<ZQ_View_Button>(*this, "_ViewMenuButtonPS");
    c.viewMenuButtonPI = findChild<ZQ_View_Button>(*this, "_ViewMenuButtonPI");
    c.managerView = findChild<ZQ_View_PresetManager>(*this, "_PresetManagerView");
    c.tagFilterView = findChild<ZQ_View_TagFilter>(*this, "_TagFilterView", true);
    c.selectorView = findChild<ZQ_View_PresetSelector>(*this, "_PresetSelectorView");
    c.inspectorView = findChild<ZQ_View_PresetInspector>(*this, "_PresetInspectorView");
    c.showEmptyFoldersButton = findChild<ZQ_View_Button>(*this, "_ShowEmptyFoldersButton");
    c.showJunkButton = findChild<ZQ_View_Button>(*this, "_ShowJunkButton");
    c.showTagInspectorButton = findChild<ZQ_View_Button>(*this, "_ShowTagInspectorButton");
    c.restoreButton = findChild<ZQ_View_Button>(*this, "_RestoreButton");
    c.restoreLabel = findChild<ZQ_View_Label>(*this, "_RestoreLabel");
    c.folderUpButton = findChild<ZQ_View_Button>(*this, "_FolderUpButton");
    c.clearFolderButton = findChild<ZQ_View_Button>(*this, "_ClearFolderButton");
    c.displayPathLabel = findChild<ZQ_View_Label>(*this, "_DisplayPathLabel");
    c.searchTextInput = findChild<ZQ_View_TextInput>(*this, "_SearchTextInput");
    c.databaseIndicator = findChild<ZQ_StateButton::Control>(*this, "_DatabaseUpdateIndicator");

    for (ZQ_View_Button* button : {c.viewMenuButtonPS, c.viewMenuButtonPI})
        if (button) button->setClickHandler(this);
    if (c.tagFilterView) c.tagFilterView->setDelegate(this);
    if (c.searchTextInput) c.searchTextInput->setEditListener(this);
    setCommand(c.directoryButton, "pbSD", "DIRECTORY");
    setCommand(c.searchButton, "pbSS", "SEARCH");
    setCommand(c.restoreButton, "resP", "RESTORE");
    if (c.managerView) c.managerView->attachDomain("Presets", true);
    ModulePresetList* list = presetList();
    if (c.searchTextInput)
        c.searchTextInput->setEnabled(!list || !list->getDatabase() || list->isDatabaseReadable());
    setUpIndicator();

    updateTagInspectorButton();
    updateLayout();
    updateJunkButton();
    updateDisplayPath();
    updateRestoreLabel();
}

void ZQ_View_PresetBrowser::setUpIndicator()
{
    ZQ_StateButton::Control* indicator = children.databaseIndicator;
    if (!indicator) return;
    indicator->progressSource = this;
    indicator->states.assign(2, {});
    if (indicator->currentState >= 2) indicator->currentState = 0;
    for (int32_t state = 0; state < 2; ++state)
    {
        const int32_t first = state == 0 ? colourScanOffBackground : colourScanOnBackground;
        indicator->states[size_t(state)].colours = {colourAt(first), colourAt(first + 1), colourAt(first + 2),
                                                    colourAt(first + 3)};
    }
    ModulePresetList* list = presetList();
    if (const std::shared_ptr<ZQ_Presets::Database>& database = list ? list->getDatabase() : nullptr)
        list->databaseStateChanged(database.get(), database->getImpl().getState(), 1);
}

void ZQ_View_PresetBrowser::updateLayout()
{
    const bool info = showsPresetInspector();
    const int32_t selectorWeight = columnCount + (info ? -2 : -1);
    setButtonOn(children.searchButton, searchMode);
    setButtonOn(children.directoryButton, directoryMode);
    showStack(children.tagFilterFrameStack, searchMode);
    showStack(children.managerFrameStack, directoryMode);

    columns.clear();
    // Too few columns for the selector leave it out as a column of weight 0 does.
    const Column wanted[] = {{1, children.managerStack},
                             {std::max(selectorWeight, 0), children.selectorStack},
                             {info ? 1 : 0, children.inspectorStack}};
    for (const Column& column : wanted)
        if (column.stack) columns.push_back(column);

    if (ZQ_View_PresetSelector* selector = children.selectorView;
        selector && selector->getColumns() != selectorWeight)
    {
        const int32_t orientation = selector->getOrientation();
        selector->setColumns(selectorWeight);
        if (selector->getScrollType() == ZQ_View_PresetSelector::scrollAuto &&
            selector->getOrientation() != orientation)
            selector->makeCurrentPresetVisible();
    }
    applyVisibility();
    layoutDirty = true;
    redraw();
}

void ZQ_View_PresetBrowser::applyVisibility()
{
    // Outer stacks first: showing one shows everything in it again.
    const bool shown = isVisible();
    const Children& c = children;
    for (ZQ_Layout::Stack* stack : {c.managerStack, c.selectorStack, c.inspectorStack, c.managerFrameStack,
                                    c.tagFilterFrameStack, c.displayRootStack})
        if (stack) showControl(stack, shown && stack->isActive());
    const bool info = showsPresetInspector();
    showControl(c.viewMenuButtonPS, shown && !info);
    showControl(c.viewMenuButtonPI, shown && info);
}

void ZQ_View_PresetBrowser::updateJunkButton()
{
    ModulePresetList* list = presetList();
    if (list && children.showJunkButton)
        setButtonOn(children.showJunkButton, !list->option(PresetBrowserOptions::ShowJunk));
}

void ZQ_View_PresetBrowser::updateTagInspectorButton()
{
    ModulePresetList* list = presetList();
    if (list && children.showTagInspectorButton)
        setButtonOn(children.showTagInspectorButton, list->isTagInspectorShown());
}

void ZQ_View_PresetBrowser::draw(ZQ_Context* context)
{
    const bool pending = childrenChanged;
    if (pending) connectChildren();
    if (layoutDirty || pending) placeColumns();
    if (ZQ_Graphic* background = graphicAt(graphicBackground)) background->drawSimple(*context, bounds, 1.0f);
    if (ZQ_Colour* fill = colourAt(colourBackground))
    {
        context->setPaintColour(fill);
        context->fillRect(bounds);
    }
    if (ZQ_Colour* border = colourAt(colourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect(bounds, 2.0f);
    }
}

void ZQ_View_PresetBrowser::placeColumns()
{
    layoutDirty = false;
    const float height = std::round((bounds.h - 2.0f * marginV) / heightStep) * heightStep;
    int32_t weights = 0;
    for (const Column& column : columns)
        weights += column.weight;
    if (weights <= 0) return;
    const float unit = (bounds.w - (float(weights - 1) * spacing + 2.0f * marginH)) / float(weights);
    float x = bounds.x + marginH;
    for (const Column& column : columns)
        showStack(column.stack, column.weight > 0);
    applyVisibility();
    for (const Column& column : columns)
    {
        if (column.weight <= 0) continue;
        column.stack->invalidateLayoutTree();
        const float width = std::floor(float(column.weight - 1) * spacing + float(column.weight) * unit);
        column.stack->setBounds({x, bounds.y + marginV, width, height});
        x += width + spacing;
    }
}

void ZQ_View_PresetBrowser::invalidateFirstColumn()
{
    if (!columns.empty()) columns.front().stack->invalidateLayoutTree();
}

void ZQ_View_PresetBrowser::showDirectory()
{
    directoryMode = true;
    searchMode = false;
    updateLayout();
    invalidateFirstColumn();
    showSearchText();
}

void ZQ_View_PresetBrowser::enterSearchMode()
{
    if (!currentSearch) runSearch({}, {}, {}, searchPath());
    searchMode = true;
    directoryMode = false;
    updateLayout();
    invalidateFirstColumn();
    showSearchText();
}

void ZQ_View_PresetBrowser::handleClick(Result& result, ZQ_View_Button& button, ZQ_Point point,
                                        int32_t modifiers)
{
    if (&button != children.viewMenuButtonPS && &button != children.viewMenuButtonPI) return;
    if (!presetList()) return;
    result.handled = true;
    result.returnValue = showViewMenu(point, modifiers);
}

bool ZQ_View_PresetBrowser::showViewMenu(ZQ_Point point, int32_t modifiers)
{
    ModulePresetList* list = presetList();
    if (!viewMan || !list) return false;
    ZQ_Menu::Menu menu(viewMan);
    ZQ_Menu::Action* info = menu.addSimpleAction(
        "Show Preset Info",
        [this]
        {
            if (ModulePresetList* shown = presetList())
                shown->option(PresetBrowserOptions::ShowPresetInspector).set(!showsPresetInspector());
            updateLayout();
        });
    info->setCheckable(true);
    info->setChecked(showsPresetInspector());
    const bool severalGroups =
        list->isDatabaseReadable() && list->getDatabase()->getImpl().getTagDescription().groups.size() >= 2;
    if (severalGroups)
    {
        ZQ_Menu::Action* tags = menu.addSimpleAction("Show Tags In Preset Info",
                                                     [this]
                                                     {
                                                         if (ModulePresetList* shown = presetList())
                                                             shown->toggleTagInspector();
                                                         updateLayout();
                                                     });
        tags->setCheckable(true);
        tags->setChecked(list->isTagInspectorShown());
        tags->setEnabled(showsPresetInspector());
    }
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_PresetBrowser::updateDisplayPath()
{
    ModulePresetList* list = presetList();
    if (!children.displayPathLabel || !list) return;
    const ZQ_Presets::BrowserPath& path = list->getDisplayRootPath();
    if (ZQ_Layout::Stack* stack = children.displayRootStack)
    {
        PresetFolder* root = list->getRootFolder();
        const bool atRoot =
            !path.empty() && root && (path == root->getPath() || root->findFolderByPath(path, false) == root);
        if (stack->isActive() == atRoot)
        {
            stack->setActive(!atRoot);
            applyVisibility();
            invalidateFirstColumn();
            redraw();
        }
    }
    children.displayPathLabel->setText(path.shownText().c_str());
}

bool ZQ_View_PresetBrowser::showPathMenu(ZQ_Point point, int32_t modifiers)
{
    ModulePresetList* list = presetList();
    if (!viewMan || !list) return false;
    // Every folder of the display root's path, the deepest first; an empty path names the root.
    const auto choose = [this](std::string path)
    {
        ModulePresetList* shown = presetList();
        PresetFolder* root = shown ? shown->getRootFolder() : nullptr;
        if (!root) return;
        shown->setDisplayRootFolder(
            path.empty() ? root : root->findFolderByPath(ZQ_Presets::BrowserPath(path), false));
    };
    ZQ_Menu::Menu menu(viewMan);
    const std::vector<std::string_view> elements = list->getDisplayRootPath().elements();
    for (size_t count = elements.size(); count > 0; --count)
    {
        std::string path;
        for (size_t i = 0; i < count; ++i)
            (path += '\\') += elements[i];
        menu.addActionCopy(std::string(elements[count - 1]), [choose, path] { choose(path); });
    }
    menu.addActionCopy("/", [choose] { choose({}); });
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

bool ZQ_View_PresetBrowser::mouseDown(ZQ_Point point, int32_t modifiers)
{
    ModulePresetList* list = presetList();
    const ZQ_View_Label* label = children.displayPathLabel;
    if (!list || !label || !label->getBounds().contains(point)) return false;
    if (modifiers & modifierSecondary) return showPathMenu(point, modifiers);
    PresetFolder* displayRoot = list->getDisplayRootFolder();
    if (displayRoot && displayRoot != list->getCurrentFolder()) list->setCurrentFolder(displayRoot, true);
    return false;
}

void ZQ_View_PresetBrowser::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    mouseDown(point, modifiers);
}
