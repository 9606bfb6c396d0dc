// The menu's windows and its input: opening and closing levels, the pointer, the wheel, the keys, the
// focus, and the scrolling of levels cut to the work area.
#include "gui/agg/ZQ_AGG_PopupMenuMetrics.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_WindowBackend.h"

#include <algorithm>
#include <map>

namespace
{
constexpr const char* className = "com.q-vo.ZOF2.vst.menu";
constexpr int32_t wheelNotch = 120;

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

// The menus shown on each back end: the class is registered with the first and goes with the last, so
// that two editors' menus never take it from each other.
std::map<ZQ_WindowBackend*, int32_t>& shownMenus()
{
    static std::map<ZQ_WindowBackend*, int32_t> counts;
    return counts;
}
} // namespace

ZQ_AGG_PopupMenu::ZQ_AGG_PopupMenu(ZQ_ViewMan& viewMan, ZQ_NativeWindow* owner, ZQ_WindowBackend& backend,
                                   const ZQ_Rect& screen, int32_t options)
    : viewMan(viewMan), owner(owner), backend(backend), screen(screen), options(options),
      scale(viewMan.getGUIScale() > 0.0f ? viewMan.getGUIScale() : 1.0f)
{
}

ZQ_AGG_PopupMenu::~ZQ_AGG_PopupMenu()
{
    levels.clear();
    overlay.reset();
    if (!registeredClass) return;
    auto& counts = shownMenus();
    if (--counts[&backend] > 0) return;
    counts.erase(&backend);
    backend.unregisterClass(className);
}

bool ZQ_AGG_PopupMenu::open()
{
    if (shown || finished) return false;
    auto& counts = shownMenus();
    if (counts[&backend] == 0 && !backend.isClassRegistered(className) &&
        !backend.registerClass(className, &ZQ_AGG_PopupMenu::windowProc))
    {
        counts.erase(&backend);
        return false;
    }
    ++counts[&backend];
    registeredClass = true;
    if (!openTopLevel()) return false;
    shown = true;
    refresh();
    return true;
}

bool ZQ_AGG_PopupMenu::openTopLevel()
{
    Level level = layOut(0);
    if (level.rows.empty()) return false;
    int32_t pointerX = 0, pointerY = 0;
    backend.getPointerPosition(pointerX, pointerY);
    Level placed = std::move(level);
    placeTop(placed, float(pointerX), float(pointerY));
    placed.window = backend.createPopup(className, int32_t(placed.bounds.x), int32_t(placed.bounds.y),
                                        int32_t(placed.bounds.w), int32_t(placed.bounds.h));
    ZQ_NativeWindow* input = placed.window.get();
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
        placed = layOut(0);
        placeTop(placed, float(pointerX - originX), float(pointerY - originY));
        input = overlay.get();
    }
    input->setUserData(this);
    levels.push_back(std::move(placed));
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
    placeSubMenu(sub, levels[size_t(level)], opener);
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
    if (restingOn.level > level) restingOn = {};
}

void ZQ_AGG_PopupMenu::finish(int32_t chosen)
{
    result = chosen;
    finished = true;
    // The pointer and the keys go back to the editor at once; the windows go when the menu's owner takes
    // the result, outside their own event handling.
    for (Level& level : levels)
        if (level.window) level.window->releaseCapture();
    if (overlay) overlay->releaseCapture();
    if (owner) owner->setFocus();
}

void ZQ_AGG_PopupMenu::tick()
{
    if (finished || restingOn.arrow == 0 || ++restingTicks < ticksPerScrollStep) return;
    restingTicks = 0;
    if (scroll(restingOn.level, restingOn.arrow)) refresh();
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
    if (!shown || finished) return;
    switch (event.type)
    {
    case ZQ_WindowEvent::MouseMove:
    case ZQ_WindowEvent::ButtonDown:
    case ZQ_WindowEvent::ButtonUp:
        handlePointer(window, event);
        break;
    case ZQ_WindowEvent::MouseWheel:
        handleWheel(event);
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
    if (!finished) refresh();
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
    const std::optional<Hit> hit = hitTest(originX + float(event.x), originY + float(event.y));
    switch (event.type)
    {
    case ZQ_WindowEvent::ButtonDown:
        if (!hit)
        {
            finish(0);
            return;
        }
        pointerUsed = true;
        if (hit->arrow != 0)
            scroll(hit->level, hit->arrow);
        else
            pointAt(*hit);
        return;
    case ZQ_WindowEvent::ButtonUp:
    {
        if (!hit || hit->row < 0 || !pointerUsed) return;
        const Row& released = levels[size_t(hit->level)].rows[size_t(hit->row)];
        if (released.kind == RowKind::Item && released.enabled) finish(released.entry);
        return;
    }
    default:
        restingOn = hit && hit->arrow != 0 ? *hit : Hit{};
        if (!hit) return;
        pointerUsed = true;
        pointAt(*hit);
        return;
    }
}

void ZQ_AGG_PopupMenu::handleWheel(const ZQ_WindowEvent& event)
{
    // Wheel points are the screen's.
    float x = float(event.x), y = float(event.y);
    if (insideEditor && owner)
    {
        int32_t originX = 0, originY = 0;
        owner->getScreenOrigin(originX, originY);
        x -= float(originX);
        y -= float(originY);
    }
    const std::optional<Hit> hit = hitTest(x, y);
    const int32_t level = hit ? hit->level : int32_t(levels.size()) - 1;
    const int32_t notches = std::max(1, std::abs(event.wheelDelta) / wheelNotch);
    scroll(level, (event.wheelDelta > 0 ? -1 : 1) * notches * rowsPerWheelNotch);
}

void ZQ_AGG_PopupMenu::pointAt(const Hit& hit)
{
    Level& at = levels[size_t(hit.level)];
    const bool deepest = int32_t(levels.size()) == hit.level + 1;
    if (hit.row < 0)
    {
        if (deepest) at.highlighted = -1;
        return;
    }
    const Row& pointed = at.rows[size_t(hit.row)];
    const bool opensNext = !deepest && levels[size_t(hit.level) + 1].parentRow == hit.row;
    if (!opensNext) closeLevelsBelow(hit.level);
    at.highlighted = pointed.isSelectable() ? hit.row : -1;
    if (pointed.kind == RowKind::SubMenu && pointed.enabled && !opensNext)
        openSubMenu(hit.level, hit.row, false);
}

bool ZQ_AGG_PopupMenu::scroll(int32_t level, int32_t rows)
{
    if (level < 0 || level >= int32_t(levels.size())) return false;
    Level& at = levels[size_t(level)];
    const int32_t first = std::clamp(at.firstRow + rows, 0, at.lastFirstRow);
    if (!at.scrolls || first == at.firstRow) return false;
    at.firstRow = first;
    // The submenus beside it would point at rows that moved.
    closeLevelsBelow(level);
    return true;
}

void ZQ_AGG_PopupMenu::scrollToHighlight(Level& level)
{
    if (!level.scrolls || level.highlighted < 0) return;
    if (level.highlighted < level.firstRow) level.firstRow = level.highlighted;
    while (level.firstRow < level.lastFirstRow && !shownTop(level, level.highlighted))
        ++level.firstRow;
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
            scrollToHighlight(level);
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
        if (deepest > 0) closeLevelsBelow(deepest - 1);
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
        for (size_t i = 0; i < level->rows.size(); ++i)
        {
            const Row& row = level->rows[i];
            if (row.kind == RowKind::Separator || row.text != text) continue;
            const std::optional<float> top = shownTop(*level, int32_t(i));
            if (!top) return std::nullopt;
            return ZQ_Rect{level->bounds.x, level->bounds.y + *top, level->bounds.w, row.height};
        }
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

std::vector<std::string> ZQ_AGG_PopupMenu::getVisibleTexts(int32_t level) const
{
    std::vector<std::string> texts;
    if (level < 0 || level >= getLevelCount()) return texts;
    const Level& at = levels[size_t(level)];
    for (int32_t row = at.firstRow; row < int32_t(at.rows.size()) && shownTop(at, row); ++row)
        texts.push_back(at.rows[size_t(row)].kind == RowKind::Separator ? "-" : at.rows[size_t(row)].text);
    return texts;
}

bool ZQ_AGG_PopupMenu::isScrolling(int32_t level) const
{
    return level >= 0 && level < getLevelCount() && levels[size_t(level)].scrolls;
}

std::optional<ZQ_Rect> ZQ_AGG_PopupMenu::getArrowBounds(int32_t level, bool up) const
{
    if (!isScrolling(level)) return std::nullopt;
    const Level& at = levels[size_t(level)];
    const float top = up ? 0.0f : contentBottom(at);
    return ZQ_Rect{at.bounds.x, at.bounds.y + top, at.bounds.w, contentTop(at)};
}
