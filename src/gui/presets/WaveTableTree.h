#pragma once
// The tree of the wavetable files below the product's "Wavetables" folder: wave files (".wav", ".WAV")
// and wavetable scripts (".qtm", ".QTM"), each folder's files first, then its subfolders, both sorted by
// name. Folders without such a file, directly or below, are left out. One tree serves every wavetable
// selector of the process; it is built on the GUI thread and lives until the next rebuild.
#include "foundation/ZQ_Tree.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQ_ViewMan;

class WaveTableTree : public ZQ_Tree
{
  public:
    using Path = boost::filesystem::path;

    // Beyond these counts the selector lists folders and files in two menus instead of one nested one.
    static constexpr int32_t largeFolderCount = 120;
    static constexpr int32_t largeFileCount = 8000;

    WaveTableTree() = default;
    WaveTableTree(std::string name, bool isFolder) : name(std::move(name)), folder(isFolder) {}

    // "Wavetables" for the root, else the file or folder name.
    const char* getName() const override;
    const std::string& getNodeName() const { return name; }
    bool isFolder() const { return folder; }
    WaveTableTree* parentNode() const { return static_cast<WaveTableTree*>(getParent()); }
    WaveTableTree* firstChildNode() const { return static_cast<WaveTableTree*>(getFirstChild()); }
    WaveTableTree* nextNode() const { return static_cast<WaveTableTree*>(getNext()); }

    // Fills the node from the folder and everything below it; the counters (when given) grow by the
    // folders and files kept. The root's are set to 0 first.
    void scanFolder(const Path& folderPath, bool isRoot, int32_t* folderCount, int32_t* fileCount);

    // Sibling order: upper-cased byte by byte and decomposed (form D), then collated by the global locale.
    static bool lessByName(const WaveTableTree& a, const WaveTableTree& b);
    static Path getFullPath(const WaveTableTree& node);
    // Below the scanned folder; empty for the root.
    static Path getRelativePath(const WaveTableTree& node);
    // Pre-order from start (its children, then its following siblings): the first node whose full path
    // equals the path element by element, case-sensitively.
    static WaveTableTree* findByPath(WaveTableTree* start, const Path& path);
    // Down through only children to the first node with none or several.
    static WaveTableTree* skipSingleChildChain(WaveTableTree* node);
    // Whether the name ends in one of the four extensions (exact bytes).
    static bool isWavetableFileName(const std::string& fileName);

    // The process's tree (null before the first build) and whether a build ever kept a large tree.
    static WaveTableTree* sharedRoot();
    static void setSharedRoot(std::unique_ptr<WaveTableTree> root);
    // Counts the trees set: menu entries hold nodes of the tree that was current when they were made.
    static uint32_t getGeneration();
    static bool isLargeTree();
    static void markLargeTree();
    // The state of a fresh process: no tree, not large. For the tests, which share one process.
    static void resetShared();

  private:
    struct Scan;
    void scanInto(Scan& scan, const Path& folderPath, bool isRoot);
    // Appends the run as children, in its order.
    void appendChildren(std::vector<std::unique_ptr<WaveTableTree>>& run);

    std::string name;
    bool folder = false;
};

// The tree's menus, through the view manager's flat menu. Every item has command 5, the node's name as
// its text and the node as its data; it is checkable, and checked where said.
// The node (and with followSiblings its following siblings): folders with children as submenus of
// parent, filled the same way; anything else as an item, checked when it is current.
void addWavetableMenu(WaveTableTree* first, int32_t parent, ZQ_ViewMan& viewMan, const WaveTableTree* current,
                      bool followSiblings);
// Every folder with children below and after first, in pre-order, as one flat list; checked: the
// current node's parent.
void addWavetableFolderList(WaveTableTree* first, ZQ_ViewMan& viewMan, const WaveTableTree* current);
// The files among first and its following siblings; checked: the current node.
void addWavetableFileList(WaveTableTree* first, ZQ_ViewMan& viewMan, const WaveTableTree* current);
