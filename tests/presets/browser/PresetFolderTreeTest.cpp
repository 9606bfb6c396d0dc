#include "presets/browser/PresetFolderWithCountInName.h"
#include "presets/browser/PresetRootFolder.h"
#include "presets/browser/PresetVirtualFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A database-backed counting folder: its count is whatever the test sets, and a content change makes
// it stale.
class CountingFolder : public PresetFolderWithCountInName
{
  public:
    using PresetFolderWithCountInName::PresetFolderWithCountInName;
    int32_t countPresets() override { return presets; }
    void contentChanged() override { markCountStale(); }
    int32_t presets = 0;
};

PresetFolder* add(PresetFolder* parent, const std::string& name)
{
    return parent->addChild(std::make_unique<PresetVirtualFolder>(name));
}

// The tree (\\ is the root):
//   Local (expanded)
//     Factory (collapsed)
//       A, B, C
//     User
//   Bank
class FolderTreeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        local = add(root.get(), "Local");
        factory = add(local, "Factory");
        for (const char* name : {"A", "B", "C"})
            leaves.push_back(add(factory, name));
        user = add(local, "User");
        bank = add(root.get(), "Bank");
        local->setExpanded(true);
    }

    std::unique_ptr<PresetRootFolder> root = makeRootFolder(nullptr);
    PresetFolder* local = nullptr;
    PresetFolder* factory = nullptr;
    PresetFolder* user = nullptr;
    PresetFolder* bank = nullptr;
    std::vector<PresetFolder*> leaves;
};
} // namespace

TEST(PresetFolderCount, NameShowsAStarUntilRefreshedThenTheCount)
{
    CountingFolder drums("Drums");
    EXPECT_EQ(drums.getDisplayName(), "Drums (*)");
    EXPECT_FALSE(drums.hasContent()) << "a count never refreshed is 0";
    drums.presets = 12;
    drums.refreshCount();
    EXPECT_FALSE(drums.needsRefresh);
    EXPECT_EQ(drums.getDisplayName(), "Drums (12)");
    EXPECT_TRUE(drums.hasContent());
    drums.contentChanged();
    EXPECT_EQ(drums.getDisplayName(), "Drums (*)");
    drums.presets = -2;
    drums.refreshCount();
    EXPECT_EQ(drums.getDisplayName(), "Drums (-2)");
}

TEST_F(FolderTreeTest, PathsAndLevelsFollowTheTree)
{
    struct Case
    {
        PresetFolder* folder;
        std::string path;
        int32_t level;
    } cases[] = {
        {root.get(), "\\", 0},
        {local, "\\Local", 1},
        {factory, "\\Local\\Factory", 2},
        {leaves[1], "\\Local\\Factory\\B", 3},
        {bank, "\\Bank", 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.folder->getPath().getText(), c.path) << c.path;
        EXPECT_EQ(c.folder->getLevel(), c.level) << c.path;
    }
}

TEST_F(FolderTreeTest, AFolderUnderADetachedParentKeepsItsPathUntilTheSubtreeIsAttached)
{
    auto detached = std::make_unique<PresetVirtualFolder>("Loose");
    PresetFolder* child = add(detached.get(), "Child");
    EXPECT_TRUE(child->getPath().empty());
    EXPECT_EQ(child->getLevel(), 0);
    PresetFolder* attached = user->addChild(std::move(detached));
    EXPECT_EQ(attached->getPath().getText(), "\\Local\\User\\Loose");
    EXPECT_EQ(child->getPath().getText(), "\\Local\\User\\Loose\\Child");
    EXPECT_EQ(child->getLevel(), 4);
}

TEST_F(FolderTreeTest, NextAndPreviousWalkTheDisplayOrder)
{
    struct Case
    {
        const char* what;
        PresetFolder* got;
        PresetFolder* expected;
    } cases[] = {
        {"next of a collapsed folder skips its children", factory->nextFolder(false), user},
        {"ignoring expansion enters them", factory->nextFolder(true), leaves[0]},
        {"last child goes up to the parent's sibling", leaves[2]->nextFolder(true), user},
        {"the last folder of the tree", bank->nextFolder(true), nullptr},
        {"first child of a level-1 folder", factory->previousFolder(false), local},
        {"first child of the root", local->previousFolder(false), nullptr},
        {"previous of a sibling after a collapsed folder", user->previousFolder(false), factory},
        {"ignoring expansion descends to its last child", user->previousFolder(true), leaves[2]},
        {"previous of the root's second child, deepest expanded", bank->previousFolder(false), user},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(FolderTreeTest, VisibleRowsCountCollapsedChildrenOnlyWithAll)
{
    PresetFolder lone("Lone");
    PresetFolder* only = add(&lone, "Only");
    for (const char* name : {"1", "2", "3"})
        add(only, name);
    EXPECT_EQ(lone.countVisibleRows(false), 1);
    EXPECT_EQ(lone.countVisibleRows(true), 4);
    EXPECT_EQ(root->countVisibleRows(false), 4); // Local, Factory, User, Bank
}

TEST_F(FolderTreeTest, VisibilityStopsAtTheRootAndAtAnyCollapsedAncestor)
{
    root->setExpanded(false);
    EXPECT_TRUE(local->isVisible()) << "the root's own flag does not matter";
    EXPECT_TRUE(factory->isVisible());
    EXPECT_FALSE(leaves[0]->isVisible());
    factory->setExpanded(true);
    EXPECT_TRUE(leaves[0]->isVisible());
    local->setExpanded(false);
    EXPECT_FALSE(leaves[0]->isVisible());
}

TEST_F(FolderTreeTest, SearchesPreferDirectChildrenAndMatchPathsByElement)
{
    PresetFolder* deepA = add(bank, "A");
    PresetFolder* directA = add(root.get(), "A");
    EXPECT_EQ(root->findFolderByName("A", false), directA);
    EXPECT_EQ(bank->findFolderByName("A", false), deepA);
    EXPECT_EQ(root->findFolderByName("A", true), nullptr) << "no file folders in this tree";
    EXPECT_EQ(root->findFolderByName("a", false), nullptr) << "names compare exactly";
    EXPECT_EQ(root->findFolderByPath(ZQ_Presets::BrowserPath("/Local/Factory/B"), false), leaves[1]);
    EXPECT_EQ(root->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Factory\\B"), false), leaves[1]);
    EXPECT_EQ(root->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Nowhere"), false), nullptr);
    EXPECT_EQ(root->findFolderByPath(root->getPath(), false), nullptr) << "the folder itself is never tested";
}

TEST_F(FolderTreeTest, AncestorAtLevelStopsAtTheLevelOrAtTheFolderItself)
{
    EXPECT_EQ(leaves[0]->ancestorAtLevel(0), root.get());
    EXPECT_EQ(leaves[0]->ancestorAtLevel(1), local);
    EXPECT_EQ(factory->ancestorAtLevel(5), factory);
    EXPECT_EQ(factory->ancestorAtLevel(2), factory);
}

TEST_F(FolderTreeTest, VisitingTakesTheLastChildsSubtreeFirst)
{
    std::vector<std::string> visited;
    PresetFolder::forEachPresetFolder(local,
                                      [&](PresetFolder& folder) { visited.push_back(folder.getName()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"Local", "User", "Factory", "C", "B", "A"}));
}

TEST_F(FolderTreeTest, RemovingAChildKeepsTheOthersInOrder)
{
    factory->removeChild(leaves[1]);
    std::vector<std::string> names;
    for (PresetFolder* child : factory->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(leaves[0]->nextFolder(true), leaves[2]);
}

TEST_F(FolderTreeTest, OnlyTheRootAnswersAsRootAndDisplayRoot)
{
    EXPECT_TRUE(root->isRoot());
    EXPECT_TRUE(root->canBeDisplayRoot());
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(local->isRoot());
    EXPECT_FALSE(local->canBeDisplayRoot());
    EXPECT_EQ(local->getDragOperations(0), 52);
    EXPECT_STREQ(local->getDeleteActionName(), "Move to Recycle Bin");
    EXPECT_TRUE(local->canDrag(0));
    local->dragEnabled = false;
    EXPECT_FALSE(local->canDrag(0));
}
