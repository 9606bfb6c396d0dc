#pragma once
// What the patch-wire tests share: the sockets of an open editor by name, wire gestures from one
// control's centre to another, the hold on the painter and the wait for it, and the id a Wire In's
// selector gives it.
#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/ZQ_View_WireIn.h"
#include "gui/modulation/ZQ_View_WireOut.h"
#include "support/EditorFixture.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The values of the selectors whose texts are "Lfo1" and "Lfo2".
inline constexpr float lfo1 = 11.0f;
inline constexpr float lfo2 = 12.0f;

struct WireGestures
{
    EditorFixture& fixture;

    ZQ_View_WireIn* in(const char* name) { return ViewsTest::find<ZQ_View_WireIn>(fixture, name); }
    ZQ_View_WireOut* out(const char* name) { return ViewsTest::find<ZQ_View_WireOut>(fixture, name); }
    ZQ_Point centre(const char* name)
    {
        const ZQ_Rect& b = fixture.findControl(name)->getBounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    // From one control's centre over a midway point onto the other's (or a point), pressed apart from
    // any earlier press so that none makes a double click.
    void dragTo(const char* from, ZQ_Point to, int32_t modifiers = 0)
    {
        fixture.advanceClock(1000);
        const ZQ_Point start = centre(from);
        fixture.press(start.x, start.y, modifiers);
        fixture.drag((start.x + to.x) / 2, (start.y + to.y) / 2 + 30);
        fixture.drag(to.x, to.y);
        fixture.release(to.x, to.y);
    }
    void dragOnto(const char* from, const char* to, int32_t modifiers = 0) { dragTo(from, centre(to), modifiers); }
    int32_t undoSteps() { return ZQ_UndoObject::chainLength(fixture.getViewMan().getUndoHistory()); }
};

// While it lives the painter takes no job: what a test checks in that time happens before any image
// is made, however fast the painter would have been.
struct PainterHold
{
    PainterHold() { WirePaintWorker::holdJobs(true); }
    ~PainterHold() { WirePaintWorker::holdJobs(false); }
    PainterHold(const PainterHold&) = delete;
    PainterHold& operator=(const PainterHold&) = delete;
};

// Waits, up to 20 seconds, until the painter has made every socket's image and holds no job of theirs
// queued.
inline bool settles(const std::vector<ZQ_View_WireIn*>& sockets)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until)
    {
        bool busy = false;
        for (const ZQ_View_WireIn* socket : sockets)
            busy |= socket->isCacheBusy() || WirePaintWorker::hasJobFor(socket);
        if (!busy) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The id of a selector of that long name in the module of that display name, the collision-th one of
// them: h = h * 37 + c over both names, plus the collisions, in three base-62 digits, lowest first.
inline std::string expectedWireId(const std::string& longName, const std::string& module, uint32_t collisions = 0)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    uint32_t h = 0;
    for (const char c : longName + module)
        h = h * 37u + uint32_t(int32_t(static_cast<signed char>(c)));
    h += collisions;
    return {digits[h % 62], digits[h / 62 % 62], digits[h / 3844 % 62]};
}
