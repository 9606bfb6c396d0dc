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
    // The picture of a dragged item: a column of four pixels for each character of its text.
    ZQ_DragImage renderDragImage(const ZQ_Clipboard::DragImageRecord& record) override
    {
        if (record.text.empty()) return {};
        const auto width = int32_t(record.text.size());
        return {std::vector<uint32_t>(size_t(width) * 4, imageColour), width, 4};
    }
    static constexpr uint32_t imageColour = 0x00C08040;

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
    void collectItems(std::vector<ZQ_Clipboard::Item>& collected) override
    {
        collected.insert(collected.end(), items.begin(), items.end());
    }
    uint32_t getAllowedOperations() override { return 55; }
    // Pictures the file's name, or "own item".
    ZQ_Clipboard::DragImageRecord& describeDrop(ZQ_Clipboard::DragImageRecord& record,
                                                const std::filesystem::path& path, int32_t) override
    {
        described.push_back(path);
        record.row = {0, 0, 40, 16};
        record.text = path.empty() ? "own item" : path.filename().string();
        return record;
    }
    void filesMovedAway(const ZQ_Clipboard::Paths& files, bool droppedHere) override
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
    std::vector<std::filesystem::path> described;
};
