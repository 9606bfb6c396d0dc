#include "formats/common/ZQ_DropTarget.h"

#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Log.h"

#include <cmath>

ZQ_DropTarget::ZQ_DropTarget(ZQ_IViewMan& viewMan, ZQ_NativeWindow& window) : viewMan(viewMan), window(window)
{
    window.setDropTarget(this);
}

ZQ_DropTarget::~ZQ_DropTarget()
{
    window.setDropTarget(nullptr);
    if (!promisesFolder.empty()) ZQ_Clipboard::removePromisesFolder(promisesFolder);
}

ZQ_DragDrop::SessionCore& ZQ_DropTarget::core()
{
    return *viewMan.getDragSession().getCore();
}

uint32_t ZQ_DropTarget::dragEnter(const std::optional<std::string>& uriList, uint32_t allowedEffects,
                                  uint32_t, int32_t, int32_t)
{
    ZQ_DragDrop::SessionCore& session = core();
    session.droppedHere = false;
    // Not idle: the editor's own drag came back over its window, and keeps its items.
    if (session.state == ZQ_DragDrop::SessionCore::Idle)
    {
        session.reset();
        if (uriList)
            viewMan.copyFilesToClipboard(ZQ_DragDrop::pathsFromUriList(*uriList), session.clipboard.items);
        session.state = ZQ_DragDrop::SessionCore::Dragging;
        session.clipboard.offeredOperations = ZQ_DragDrop::operationsFromEffects(allowedEffects);
        viewMan.handleDragEnter(viewMan.getDragSession());
    }
    window.setFocus();
    return ZQ_DragDrop::operationToDropEffect(session.feedback.operation) | ZQ_DragDrop::EffectLink;
}

uint32_t ZQ_DropTarget::dragOver(uint32_t keyState, int32_t x, int32_t y)
{
    ZQ_DragDrop::SessionCore& session = core();
    ZQ_Point point = viewMan.windowToEditor(ZQ_Point(float(x), float(y)));
    session.x = std::round(point.x);
    session.y = std::round(point.y);
    session.keyFlags = 0;
    if (keyState & ZQ_WindowEvent::Shift) session.keyFlags |= ZQ_DragDrop::ShiftKey;
    if (keyState & ZQ_WindowEvent::Control) session.keyFlags |= ZQ_DragDrop::ControlKey;
    if (keyState & ZQ_WindowEvent::Alt) session.keyFlags |= ZQ_DragDrop::AltKey;
    viewMan.handleDragOver(viewMan.getDragSession());
    if (session.feedbackChanged)
    {
        session.feedbackChanged = false;
        showFeedback();
    }
    return ZQ_DragDrop::operationToDropEffect(session.feedback.operation);
}

void ZQ_DropTarget::showFeedback()
{
    const ZQ_DragDrop::Feedback& feedback = core().feedback;
    ZQ_DragDrop::setClipboardSymbolAndText(viewMan, description,
                                           ZQ_DragDrop::dropImageType(feedback.operation), feedback.message,
                                           feedback.insert);
}

void ZQ_DropTarget::endOfTargetSteps()
{
    viewMan.handleDragLeave(viewMan.getDragSession());
    if (!inSystemDrag) core().reset();
    ZQ_DragDrop::clearClipboardSymbolAndText(viewMan, description);
}

void ZQ_DropTarget::dragLeave()
{
    endOfTargetSteps();
}

uint32_t ZQ_DropTarget::drop(uint32_t, int32_t, int32_t)
{
    const uint32_t effect = viewMan.handleDrop(viewMan.getDragSession())
                                ? ZQ_DragDrop::operationToDropEffect(core().feedback.operation)
                                : ZQ_DragDrop::EffectNone;
    core().droppedHere = true;
    endOfTargetSteps();
    return effect;
}

void ZQ_DropTarget::pointerMoved(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    ZQ_DragDrop::SessionCore& session = core();
    if (!inside && session.state == ZQ_DragDrop::SessionCore::Armed && session.clipboard.initiator)
        performSystemDrag();
}

void ZQ_DropTarget::performSystemDrag()
{
    ZQ_DragDrop::SessionCore& session = core();
    session.droppedHere = false;
    if (ZQ_Clipboard::Initiator* initiator = session.clipboard.initiator)
        initiator->fillClipboard(session.clipboard);
    draggedFiles.clear();
    // The picture is of the first file that exists already, else of the drag's own item.
    std::filesystem::path pictured;
    try
    {
        for (const ZQ_Clipboard::Item& item : session.clipboard.items)
        {
            if (item.type != ZQ_Clipboard::filesType) continue;
            if (!item.promised)
            {
                const auto& paths = boost::get<ZQ_Clipboard::Paths>(item.payload);
                if (pictured.empty() && !paths.empty()) pictured = paths.front();
                draggedFiles.insert(draggedFiles.end(), paths.begin(), paths.end());
                continue;
            }
            if (promisesFolder.empty()) promisesFolder = ZQ_Clipboard::createPromisesFolder();
            ZQ_Clipboard::Paths promised = item.getFiles(promisesFolder);
            draggedFiles.insert(draggedFiles.end(), promised.begin(), promised.end());
        }
    }
    catch (const boost::bad_get& error)
    {
        // A file item without paths: nothing to drag, and nothing thrown into the host's loop.
        ZQ_STD::logPrintf("Error: performSystemDrag - %s", error.what());
        systemDragFinished(ZQ_DragDrop::EffectNone);
        return;
    }
    session.state = ZQ_DragDrop::SessionCore::Dragging;
    std::optional<std::string> uriList;
    if (!draggedFiles.empty()) uriList = ZQ_DragDrop::makeFileList(draggedFiles);
    inSystemDrag = true;
    if (!window.startDrag(
            uriList, ZQ_DragDrop::effectsForOperations(session.clipboard.offeredOperations),
            [this](uint32_t performed) { systemDragFinished(performed); }, dragImage(pictured)))
    {
        ZQ_STD::logPrintf("Error: performSystemDrag - the drag could not start");
        systemDragFinished(ZQ_DragDrop::EffectNone);
    }
}

ZQ_DragImage ZQ_DropTarget::dragImage(const std::filesystem::path& pictured)
{
    ZQ_DragDrop::SessionCore& session = core();
    if (!session.clipboard.initiator) return {};
    ZQ_Clipboard::DragImageRecord record;
    return viewMan.renderDragImage(
        session.clipboard.initiator->describeDrop(record, pictured, session.feedback.operation));
}

void ZQ_DropTarget::systemDragFinished(uint32_t performed)
{
    inSystemDrag = false;
    ZQ_DragDrop::SessionCore& session = core();
    if (performed == ZQ_DragDrop::EffectMove && !draggedFiles.empty() && promisesFolder.empty() &&
        session.clipboard.initiator)
        session.clipboard.initiator->filesMoved(draggedFiles, session.droppedHere);
    if (!promisesFolder.empty())
    {
        ZQ_Clipboard::removePromisesFolder(promisesFolder);
        promisesFolder.clear();
    }
    draggedFiles.clear();
    session.droppedHere = false;
    session.reset();
}
