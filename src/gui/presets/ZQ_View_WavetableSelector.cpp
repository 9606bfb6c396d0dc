// The wavetable selector's description, its parameter and listener ports, the steps, the progress timer
// and the tree messages.
#include "gui/presets/ZQ_View_WavetableSelector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/WaveTableTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t fileTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t statusTypes[] = {ZQ_PARAM_METER};
constexpr ZQ_PortDefinition wavetableSelectorPorts[] = {{0, "Wavetable File", 1, fileTypes},
                                                 {1, "Wavetable Status", 1, statusTypes}};
// The order matters: listenerValueChanged() uses the port number directly as an index into its log
// lines.
constexpr ZQ_PortDefinition wavetableListenerDefinitions[] = {
    {0, "Prev Folder", 0, nullptr},
    {1, "Next Folder", 0, nullptr},
    {2, "Prev Table", 0, nullptr},
    {3, "Next Table", 0, nullptr},
};
constexpr char wavetableSelectorColours[5][32] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
constexpr char wavetableSelectorGraphics[4][32] = {"WavetableSelectorBackground", "WavetableSelectorArrowPrevOff",
                                      "WavetableSelectorArrowPrevOn", "WavetableSelectorArrowNextOff"};
constexpr const char* defaultFormula = "sin(pi*2*phase)";

// A text from a preset or a host's state names a file below the Wavetables folder only when it is
// terminated, relative and without "..".
bool isJoinableText(const ZQ_WavetableFileRecord& record)
{
    // The terminator is checked first, since getText() below needs a text that ends inside the
    // record.
    if (!std::memchr(record.text, 0, ZQ_WavetableFileRecord::textSize)) return false;
    const boost::filesystem::path text(record.getText());
    if (text.has_root_path()) return false;
    // Whole path elements are compared: "Bass/../x" is refused, while a file named "..x" passes.
    return std::none_of(text.begin(), text.end(),
                        [](const boost::filesystem::path& element) { return element == ".."; });
}

// The file nodes of the whole tree in its order: each node, its children (files before subfolders),
// then its following siblings.
void collectInOrder(WaveTableTree* node, std::vector<WaveTableTree*>& order)
{
    // Siblings are walked by the loop and children by recursion, so the call depth follows the
    // folder nesting, not the number of files. A null node adds nothing.
    for (; node; node = node->nextNode())
    {
        order.push_back(node);
        collectInOrder(node->firstChildNode(), order);
    }
}

// Files around the current one, null where there is none. The current file itself is never among
// them, not even as first or last.
struct Neighbours
{
    WaveTableTree* first = nullptr;
    WaveTableTree* last = nullptr;
    WaveTableTree* previous = nullptr;
    WaveTableTree* next = nullptr;
    WaveTableTree* previousFolder = nullptr; // the last file before current in another folder
    WaveTableTree* nextFolder = nullptr;     // the first file after current in another folder
};

// One pass over the flattened tree; current must not be null. With files a1, a2 in one folder and
// b1, b2, b3 in the next, b2 gives previous b1, next b3 and previousFolder a2, while nextFolder
// stays null.
Neighbours markWavetableNeighbours(WaveTableTree* root, WaveTableTree* current)
{
    std::vector<WaveTableTree*> order;
    collectInOrder(root, order);
    Neighbours found;
    bool after = current == root;
    const WaveTableTree* folder = current->parentNode();
    for (WaveTableTree* node : order)
    {
        if (node == current)
        {
            after = true;
            continue;
        }
        if (node->isFolder()) continue;
        if (!found.first) found.first = node;
        found.last = node;
        const bool otherFolder = node->parentNode() != folder;
        if (!after)
        {
            // Overwritten for each file before current, so the nearest one remains; the fields for
            // files after it keep their first hit instead.
            found.previous = node;
            if (otherFolder) found.previousFolder = node;
        }
        else
        {
            if (!found.next) found.next = node;
            if (otherFolder && !found.nextFolder) found.nextFolder = node;
        }
    }
    return found;
}
} // namespace

// Scripts set nothing here but the font: not even the font control's records.
const ZQ_PropertyRow ZQ_View_WavetableSelector::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::fontLine),
};

const ZQ_ControlDescription ZQ_View_WavetableSelector::description =
    ZQ_ControlDescription("WavetableSelector On-Off", 26, 12, 0x1700)
        .withPorts(wavetableSelectorPorts)
        .withListeners(wavetableListenerDefinitions)
        .withColours(wavetableSelectorColours)
        .withGraphics(wavetableSelectorGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_WavetableSelector::ZQ_View_WavetableSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    std::snprintf(formulaRecord.text, sizeof formulaRecord.text, "%s", defaultFormula);
}

ZQ_View_WavetableSelector::~ZQ_View_WavetableSelector() = default;

std::optional<ZQ_View_WavetableSelector::Path> ZQ_View_WavetableSelector::findWavetablesFolder() const
{
    if (!viewMan) return std::nullopt;
    const ProcessDescription& names = viewMan->getProcessDescription();
    return SFindDirectory(ZQ_FolderKind::Wavetables, 1, names.makerWord, names.folderName, names.productName,
                          ZQ_FolderMode::Create);
}

// The tree is shared through WaveTableTree, so a rebuild replaces it for every user of the shared
// root. This class keeps its place as a path text rather than a node pointer, which would not
// outlast a rebuild.
void ZQ_View_WavetableSelector::buildWavetableTree(bool rebuild)
{
    if (WaveTableTree::sharedRoot() && !rebuild) return;
    WaveTableTree::setSharedRoot(nullptr);
    auto root = std::make_unique<WaveTableTree>();
    WaveTableTree* made = root.get();
    // The root is installed before the scan. If no folder is found it stays as an empty tree, so
    // followRecord() still has a root to read, and only a rebuild tries again.
    WaveTableTree::setSharedRoot(std::move(root));
    const std::optional<Path> folder = findWavetablesFolder();
    if (!folder) return;
    int32_t folders = 0, files = 0;
    made->scanFolder(*folder, true, &folders, &files);
    if (folders > WaveTableTree::largeFolderCount || files > WaveTableTree::largeFileCount)
        WaveTableTree::markLargeTree();
}

void ZQ_View_WavetableSelector::setCurrentPath(const std::string& path)
{
    currentPath = cutAtCharacter(path, currentPathLimit);
}

// ---------------------------------------------------------------------------------------------
// Ports

void ZQ_View_WavetableSelector::setParameterValue(int32_t port, const void* value)
{
    // The value must point to a whole record, as sizeof record bytes are copied from it.
    if (port != portFile || !value) return;
    std::memcpy(&record, value, sizeof record);
    // Must come before followRecord(), which uses the shared root without a null check.
    buildWavetableTree(false);
    followRecord();
    redraw();
}

// Derives currentPath from the record: the root node's name joined with the relative text, so
// "Bass/Saw.wav" below a root named "Root" becomes "Root/Bass/Saw.wav". A formula is not a path,
// so it is not tested as one and leaves currentPath empty.
void ZQ_View_WavetableSelector::followRecord()
{
    refusedText = record.kind != ZQ_WavetableFileRecord::kindFormula && !isJoinableText(record);
    if (record.kind == ZQ_WavetableFileRecord::kindFormula || refusedText)
        currentPath.clear();
    else
        setCurrentPath((Path(WaveTableTree::sharedRoot()->getNodeName()) / record.getText()).string());
}

void ZQ_View_WavetableSelector::sendRecord(const ZQ_WavetableFileRecord& sent)
{
    ParameterValueSet(portFile, &sent);
}

void ZQ_View_WavetableSelector::selectWavetableFile(const Path& relativePath)
{
    if (!WaveTableTree::isWavetableFileName(relativePath.filename().string())) return;
    const std::string text = relativePath.string();
    // The text needs room for its terminator, so a length of exactly textSize is refused too.
    if (text.size() >= ZQ_WavetableFileRecord::textSize)
    {
        ZQ_STD::logPrintf("ZQ_View_WavetableSelector: path too long for the record: %s", text.c_str());
        // The lines keep naming the wavetable the record holds.
        followRecord();
        return;
    }
    ZQ_WavetableFileRecord chosen;
    // Copies no terminator, so the text of a new record has to start out zeroed.
    std::memcpy(chosen.text, text.data(), text.size());
    chosen.source = ZQ_WavetableFileRecord::sourceWavetables;
    chosen.kind = ZQ_WavetableFileRecord::kindFile;
    sendRecord(chosen);
}

void ZQ_View_WavetableSelector::listenerValueChanged(int32_t port, const void* value)
{
    if (!value) return;
    // The cast drops the fraction: 1.0 counts as a press, 0.5 becomes 0 and is ignored like a
    // release.
    const auto pressed = int32_t(*static_cast<const float*>(value));
    ZQ_STD::logPrintf("ZQ_View_WavetableSelector::listenerValueChanged %d %d", int(port), int(pressed));
    if (pressed == 0 || port < listenPrevFolder || port > listenNextTable) return;
    // The undo record is created before the step, while the parameter still holds the old
    // wavetable.
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portFile); parameter && viewMan)
        viewMan->addUndoObject(
            new ZQ_ViewControl_ParameterUndo(viewMan, "Change Wave Table", parameter, this));
    static constexpr const char* logLines[] = {"PREVIOUS FOLDER", "NEXT FOLDER", "PREVIOUS FILE",
                                               "NEXT FILE"};
    ZQ_STD::logPrintf("%s", logLines[port]);
    // The four ports reduce to two flags: "Prev Folder" is a backward folder step, "Next Table" a
    // forward file step.
    const bool folderStep = port == listenPrevFolder || port == listenNextFolder;
    const bool backwards = port == listenPrevFolder || port == listenPrevTable;
    stepWavetable(folderStep, backwards);
    redraw();
}

// Finds the neighbour of the current path in the shared tree, building the tree if needed, and
// sends it as the new record.
void ZQ_View_WavetableSelector::stepWavetable(bool folderStep, bool backwards)
{
    buildWavetableTree(false);
    WaveTableTree* root = WaveTableTree::sharedRoot();
    WaveTableTree* current = WaveTableTree::findByPath(root, Path(currentPath));
    // A path that names no node, such as a file since deleted, makes the step start from the root,
    // so going forward reaches the first file.
    if (!current) current = root;
    const Neighbours found = markWavetableNeighbours(root, current);
    WaveTableTree* target = folderStep ? (backwards ? found.previousFolder : found.nextFolder)
                                       : (backwards ? found.previous : found.next);
    // Steps wrap around at the ends: going back from the first file reaches the last one. A folder
    // step without another folder in its direction lands on the first or last file of the whole
    // tree.
    if (!target) target = backwards ? found.last : found.first;
    if (!target)
    {
        selectWavetableFile(Path());
        return;
    }
    // Set before sending, because selectWavetableFile() puts the old path back through
    // followRecord() when the new one is too long.
    setCurrentPath(WaveTableTree::getFullPath(*target).string());
    selectWavetableFile(WaveTableTree::getRelativePath(*target));
}

// Polls the status port and acts only on a changed value, so a steady progress causes neither log
// lines nor redraws.
void ZQ_View_WavetableSelector::timer()
{
    if (!isVisible() || !getParamInfo(portStatus)) return;
    const void* status = getParameterValuePtr(portStatus);
    if (!status) return;
    const float progress = *static_cast<const float*>(status);
    if (progress == lastProgress) return;
    lastProgress = progress;
    ZQ_STD::logPrintf("ZQ_View_WavetableSelector progress %f", double(progress));
    // On reaching exactly 1 the file parameter is read again, which brings record and currentPath
    // up to date. As lastProgress is already stored, this happens once per arrival at 1.
    if (progress == 1.0f)
        if (const void* file = getParameterValuePtr(portFile)) setParameterValue(portFile, file);
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Messages and visibility

void ZQ_View_WavetableSelector::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_TextInputDone:
        // The control's other inputs (its name in the edit menu) are the base's.
        if (data != formulaInputTag())
        {
            ZQ_KitControl::receiveMessage(sender, message, param, data);
            break;
        }
        // A cancelled input keeps the wavetable.
        if (param == 0) sendFormula();
        break;
    case ZQ_Message_RedrawRequest:
        // Forces a new scan, so files added or removed on disk since the last one are taken in.
        buildWavetableTree(true);
        break;
    default:
        ZQ_KitControl::receiveMessage(sender, message, param, data);
        break;
    }
}

void ZQ_View_WavetableSelector::sendFormula()
{
    // What an earlier, longer formula left after the terminator does not travel with this one.
    const size_t length = formulaRecord.getText().size();
    // After the default "sin(pi*2*phase)", entering "phase" would leave "*2*phase)" behind its
    // terminator; everything from byte 5 on is zeroed instead.
    std::memset(formulaRecord.text + length, 0, sizeof formulaRecord.text - length);
    ZQ_STD::logPrintf("Input: %s", formulaRecord.getText().c_str());
    formulaRecord.kind = ZQ_WavetableFileRecord::kindFormula;
    sendRecord(formulaRecord);
}

void ZQ_View_WavetableSelector::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    const bool before = isVisible();
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    // Compares the resulting visibility rather than the argument, so a call that changes nothing
    // keeps browsing as it is.
    if (isVisible() != before) browsing = false;
}

bool ZQ_View_WavetableSelector::mouseEnter(ZQ_Point, ZQ_Point)
{
    // Refuses only when the file parameter exists and is flagged hidden; without a parameter the
    // answer is still true.
    const ZQ_ParameterInfo* parameter = getParamInfo(portFile);
    return !(parameter && (parameter->flags & ZQ_PF_HIDDEN));
}
