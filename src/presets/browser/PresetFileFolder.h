#pragma once
// A folder bound to one directory: dragging it out and dropping into it, the rules that keep the top of
// the tree in place, and new subfolders. Where its presets come from is its subclasses' business.
#include "presets/browser/PresetFolder.h"

#include <boost/system/error_code.hpp>

#include <functional>
#include <vector>

class PresetFileFolder : public PresetFolder
{
  public:
    // A trailing separator of the directory is dropped.
    PresetFileFolder(std::string name, const Path& directory);

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    // Unpacks dropped zip archives, registers promised files, or copies, moves or registers dropped
    // folders and presets by the chosen operation; the tree is rebuilt after archives and folders.
    // The folder may be destroyed by then: nothing of it is used afterwards.
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    // The same; `copied` gets where each copied preset or folder went, in drop order, once copied: inside
    // the call, or when the user answered the question about the names taken.
    using Copied = std::function<void(const std::vector<Path>&)>;
    bool acceptDrop(ZQ_DragDrop::Session& drop, Copied copied);
    // Modes 0 and 1 drag the directory itself, mode 2 a zip archive promised on demand.
    void describeDragItems(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                           int32_t mode) override;
    // The directory packed into a zip archive at the target path.
    void exportTo(const ZQ_Clipboard::Item& item, const Path& targetPath) override;
    int32_t getDragOperations(int32_t mode) override;
    std::string getIconName(bool showIcons) override;
    // The scan roots (level 1) keep their names and places; "MIDI Programs" keeps its name.
    bool canRename() override;
    bool canMove() override;
    bool canDelete() override;
    // New folders are never deeper than level 6.
    bool canCreateSubFolder() override;
    bool hasContent() override { return true; }
    // Through the owner list's renameFolder.
    void rename(ZQ_IViewMan* viewMan, const std::string& newName) override;
    // "Move to Recycle Bin" deletes the folder through the owner list; other actions do nothing.
    void performAction(const std::string& action, const std::vector<std::string>& values) override;
    bool canBeDisplayRoot() override { return true; }

    // A child for the directory below this one, attached and sorted in; the directory is not created.
    virtual PresetFolder* addSubFolder(const std::string& childName);
    virtual void scanSubFolders() = 0;
    // Creates the directory with its missing parents; failures throw.
    virtual void createDirectory();
    virtual std::unique_ptr<PresetFolder> makeChildFolder(const std::string& childName,
                                                          const Path& directory) = 0;

    const Path& getFsPath() const { return fsPath; }
    static constexpr int32_t deepestLevel = 6;

  protected:
    bool directoryExists() const;
    // Children (makeChildFolder) for the directories in this folder's directory, sorted by name; false
    // when the listing failed, keeping the children made so far.
    bool makeChildrenFromDirectory(boost::system::error_code& error);
    // Whether the directory is this folder's own or one above it: a link there would make the tree endless.
    bool isOwnDirectoryOrAncestor(const Path& directory) const;

    Path fsPath;

  private:
    // What a drop proposes before the operation is chosen.
    struct Proposal
    {
        int32_t count = 0;
        uint32_t operations = 0;
        bool sameVolume = true;
        bool duplicate = false;
    };
    Proposal proposeFolders(const ZQ_Clipboard::Item& folders) const;
    // Presets, and for plug-in presets this product's presets in host formats, override what came before.
    void proposePresets(const ZQ_DragDrop::SessionCore& core, int32_t presetType, Proposal& proposal) const;
    // The dropped paths by the chosen operation.
    bool transferPaths(ModulePresetList& list, const std::vector<Path>& paths, int32_t operation,
                       Copied copied);
    // The files a promised item produces here, registered with their origins.
    void importPromisedFiles(const ZQ_Clipboard::Item& item, ModulePresetList& list);
};
