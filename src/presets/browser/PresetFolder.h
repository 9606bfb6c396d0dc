#pragma once
// A node of a preset list's folder tree. Every folder has a name, a level (the root is 0), an expanded
// flag and owned children in display order; its browser path is its parent's extended by its name.
// The virtual operations keep a fixed order: the subclasses and the views rely on it.
#include "formats/common/ZQ_Clipboard.h"
#include "presets/database/PresetListItem.h"
#include "presets/database/ZQ_BrowserPath.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class PresetFileFolder;
class ZQ_IViewMan;
namespace ZQ_DragDrop
{
struct Feedback;
class Session;
class SessionCore;
} // namespace ZQ_DragDrop

class PresetFolder
{
  public:
    using Path = boost::filesystem::path;
    using Predicate = std::function<bool(PresetFolder&)>;

    explicit PresetFolder(std::string name);
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    virtual ~PresetFolder();
    // What a drop here would do; the default: nothing can be dropped.
    virtual ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop);
    virtual bool acceptDrop(ZQ_DragDrop::Session& drop);
    // mode: 0 plain, 1 modifier bit 1, 2 bits 1 and 8 (as a zip archive).
    virtual void describeDragItems(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                                   int32_t mode);
    // The folder or archive produced in the target directory. When an entry of its name is there
    // already, the user is asked what to do and nothing is produced now: it is produced once answered,
    // and handed to `later`.
    virtual std::vector<Path> getPromisedPaths(const ZQ_Clipboard::Item& item, const Path& targetDirectory,
                                               const ZQ_Clipboard::ProducedLater& later);
    virtual void exportTo(const ZQ_Clipboard::Item& item, const Path& targetDirectory);
    // The drop-operation bits a drag started here offers.
    virtual int32_t getDragOperations(int32_t mode);
    virtual std::string getRemoveActionName();
    virtual void removeFromItems(const std::vector<PresetListItem*>& items);
    virtual void printTree();
    virtual void print();
    virtual void setExpanded(bool on);
    // No collapsed folder between this one and the root.
    virtual bool isVisible();
    virtual const std::string& getName();
    virtual bool isRoot();
    virtual std::string getDisplayName();
    // The name of the folder's icon graphic, which the views look up; empty for none.
    virtual std::string getIconName(bool showIcons);
    virtual bool canRename();
    virtual bool canMove();
    virtual bool canDelete();
    virtual bool reservedFalse();
    virtual bool canCreateSubFolder();
    virtual const char* getDeleteActionName();
    virtual const ZQ_Presets::BrowserPath& getPath();
    virtual std::vector<PresetFolder*> getChildren();
    // Under a root this also sets the path and level of the folder and everything below it.
    virtual void setParent(PresetFolder* newParent);
    // The folder after this one in display order; ignoreExpanded enters collapsed folders too.
    virtual PresetFolder* nextFolder(bool ignoreExpanded);
    virtual PresetFolder* previousFolder(bool ignoreExpanded);
    virtual PresetFolder* firstChild();
    virtual PresetFolder* lastChild();
    virtual PresetFolder* ancestorAtLevel(uint8_t wantedLevel);
    virtual PresetFolder* findFolderByName(const char* wanted, bool fileFoldersOnly);
    virtual PresetFolder* findFolderByPath(const ZQ_Presets::BrowserPath& wanted, bool fileFoldersOnly);
    virtual PresetFileFolder* findFileFolderByFsPath(const Path& directory);
    // The rows below this folder; the folder's own row is not counted.
    virtual int32_t countVisibleRows(bool all);
    virtual int32_t countPresets();
    virtual std::vector<PresetListItem> getPresets();
    virtual std::vector<Path> getPresetPaths();
    virtual bool hasPresets();
    virtual void updatePath();
    virtual void databaseReloaded();
    virtual void favouritesChanged();
    virtual void presetFieldChanged(int32_t fieldKind);
    virtual void displayRootChanged();
    virtual void contentChanged();
    virtual void metaDataChanged();
    virtual void searchesChanged();
    virtual void searchResultsChanged();
    // Asked up the parent chain: the folder must hang under a root.
    virtual ModulePresetList* getModulePresetList();
    virtual bool hasContent();
    virtual void rename(ZQ_IViewMan* viewMan, const std::string& newName);
    virtual const std::vector<std::string>& getCommands();
    virtual void performAction(const std::string& action, const std::vector<std::string>& values);
    virtual bool canBeDisplayRoot();
    virtual const std::string& getTitle();
    virtual std::optional<int64_t> getTagID();
    virtual void refreshCount();
    virtual bool canDrag(int32_t modifiers);
    virtual std::optional<std::string> getExtraActionName();
    virtual std::vector<std::string> getValueList();
    virtual ZQ_Presets::BrowserPath buildPath();
    virtual const std::string& getSummary();
    virtual void setPath(const ZQ_Presets::BrowserPath& newPath);

    // Takes a detached folder over and appends it; returns it.
    PresetFolder* addChild(std::unique_ptr<PresetFolder> child);
    // Destroys the child (one of this folder's) with its subtree; the others keep their order.
    void removeChild(PresetFolder* child);
    // Direct children first, then each child's subtree in order; never this folder itself.
    PresetFolder* findDescendant(const Predicate& predicate);
    // The start folder first; of each folder's children the last one's subtree comes first.
    static void forEachPresetFolder(PresetFolder* start, const std::function<void(PresetFolder&)>& action);

    int32_t getLevel() const { return level; }
    bool isExpanded() const { return expanded; }
    PresetFolder* getParent() const { return parent; }
    size_t getChildCount() const { return children.size(); }

    // Set by a view that drew the folder's row; the owner refreshes only counts that were asked for.
    bool countRequested = false;
    // The preset count is out of date.
    bool needsRefresh = true;
    // False for folders that must stay in place (the scan roots' top folders).
    bool dragEnabled = true;

  protected:
    void askAboutExisting(const ZQ_Clipboard::Item& item, const Path& targetDirectory,
                          const std::string& name, const ZQ_Clipboard::ProducedLater& later);
    // answer: the user's "Replace" or "Keep Both", none when nothing was in the way (an archive gets a
    // numbered name then).
    std::vector<Path> producePromised(const ZQ_Clipboard::Item& item, const Path& targetDirectory,
                                      const std::string& name, const std::optional<std::string>& answer);
    // Sorts the children by name in natural order.
    void sortChildrenByName();
    void clearChildren() { children.clear(); }

    std::string name;
    int32_t level = 0;
    bool expanded = false;
    PresetFolder* parent = nullptr;
    std::vector<std::unique_ptr<PresetFolder>> children;
    ZQ_Presets::BrowserPath path;
};
