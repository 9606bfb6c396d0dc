// The wavetable tree: which files and folders it keeps and in which order, its paths and look-ups, and
// the scan's guards against link loops and folders it cannot list.
#include "gui/presets/WaveTableTree.h"
#include "support/CapturedLog.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <locale>
#include <string>
#include <vector>

namespace
{
namespace fs = boost::filesystem;

class WavetableTreeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::locale::global(std::locale::classic());
        folder = fs::canonical(fs::temp_directory_path()) / fs::unique_path("zq-wavetable-tree-%%%%-%%%%");
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        boost::system::error_code error;
        fs::remove_all(folder, error);
    }
    void writeFile(const std::string& relative)
    {
        const fs::path file = folder / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file.native()) << "RIFF";
    }
    // The scanned tree, with its counters.
    WaveTableTree& scan()
    {
        root = std::make_unique<WaveTableTree>();
        root->scanFolder(folder, true, &folders, &files);
        return *root;
    }
    static std::vector<std::string> childNames(const WaveTableTree& node)
    {
        std::vector<std::string> names;
        for (const WaveTableTree* child = node.firstChildNode(); child; child = child->nextNode())
            names.push_back(child->getName());
        return names;
    }

    fs::path folder;
    std::unique_ptr<WaveTableTree> root;
    int32_t folders = -1;
    int32_t files = -1;
};

// Makes the folders of the chain one below the other through their handles, so that the deepest lie
// beyond the longest path the system opens; the last one holds "a.wav".
void makeDeepChain(const fs::path& top, const std::string& element, int depth)
{
    int at = ::open(top.c_str(), O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (int level = 0; level < depth; ++level)
    {
        ASSERT_EQ(::mkdirat(at, element.c_str(), 0755), 0);
        const int below = ::openat(at, element.c_str(), O_DIRECTORY);
        ::close(at);
        ASSERT_GE(below, 0);
        at = below;
    }
    ::close(::openat(at, "a.wav", O_CREAT | O_WRONLY, 0644));
    ::close(at);
}

// Removes what makeDeepChain made, through handles as well.
void removeAt(int parent, const char* name)
{
    const int at = ::openat(parent, name, O_DIRECTORY | O_NOFOLLOW);
    if (at < 0)
    {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* listing = ::fdopendir(at);
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(listing))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            entries.push_back(entry->d_name);
    for (const std::string& entry : entries)
        removeAt(::dirfd(listing), entry.c_str());
    ::closedir(listing);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}
} // namespace

TEST_F(WavetableTreeTest, KeepsTheFourExtensionsFilesFirstSortedByUpperCaseThenFoldersHoldingFiles)
{
    for (const char* file : {"C.WAV", "b.qtm", "A.wav", "x.Wav", "notes.txt", "D.QTM", "Sub/z.wav",
                             "OnlyOthers/x.Wav", "OnlyOthers/y.txt"})
        writeFile(file);
    fs::create_directories(folder / "Empty/Deeper");

    WaveTableTree& tree = scan();
    EXPECT_EQ(childNames(tree), (std::vector<std::string>{"A.wav", "b.qtm", "C.WAV", "D.QTM", "Sub"}));
    EXPECT_STREQ(tree.getName(), "Wavetables");
    EXPECT_EQ(tree.getNodeName(), folder.string());
    EXPECT_TRUE(tree.isFolder());
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 5) << "the subfolder's file counts too";
}

TEST_F(WavetableTreeTest, NamesCompareUpperCasedAndDecomposedInTheCLocale)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool before;
    };
    const Case cases[] = {
        {"a.wav", "B.wav", true},
        {"B.wav", "a.wav", false},
        {"a.wav", "A.wav", false}, // the same once upper-cased
        {"A.wav", "a.wav", false},
        {"\xC3\x89t\xC3\xA9.wav", "F.wav", true}, // "Été": an E with a mark once decomposed
        {"F.wav", "\xC3\x89t\xC3\xA9.wav", false},
        {"\xC3\xA9.wav", "F.wav", false}, // "é" stays lower case byte by byte: e sorts after F
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaveTableTree::lessByName(WaveTableTree(c.a, false), WaveTableTree(c.b, false)), c.before)
            << c.a << " < " << c.b;
}

TEST_F(WavetableTreeTest, AChainOfSingleFoldersIsKeptAndSkippedToItsEnd)
{
    writeFile("Factory/Basic/Saw.wav");
    writeFile("Factory/Basic/Sine.wav");

    WaveTableTree& tree = scan();
    ASSERT_EQ(childNames(tree), std::vector<std::string>{"Factory"});
    WaveTableTree* factory = tree.firstChildNode();
    ASSERT_EQ(childNames(*factory), std::vector<std::string>{"Basic"});
    WaveTableTree* basic = factory->firstChildNode();
    EXPECT_EQ(WaveTableTree::skipSingleChildChain(factory), basic);
    EXPECT_EQ(WaveTableTree::skipSingleChildChain(basic), basic) << "two children: it stops";
    EXPECT_EQ(WaveTableTree::skipSingleChildChain(basic->firstChildNode()), basic->firstChildNode());
}

TEST_F(WavetableTreeTest, PathsAndTheLookUpAreExactAndCaseSensitive)
{
    writeFile("Factory/Basic/Saw.wav");
    writeFile("Factory/Other.wav");
    WaveTableTree& tree = scan();
    WaveTableTree* saw = WaveTableTree::findByPath(&tree, folder / "Factory/Basic/Saw.wav");
    ASSERT_NE(saw, nullptr);
    EXPECT_STREQ(saw->getName(), "Saw.wav");
    EXPECT_EQ(WaveTableTree::getFullPath(*saw), folder / "Factory/Basic/Saw.wav");
    EXPECT_EQ(WaveTableTree::getRelativePath(*saw), fs::path("Factory/Basic/Saw.wav"));
    EXPECT_EQ(WaveTableTree::getRelativePath(tree), fs::path());
    EXPECT_EQ(WaveTableTree::findByPath(&tree, folder), &tree);
    EXPECT_EQ(WaveTableTree::findByPath(&tree, folder / "factory/basic/saw.wav"), nullptr);
    EXPECT_EQ(WaveTableTree::findByPath(&tree, folder / "Factory/Basic/Saw.WAV"), nullptr);
    EXPECT_EQ(WaveTableTree::findByPath(&tree, "Factory/Basic/Saw.wav"), nullptr) << "full paths only";
}

TEST_F(WavetableTreeTest, LinksBackToAFolderTheScanIsInsideAreNotFollowed)
{
    writeFile("Loop/a.wav");
    fs::create_directory_symlink("..", folder / "Loop/up");
    fs::create_directory_symlink(".", folder / "Loop/self");
    writeFile("Other/b.wav");
    fs::create_directory_symlink("../Loop", folder / "Other/sideways");

    WaveTableTree& tree = scan();
    EXPECT_EQ(childNames(tree), (std::vector<std::string>{"Loop", "Other"}));
    EXPECT_EQ(childNames(*tree.firstChildNode()), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(childNames(*tree.firstChildNode()->nextNode()), (std::vector<std::string>{"b.wav", "sideways"}))
        << "a link to a folder elsewhere is a folder like any other";
    EXPECT_EQ(files, 3);
}

TEST_F(WavetableTreeTest, AFolderThatCannotBeListedIsSkippedWithOneLogLine)
{
    writeFile("Shallow/a.wav");
    // Names of 250 bytes, 17 deep: the deepest folders lie beyond the 4096 bytes a path may have.
    makeDeepChain(folder, std::string(250, 'd'), 17);

    startLogCapture();
    WaveTableTree& tree = scan();
    const std::string log = capturedLog();
    const int at = ::open(folder.c_str(), O_DIRECTORY);
    removeAt(at, std::string(250, 'd').c_str());
    ::close(at);

    EXPECT_EQ(childNames(tree), std::vector<std::string>{"Shallow"});
    size_t skipped = 0;
    for (size_t found = log.find("skipped"); found != std::string::npos;
         found = log.find("skipped", found + 1))
        ++skipped;
    EXPECT_EQ(skipped, 1u) << log;
}
