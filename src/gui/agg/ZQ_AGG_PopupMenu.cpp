// The menu's windows and its modal loop: opening and closing levels, the pointer, the keys, the focus.
#include "gui/agg/ZQ_AGG_PopupMenuMetrics.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr const char* className = "com.q-vo.ZOF2.vst.menu";

// Windows virtual-key numbers, which every back end delivers.
enum VirtualKey : uint32_t
{
    keyReturn = 0x0D,
    keyEscape = 0x1B,
    keyLeft = 0x25,
    keyUp = 0x26,
    keyRight = 0x27,
    keyDown = 0x28,
};

uint32_t steadyMilliseconds()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

ZQ_AGG_PopupMenu::ZQ_AGG_PopupMenu(ZQ_ViewMan& viewMan, ZQ_NativeWindow* owner, ZQ_WindowBackend& backend,
                                   const ZQ_Rect& screen, int32_t options, Clock clock)
    : viewMan(viewMan), owner(owner), backend(backend), screen(screen), options(options),
      clock(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      scale(viewMan.getGUIScale() > 0.0f ? viewMan.getGUIScale() : 1.0f)
{
}

ZQ_AGG_PopupMenu::~ZQ_AGG_PopupMenu() = default;

int32_t ZQ_AGG_PopupMenu::run()
{
    if (running) return 0;
    // An earlier menu's registration serves as well: the procedure is the same.
    const bool registered = backend.registerClass(className, &ZQ_AGG_PopupMenu::windowProc);
    result = 0;
    pointerUsed = false;
    if (openTopLevel())
    {
        running = true;
        refresh();
        uint32_t lastTick = clock();
        while (running)
        {
            const uint32_t elapsed = clock() - lastTick;
            if (elapsed >= timerIntervalMs)
            {
                lastTick += elapsed;
                viewMan.timer();
                continue;
            }
            if (!backend.waitForEvents(int32_t(timerIntervalMs - elapsed))) break;
        }
        running = false;
    }
    levels.clear();
    overlay.reset();
    overlaySurface.reset();
    insideEditor = false;
    if (registered) backend.unregisterClass(className);
    if (owner) owner->setFocus();
    return result;
}

bool ZQ_AGG_PopupMenu::openTopLevel()
{
    Level level = layOut(0);
    if (level.rows.empty()) return false;
    int32_t pointerX = 0, pointerY = 0;
    backend.getPointerPosition(pointerX, pointerY);
    const float width = level.bounds.w, height = level.bounds.h;
    level.bounds = placeTop(width, height, float(pointerX), float(pointerY));
    level.window = backend.createPopup(className, int32_t(level.bounds.x), int32_t(level.bounds.y),
                                       int32_t(width), int32_t(height));
    ZQ_NativeWindow* input = level.window.get();
    if (!input)
    {
        // No pop-up: the menu is drawn inside the editor, in a child window over all of it.
        int32_t editorWidth = 0, editorHeight = 0, originX = 0, originY = 0;
        if (!owner || !backend.getSize(owner->getHandle(), editorWidth, editorHeight)) return false;
        overlay = backend.createWindow(className, owner->getHandle(), editorWidth, editorHeight);
        if (!overlay) return false;
        insideEditor = true;
        editorArea = {0.0f, 0.0f, float(editorWidth), float(editorHeight)};
        owner->getScreenOrigin(originX, originY);
        level.bounds = placeTop(width, height, float(pointerX - originX), float(pointerY - originY));
        input = overlay.get();
    }
    input->setUserData(this);
    levels.push_back(std::move(level));
    input->grabPointer();
    input->setFocus();
    return true;
}

void ZQ_AGG_PopupMenu::openSubMenu(int32_t level, int32_t row, bool highlightFirst)
{
    const Row& opener = levels[size_t(level)].rows[size_t(row)];
    const int32_t number = viewMan.getMenuEntries()[opener.entry].value;
    // A submenu already open above (a table that points back) is not opened again.
    if (number <= 0 || std::any_of(levels.begin(), levels.begin() + level + 1,
                                   [&](const Level& open) { return open.subMenu == number; }))
        return;
    closeLevelsBelow(level);
    Level sub = layOut(number);
    sub.parentRow = row;
    sub.bounds = placeSubMenu(levels[size_t(level)], opener, sub.bounds.w, sub.bounds.h);
    if (!insideEditor)
    {
        sub.window = backend.createPopup(className, int32_t(sub.bounds.x), int32_t(sub.bounds.y),
                                         int32_t(sub.bounds.w), int32_t(sub.bounds.h));
        if (!sub.window) return;
        sub.window->setUserData(this);
    }
    if (highlightFirst)
    {
        auto first = std::find_if(sub.rows.begin(), sub.rows.end(), [](const Row& r) { return r.isSelectable(); });
        sub.highlighted = first == sub.rows.end() ? -1 : int32_t(first - sub.rows.begin());
    }
    levels.push_back(std::move(sub));
}

void ZQ_AGG_PopupMenu::closeLevelsBelow(int32_t level)
{
    while (int32_t(levels.size()) > level + 1)
        levels.pop_back();
}

void ZQ_AGG_PopupMenu::finish(int32_t chosen)
{
    result = chosen;
    running = false;
}

intptr_t ZQ_AGG_PopupMenu::windowProc(ZQ_NativeWindow* window, const ZQ_WindowEvent& event)
{
    auto* menu = static_cast<ZQ_AGG_PopupMenu*>(window->getUserData());
    if (!menu) return window->defaultProcedure(event);
    menu->handle(window, event);
    return 0;
}

void ZQ_AGG_PopupMenu::handle(ZQ_NativeWindow* window, const ZQ_WindowEvent& event)
{
    if (!running) return;
    switch (event.type)
    {
    case ZQ_WindowEvent::MouseMove:
    case ZQ_WindowEvent::ButtonDown:
    case ZQ_WindowEvent::ButtonUp:
        handlePointer(window, event);
        break;
    case ZQ_WindowEvent::KeyDown:
        handleKey(event.key);
        break;
    case ZQ_WindowEvent::KillFocus:
        finish(0);
        return;
    case ZQ_WindowEvent::Paint:
        break;
    default:
        return;
    }
    if (running) refresh();
}

void ZQ_AGG_PopupMenu::handlePointer(ZQ_NativeWindow* window, const ZQ_WindowEvent& event)
{
    // Event points are the receiving window's; the grab sends every one to the top level's window.
    float originX = 0.0f, originY = 0.0f;
    if (window != overlay.get())
    {
        auto from = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return l.window.get() == window; });
        if (from == levels.end()) return;
        originX = from->bounds.x;
        originY = from->bounds.y;
    }
    int32_t level = -1, row = -1;
    const bool inside = hitTest(originX + float(event.x), originY + float(event.y), level, row);
    switch (event.type)
    {
    case ZQ_WindowEvent::ButtonDown:
        if (!inside)
        {
            finish(0);
            return;
        }
        pointerUsed = true;
        pointAt(level, row);
        return;
    case ZQ_WindowEvent::ButtonUp:
    {
        if (!inside || row < 0 || !pointerUsed) return;
        const Row& released = levels[size_t(level)].rows[size_t(row)];
        if (released.kind == RowKind::Item && released.enabled) finish(released.entry);
        return;
    }
    default:
        if (!inside) return;
        pointerUsed = true;
        pointAt(level, row);
        return;
    }
}

void ZQ_AGG_PopupMenu::pointAt(int32_t level, int32_t row)
{
    Level& at = levels[size_t(level)];
    const bool deepest = int32_t(levels.size()) == level + 1;
    if (row < 0)
    {
        if (deepest) at.highlighted = -1;
        return;
    }
    const Row& pointed = at.rows[size_t(row)];
    const bool opensNext = !deepest && levels[size_t(level) + 1].parentRow == row;
    if (!opensNext) closeLevelsBelow(level);
    at.highlighted = pointed.isSelectable() ? row : -1;
    if (pointed.kind == RowKind::SubMenu && pointed.enabled && !opensNext) openSubMenu(level, row, false);
}

void ZQ_AGG_PopupMenu::moveHighlight(int32_t step)
{
    Level& level = levels.back();
    const int32_t count = int32_t(level.rows.size());
    int32_t at = level.highlighted >= 0 ? level.highlighted : step > 0 ? -1 : count;
    for (int32_t tried = 0; tried < count; ++tried)
    {
        at = (at + step + count) % count;
        if (level.rows[size_t(at)].isSelectable())
        {
            level.highlighted = at;
            return;
        }
    }
}

void ZQ_AGG_PopupMenu::handleKey(uint32_t key)
{
    const int32_t deepest = int32_t(levels.size()) - 1;
    Level& level = levels.back();
    const Row* highlighted = level.highlighted >= 0 ? &level.rows[size_t(level.highlighted)] : nullptr;
    switch (key)
    {
    case keyEscape:
        finish(0);
        break;
    case keyUp:
    case keyDown:
        moveHighlight(key == keyDown ? 1 : -1);
        break;
    case keyLeft:
        if (deepest > 0) levels.pop_back();
        break;
    case keyReturn:
        if (highlighted && highlighted->kind == RowKind::Item)
        {
            finish(highlighted->entry);
            break;
        }
        [[fallthrough]];
    case keyRight:
        if (highlighted && highlighted->kind == RowKind::SubMenu) openSubMenu(deepest, level.highlighted, true);
        break;
    default:
        break;
    }
}

ZQ_Rect ZQ_AGG_PopupMenu::getLevelBounds(int32_t level) const
{
    return level >= 0 && level < getLevelCount() ? levels[size_t(level)].bounds : ZQ_Rect{};
}

ZQ_NativeWindow* ZQ_AGG_PopupMenu::getLevelWindow(int32_t level) const
{
    if (level < 0 || level >= getLevelCount()) return nullptr;
    return insideEditor ? overlay.get() : levels[size_t(level)].window.get();
}

std::optional<ZQ_Rect> ZQ_AGG_PopupMenu::findEntry(const std::string& text) const
{
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        for (const Row& row : level->rows)
            if (row.kind != RowKind::Separator && row.text == text)
                return ZQ_Rect{level->bounds.x, level->bounds.y + row.top, level->bounds.w, row.height};
    return std::nullopt;
}

std::vector<std::string> ZQ_AGG_PopupMenu::getLevelTexts(int32_t level) const
{
    std::vector<std::string> texts;
    if (level < 0 || level >= getLevelCount()) return texts;
    for (const Row& row : levels[size_t(level)].rows)
        texts.push_back(row.kind == RowKind::Separator ? "-" : row.text);
    return texts;
}
