#pragma once
// A view manager whose whole editor is one drop receiver accepting a set of operations, recording what
// the drags brought; and an initiator whose items a test chooses.
#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_DragDrop.h"

#include <fstream>

class DragTestViewMan : public WindowTestViewMan
{
  public:
    using WindowTestViewMan::WindowTestViewMan;

    void handleDragEnter(ZQ_DragDrop::Session& session) override
    {
        ++enters;
        const ZQ_DragDrop::SessionCore& core = *session.getCore();
        offered = core.clipboard.offeredOperations;
        enteredFiles.clear();
        for (const ZQ_Clipboard::Item& item : core.clipboard.items)
            if (const auto* paths = boost::get<ZQ_Clipboard::Paths>(&item.payload))
                enteredFiles.insert(enteredFiles.end(), paths->begin(), paths->end());
    }
    void handleDragOver(ZQ_DragDrop::Session& session) override
    {
        ZQ_DragDrop::SessionCore& core = *session.getCore();
        ZQ_DragDrop::Feedback feedback;
        feedback.message = "Drop on %1";
        feedback.insert = "Presets";
        ZQ_DragDrop::chooseDropOperation(feedback, session, accepted, true);
        core.setFeedback(feedback);
        core.feedback = std::move(feedback);
        lastKeyFlags = core.keyFlags;
    }
    bool handleDrop(ZQ_DragDrop::Session& session) override
    {
        ++drops;
        return session.getCore()->feedback.operation != 0;
    }
    void handleDragLeave(ZQ_DragDrop::Session& session) override
    {
        ++leaves;
        session.getCore()->resetFeedback();
    }

    uint32_t accepted = 0;
    int32_t enters = 0;
    int32_t drops = 0;
    int32_t leaves = 0;
    uint32_t offered = 0;
    uint32_t lastKeyFlags = 0;
    ZQ_Clipboard::Paths enteredFiles;
};

// The view that drags: its items, and a promiser that writes each promised file when asked.
class TestInitiator final : public ZQ_Clipboard::Initiator, public ZQ_Clipboard::Promiser
{
  public:
    void fillClipboard(ZQ_Clipboard::Clipboard& clipboard) override { clipboard.items = items; }
    uint32_t getOfferedOperations() override { return 55; }
    void filesMoved(const ZQ_Clipboard::Paths& files, bool droppedHere) override
    {
        moved.push_back({files, droppedHere});
    }
    void providePromisedFiles(ZQ_Clipboard::Paths& result, const ZQ_Clipboard::Item&,
                              const std::filesystem::path& folder,
                              const ZQ_Clipboard::ProducedLater&) override
    {
        result.push_back(folder / "Warm Echo.qmp");
        std::ofstream(result.back()) << "preset";
    }

    std::vector<ZQ_Clipboard::Item> items;
    std::vector<std::pair<ZQ_Clipboard::Paths, bool>> moved;
};
