#include "gui/presets/WaveTableTree.h"

#include "foundation/ZQ_Log.h"

#include <boost/filesystem/operations.hpp>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <utility>

namespace fs = boost::filesystem;

namespace
{
std::unique_ptr<WaveTableTree>& sharedTree()
{
    static std::unique_ptr<WaveTableTree> root;
    return root;
}

uint32_t& treeGeneration()
{
    static uint32_t generation = 0;
    return generation;
}

bool& largeTreeSeen()
{
    static bool seen = false;
    return seen;
}

// The name as lessByName compares it: upper-cased byte by byte, then in form D (as it is when it is
// no valid UTF-8).
std::string sortKey(const std::string& name)
{
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    std::string upper = name;
    for (char& c : upper)
        c = ctype.toupper(c);
    utf8proc_uint8_t* decomposed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(upper.data()), utf8proc_ssize_t(upper.size()),
                     &decomposed, utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(decomposed, &std::free);
    if (length < 0) return upper;
    return std::string(reinterpret_cast<const char*>(decomposed), size_t(length));
}

bool keyBefore(const std::string& a, const std::string& b)
{
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
}

void sortRun(std::vector<std::unique_ptr<WaveTableTree>>& run)
{
    std::vector<std::pair<std::string, std::unique_ptr<WaveTableTree>>> keyed;
    keyed.reserve(run.size());
    for (auto& node : run)
        keyed.emplace_back(sortKey(node->getNodeName()), std::move(node));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return keyBefore(a.first, b.first); });
    for (size_t i = 0; i < run.size(); ++i)
        run[i] = std::move(keyed[i].second);
}

bool samePath(const fs::path& a, const fs::path& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const fs::path& x, const fs::path& y) { return x.native() == y.native(); });
}

// The folder as the file system resolves it, to know a link to a folder the scan is inside.
fs::path resolved(const fs::path& folder)
{
    boost::system::error_code error;
    fs::path real = fs::canonical(folder, error);
    return error ? folder : real;
}
} // namespace

// The counters and the folders the scan is inside, outermost first.
struct WaveTableTree::Scan
{
    int32_t* folderCount;
    int32_t* fileCount;
    std::vector<fs::path> inside;
};

const char* WaveTableTree::getName() const
{
    return getParent() ? name.c_str() : "Wavetables";
}

void WaveTableTree::scanFolder(const Path& folderPath, bool isRoot, int32_t* folderCount, int32_t* fileCount)
{
    if (isRoot)
    {
        if (folderCount) *folderCount = 0;
        if (fileCount) *fileCount = 0;
    }
    Scan scan{folderCount, fileCount, {}};
    for (const WaveTableTree* above = parentNode(); above; above = above->parentNode())
        scan.inside.insert(scan.inside.begin(), resolved(getFullPath(*above)));
    scanInto(scan, folderPath, isRoot);
}

void WaveTableTree::scanInto(Scan& scan, const Path& folderPath, bool isRoot)
{
    if (isRoot)
        name = folderPath.string();
    else
    {
        name = folderPath.filename().string();
        ZQ_STD::logPrintf("%s <- %s", name.c_str(), folderPath.string().c_str());
    }
    folder = true;

    boost::system::error_code error;
    fs::directory_iterator entry(folderPath, error);
    if (error)
    {
        ZQ_STD::logPrintf("Wavetables: folder '%s' skipped, it cannot be listed: %s",
                          folderPath.string().c_str(), error.message().c_str());
        return;
    }
    scan.inside.push_back(resolved(folderPath));
    std::vector<std::unique_ptr<WaveTableTree>> files, folders;
    for (; entry != fs::directory_iterator(); entry.increment(error))
    {
        if (error) break;
        const fs::path path = entry->path();
        boost::system::error_code statusError;
        const fs::file_status status = fs::status(path, statusError);
        if (statusError)
        {
            ZQ_STD::logPrintf("Wavetables: '%s' skipped, it cannot be read: %s", path.string().c_str(),
                              statusError.message().c_str());
            continue;
        }
        if (fs::is_directory(status))
        {
            // A link back to a folder the scan is inside would repeat it without end.
            const fs::path real = resolved(path);
            if (std::find(scan.inside.begin(), scan.inside.end(), real) != scan.inside.end()) continue;
            auto child = std::make_unique<WaveTableTree>();
            child->scanInto(scan, path, false);
            if (child->getFirstChild()) folders.push_back(std::move(child));
        }
        else if (fs::is_regular_file(status) && isWavetableFileName(path.filename().string()))
            files.push_back(std::make_unique<WaveTableTree>(path.filename().string(), false));
    }
    if (error)
        ZQ_STD::logPrintf("Wavetables: listing folder '%s' stopped: %s", folderPath.string().c_str(),
                          error.message().c_str());
    scan.inside.pop_back();

    sortRun(files);
    sortRun(folders);
    if (scan.folderCount) *scan.folderCount += int32_t(folders.size());
    if (scan.fileCount) *scan.fileCount += int32_t(files.size());
    appendChildren(files);
    appendChildren(folders);
}

void WaveTableTree::appendChildren(std::vector<std::unique_ptr<WaveTableTree>>& run)
{
    ZQ_Tree* last = getFirstChild();
    while (last && last->getNext())
        last = last->getNext();
    for (auto& node : run)
    {
        ZQ_Tree* made = node.release();
        if (last)
            last->addSibling(made);
        else
            add(made);
        last = made;
    }
}

bool WaveTableTree::lessByName(const WaveTableTree& a, const WaveTableTree& b)
{
    return keyBefore(sortKey(a.name), sortKey(b.name));
}

WaveTableTree::Path WaveTableTree::getFullPath(const WaveTableTree& node)
{
    const WaveTableTree* parent = node.parentNode();
    return parent ? getFullPath(*parent) / node.name : Path(node.name);
}

WaveTableTree::Path WaveTableTree::getRelativePath(const WaveTableTree& node)
{
    const WaveTableTree* parent = node.parentNode();
    if (!parent) return {};
    if (!parent->parentNode()) return Path(node.name);
    return getRelativePath(*parent) / node.name;
}

WaveTableTree* WaveTableTree::findByPath(WaveTableTree* start, const Path& path)
{
    for (WaveTableTree* node = start; node; node = node->nextNode())
    {
        if (samePath(getFullPath(*node), path)) return node;
        if (WaveTableTree* below = findByPath(node->firstChildNode(), path)) return below;
    }
    return nullptr;
}

WaveTableTree* WaveTableTree::skipSingleChildChain(WaveTableTree* node)
{
    while (node && node->getNumChildren() == 1)
        node = node->firstChildNode();
    return node;
}

bool WaveTableTree::isWavetableFileName(const std::string& fileName)
{
    const std::string extension = fs::path(fileName).extension().string();
    return extension == ".wav" || extension == ".WAV" || extension == ".qtm" || extension == ".QTM";
}

WaveTableTree* WaveTableTree::sharedRoot()
{
    return sharedTree().get();
}

void WaveTableTree::setSharedRoot(std::unique_ptr<WaveTableTree> root)
{
    sharedTree() = std::move(root);
    ++treeGeneration();
}

uint32_t WaveTableTree::getGeneration()
{
    return treeGeneration();
}

bool WaveTableTree::isLargeTree()
{
    return largeTreeSeen();
}

void WaveTableTree::markLargeTree()
{
    largeTreeSeen() = true;
}

void WaveTableTree::resetShared()
{
    setSharedRoot(nullptr);
    largeTreeSeen() = false;
}
