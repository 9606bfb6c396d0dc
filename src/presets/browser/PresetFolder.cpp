#include "presets/browser/PresetFolder.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_NaturalCompare.h"
#include "presets/browser/PresetFileFolder.h"

#include <algorithm>

namespace
{
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The path type's append rule: a backslash between the two unless the left side is empty or already
// ends with a separator.
ZQ_Presets::BrowserPath appendElement(const ZQ_Presets::BrowserPath& left, const std::string& element)
{
    const std::string& text = left.getText();
    if (text.empty()) return ZQ_Presets::BrowserPath(element);
    if (isSeparator(text.back())) return ZQ_Presets::BrowserPath(text + element);
    return ZQ_Presets::BrowserPath(text + '\\' + element);
}
} // namespace

PresetFolder::PresetFolder(std::string name) : name(std::move(name)) {}

PresetFolder::~PresetFolder() = default;

ZQ_DragDrop::Feedback PresetFolder::getDropFeedback(ZQ_DragDrop::Session&)
{
    return {};
}

bool PresetFolder::acceptDrop(ZQ_DragDrop::Session&)
{
    return false;
}

int32_t PresetFolder::getDragOperations(int32_t)
{
    return ZQ_DragDrop::Copy | ZQ_DragDrop::MoveInto | ZQ_DragDrop::CopyInto;
}

std::string PresetFolder::getRemoveActionName()
{
    return {};
}

void PresetFolder::removeFromItems(const std::vector<PresetListItem*>&) {}

void PresetFolder::printTree()
{
    print();
    for (const std::unique_ptr<PresetFolder>& child : children)
        child->printTree();
}

void PresetFolder::print()
{
    ZQ_STD::logPrintf("%d - %s", level, name.c_str());
}

void PresetFolder::setExpanded(bool on)
{
    expanded = on;
}

bool PresetFolder::isVisible()
{
    for (PresetFolder* ancestor = parent; ancestor; ancestor = ancestor->parent)
    {
        if (ancestor->isRoot()) return true;
        if (!ancestor->expanded) return false;
    }
    return true;
}

const std::string& PresetFolder::getName()
{
    return name;
}

bool PresetFolder::isRoot()
{
    return false;
}

std::string PresetFolder::getDisplayName()
{
    return name;
}

std::string PresetFolder::getIconName(bool)
{
    return {};
}

bool PresetFolder::canRename()
{
    return false;
}

bool PresetFolder::canMove()
{
    return false;
}

bool PresetFolder::canDelete()
{
    return false;
}

bool PresetFolder::reservedFalse()
{
    return false;
}

bool PresetFolder::canCreateSubFolder()
{
    return false;
}

const char* PresetFolder::getDeleteActionName()
{
    return "Move to Recycle Bin";
}

const ZQ_Presets::BrowserPath& PresetFolder::getPath()
{
    return path;
}

std::vector<PresetFolder*> PresetFolder::getChildren()
{
    std::vector<PresetFolder*> result;
    result.reserve(children.size());
    for (const std::unique_ptr<PresetFolder>& child : children)
        result.push_back(child.get());
    return result;
}

void PresetFolder::setParent(PresetFolder* newParent)
{
    parent = newParent;
    for (PresetFolder* folder = this; folder; folder = folder->parent)
        if (folder->isRoot())
        {
            updatePath();
            return;
        }
}

PresetFolder* PresetFolder::nextFolder(bool ignoreExpanded)
{
    if (!children.empty() && (expanded || ignoreExpanded)) return children.front().get();
    for (PresetFolder* folder = this; folder->parent; folder = folder->parent)
    {
        const auto& siblings = folder->parent->children;
        auto at =
            std::find_if(siblings.begin(), siblings.end(),
                         [folder](const std::unique_ptr<PresetFolder>& s) { return s.get() == folder; });
        if (at != siblings.end() && ++at != siblings.end()) return at->get();
    }
    return nullptr;
}

PresetFolder* PresetFolder::previousFolder(bool ignoreExpanded)
{
    const auto& siblings = parent->children;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<PresetFolder>& s) { return s.get() == this; });
    if (at == siblings.begin()) return parent->isRoot() ? nullptr : parent;
    PresetFolder* folder = std::prev(at)->get();
    while (!folder->children.empty() && (folder->expanded || ignoreExpanded))
        folder = folder->children.back().get();
    return folder;
}

PresetFolder* PresetFolder::firstChild()
{
    return children.front().get();
}

PresetFolder* PresetFolder::lastChild()
{
    return children.back().get();
}

PresetFolder* PresetFolder::ancestorAtLevel(uint8_t wantedLevel)
{
    PresetFolder* folder = this;
    while (folder->level > int32_t(wantedLevel) && folder->parent)
        folder = folder->parent;
    return folder;
}

PresetFolder* PresetFolder::findFolderByName(const char* wanted, bool fileFoldersOnly)
{
    return findDescendant(
        [&](PresetFolder& folder)
        {
            return folder.getName() == wanted &&
                   (!fileFoldersOnly || dynamic_cast<PresetFileFolder*>(&folder) != nullptr);
        });
}

PresetFolder* PresetFolder::findFolderByPath(const ZQ_Presets::BrowserPath& wanted, bool fileFoldersOnly)
{
    return findDescendant(
        [&](PresetFolder& folder)
        {
            return folder.getPath() == wanted &&
                   (!fileFoldersOnly || dynamic_cast<PresetFileFolder*>(&folder) != nullptr);
        });
}

PresetFileFolder* PresetFolder::findFileFolderByFsPath(const Path& directory)
{
    return static_cast<PresetFileFolder*>(findDescendant(
        [&](PresetFolder& folder)
        {
            auto* fileFolder = dynamic_cast<PresetFileFolder*>(&folder);
            return fileFolder && fileFolder->getFsPath() == directory;
        }));
}

int32_t PresetFolder::countVisibleRows(bool all)
{
    int32_t rows = 0;
    for (const std::unique_ptr<PresetFolder>& child : children)
        rows += 1 + (all || child->expanded ? child->countVisibleRows(all) : 0);
    return rows;
}

int32_t PresetFolder::countPresets()
{
    return 0;
}

std::vector<PresetListItem> PresetFolder::getPresets()
{
    return {};
}

std::vector<PresetFolder::Path> PresetFolder::getPresetPaths()
{
    std::vector<Path> paths;
    for (const PresetListItem& item : getPresets())
        paths.push_back(item.getFilePath());
    return paths;
}

bool PresetFolder::hasPresets()
{
    return !getPresets().empty();
}

void PresetFolder::updatePath()
{
    setPath(buildPath());
    level = parent ? parent->level + 1 : 0;
    for (const std::unique_ptr<PresetFolder>& child : children)
        child->updatePath();
}

void PresetFolder::databaseReloaded() {}
void PresetFolder::favouritesChanged() {}
void PresetFolder::presetFieldChanged(int32_t) {}
void PresetFolder::displayRootChanged() {}
void PresetFolder::contentChanged() {}
void PresetFolder::metaDataChanged() {}
void PresetFolder::searchesChanged() {}
void PresetFolder::searchResultsChanged() {}

ModulePresetList* PresetFolder::getModulePresetList()
{
    return parent ? parent->getModulePresetList() : nullptr;
}

bool PresetFolder::hasContent()
{
    return std::any_of(children.begin(), children.end(),
                       [](const std::unique_ptr<PresetFolder>& child) { return child->hasContent(); });
}

void PresetFolder::rename(ZQ_IViewMan*, const std::string&) {}

const std::vector<std::string>& PresetFolder::getCommands()
{
    static const std::vector<std::string> none;
    return none;
}

void PresetFolder::performAction(const std::string&, const std::vector<std::string>&) {}

bool PresetFolder::canBeDisplayRoot()
{
    return false;
}

const std::string& PresetFolder::getTitle()
{
    return getName();
}

std::optional<int64_t> PresetFolder::getTagID()
{
    return std::nullopt;
}

void PresetFolder::refreshCount()
{
    needsRefresh = false;
}

bool PresetFolder::canDrag(int32_t)
{
    return dragEnabled;
}

std::optional<std::string> PresetFolder::getExtraActionName()
{
    return std::nullopt;
}

std::vector<std::string> PresetFolder::getValueList()
{
    return {};
}

ZQ_Presets::BrowserPath PresetFolder::buildPath()
{
    return appendElement(parent ? parent->buildPath() : ZQ_Presets::BrowserPath(), name);
}

const std::string& PresetFolder::getSummary()
{
    return getName();
}

void PresetFolder::setPath(const ZQ_Presets::BrowserPath& newPath)
{
    path = newPath;
}

PresetFolder* PresetFolder::addChild(std::unique_ptr<PresetFolder> child)
{
    PresetFolder* added = child.get();
    added->setParent(this);
    children.push_back(std::move(child));
    return added;
}

void PresetFolder::removeChild(PresetFolder* child)
{
    std::erase_if(children, [child](const std::unique_ptr<PresetFolder>& c) { return c.get() == child; });
}

PresetFolder* PresetFolder::findDescendant(const Predicate& predicate)
{
    for (const std::unique_ptr<PresetFolder>& child : children)
        if (predicate(*child)) return child.get();
    for (const std::unique_ptr<PresetFolder>& child : children)
        if (PresetFolder* found = child->findDescendant(predicate)) return found;
    return nullptr;
}

void PresetFolder::forEachPresetFolder(PresetFolder* start, const std::function<void(PresetFolder&)>& action)
{
    std::vector<PresetFolder*> stack{start};
    while (!stack.empty())
    {
        PresetFolder* folder = stack.back();
        stack.pop_back();
        action(*folder);
        for (const std::unique_ptr<PresetFolder>& child : folder->children)
            stack.push_back(child.get());
    }
}

void PresetFolder::sortChildrenByName()
{
    std::stable_sort(children.begin(), children.end(),
                     [](const std::unique_ptr<PresetFolder>& a, const std::unique_ptr<PresetFolder>& b)
                     { return ZQ_STD::naturalCompare(a->name, b->name) < 0; });
}
