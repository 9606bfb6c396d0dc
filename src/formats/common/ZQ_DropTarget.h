#pragma once
// The editor window's part in drag and drop: drags over the window (from any client, the editor's own
// drags included) become steps of the view manager's session, and a view's drag that leaves the window
// becomes a drag of the window system carrying the items' files as a text/uri-list. Promised files are
// produced into a private folder of the drag first, removed when the drag ends.
#include "formats/common/ZQ_DragDrop.h"
#include "platform/ZQ_NativeWindow.h"

#include <filesystem>

class ZQ_IViewMan;

class ZQ_DropTarget final : public ZQ_NativeDropTarget
{
  public:
    // Registers itself as the window's drop target.
    ZQ_DropTarget(ZQ_IViewMan& viewMan, ZQ_NativeWindow& window);
    ~ZQ_DropTarget() override;
    ZQ_DropTarget(const ZQ_DropTarget&) = delete;
    ZQ_DropTarget& operator=(const ZQ_DropTarget&) = delete;

    uint32_t dragEnter(const std::optional<std::string>& uriList, uint32_t allowedEffects, uint32_t keyState,
                       int32_t x, int32_t y) override;
    uint32_t dragOver(uint32_t keyState, int32_t x, int32_t y) override;
    void dragLeave() override;
    uint32_t drop(uint32_t keyState, int32_t x, int32_t y) override;

    // Every pointer move with a button held: a view's armed drag that leaves the window (width x height)
    // turns into a system drag.
    void pointerMoved(int32_t x, int32_t y, int32_t width, int32_t height);
    // Runs the session's items as a system drag; its end (steps after the drop) comes from the host's loop.
    void performSystemDrag();
    bool isInSystemDrag() const { return inSystemDrag; }
    const ZQ_DragDrop::DropDescription& getDropDescription() const { return description; }

  private:
    ZQ_DragDrop::SessionCore& core();
    // The picture the initiator gives of the path (empty: its own item).
    ZQ_DragImage dragImage(const std::filesystem::path& pictured);
    void systemDragFinished(uint32_t performed);
    void showFeedback();
    void endOfTargetSteps();

    ZQ_IViewMan& viewMan;
    ZQ_NativeWindow& window;
    bool inSystemDrag = false;
    ZQ_Clipboard::Paths draggedFiles;
    std::filesystem::path promisesFolder;
    ZQ_DragDrop::DropDescription description;
};
