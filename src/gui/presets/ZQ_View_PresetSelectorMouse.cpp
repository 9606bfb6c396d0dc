// The preset selector's hit test, presses (scroll bar, selection, loading, the armed drag), thumb drags,
// the wheel and the arrow keys.
#include "foundation/ZQ_Messages.h"
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_Unicode.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/ModulePresetList.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t arrowLeft = 28, arrowRight = 29, arrowUp = 30, arrowDown = 31;

bool inside(const ZQ_Rect& r, ZQ_Point p)
{
    return r.w > 0 && p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}
} // namespace

PresetListItem* ZQ_View_PresetSelector::itemAt(ZQ_Point point)
{
    const int32_t n = itemCount();
    if (n == 0 || bounds.w <= 0) return nullptr;
    int32_t index;
    if (orientation == horizontal)
        index = int32_t(float(columns) * (point.x - bounds.x) / bounds.w + float(first)) * visibleRows +
                int32_t((point.y - bounds.y) / rowHeight);
    else
    {
        // The columns as drawn: the bar's width is always kept free.
        const int32_t columnWidth = int32_t(bounds.w - barWidth) / columns;
        if (columnWidth <= 0 || point.x >= bounds.x + float(columns * columnWidth)) return nullptr;
        index = first + int32_t((point.y - bounds.y) * 0.0625f) +
                int32_t((point.x - bounds.x) / float(columnWidth)) * columnStride(false);
    }
    if (index < 0 || index >= n || point.x < bounds.x || point.y < bounds.y) return nullptr;
    return &list->getItems()[size_t(index)];
}

bool ZQ_View_PresetSelector::pressScrollBar(ZQ_Point point)
{
    if (step == 0.0f) return false;
    if (inside(thumbRect, point))
    {
        anchor = point;
        thumbState = 1;
        return true;
    }
    if (orientation == horizontal)
        first = point.x < thumbRect.x ? std::max(first - 1, 0) : first + 1;
    else
    {
        const int32_t page = int32_t(thumbRect.h / step);
        first = point.y < thumbRect.y ? std::max(first - page, 0) : first + page;
    }
    redraw();
    return false;
}

bool ZQ_View_PresetSelector::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!isReadable()) return false;
    thumbState = 0;
    pressedFile.reset();
    if (inside(barRect, point)) return pressScrollBar(point);
    PresetListItem* item = itemAt(point);
    if (item) pressedFile = item->getFilePath();
    if (modifiers & modifierSecondary) return showItemMenu(point, modifiers, item);
    if (!item)
    {
        list->getSelection().clear();
        announceSelection();
        redraw();
        return false;
    }
    const bool shift = (modifiers & modifierShift) != 0, alt = (modifiers & modifierAlt) != 0;
    if (alt && !shift)
    {
        if (list->isSelected(item))
            list->deselectItem(item, 1);
        else
            list->selectItem(item, 1);
        redraw();
    }
    else if (shift && !alt)
        shiftSelect(item);
    else if (list->isSelected(item) && countShownSelection() > 1)
        redraw(); // the selection stays for a drag
    else
        loadItem(item);
    // The load may have replaced the items.
    PresetListItem* pressed = list->findPresetItemByPath(*pressedFile);
    if (!pressed || !list->isSelected(pressed) || (list->getDatabase() && !list->isDatabaseReady())) return false;
    pressModifiers = modifiers;
    if (viewMan) viewMan->startDragSession(this);
    return true;
}

void ZQ_View_PresetSelector::shiftSelect(PresetListItem* item)
{
    std::vector<Path>& selection = list->getSelection();
    const Path file = item->getFilePath();
    const PresetItemRef current = list->findCurrentPreset();
    if (!current.item && !list->isSelected(item)) selection.push_back(file);
    if (list->isSelected(item))
        while (!selection.empty() && selection.back() != file)
            selection.pop_back();
    else
    {
        std::vector<PresetListItem>& items = list->getItems();
        const int32_t clicked = int32_t(item - items.data());
        const int32_t direction = clicked >= current.index ? 1 : -1;
        for (int32_t i = current.index;; i += direction)
        {
            const Path path = items[size_t(i)].getFilePath();
            std::erase(selection, path);
            selection.push_back(path);
            if (i == clicked) break;
        }
    }
    announceSelection();
    redraw();
}

void ZQ_View_PresetSelector::loadItem(PresetListItem* item)
{
    const std::string name = item->record->name;
    list->loadPresetItem(item);
    redraw();
    tellSaver(name);
}

void ZQ_View_PresetSelector::tellSaver(const std::string& name)
{
    if (!linkedSaver) return;
    const size_t limit = size_t(std::max<int64_t>(list->maxNameLength, 0));
    linkedSaver->setNameParameter(limit ? ZQ_STD::truncateUtf8(name, limit) : name);
}

void ZQ_View_PresetSelector::announceSelection()
{
    ZQ_Object* root = viewMan ? viewMan->getRootObject() : nullptr;
    if (root && root->getHost())
        root->getHost()->broadcast(this, 0, ZQ_Message_PresetSelectionChanged, 0, static_cast<void*>(list));
}

int32_t ZQ_View_PresetSelector::countShownSelection() const
{
    return int32_t(std::count_if(list->getSelection().begin(), list->getSelection().end(),
                                 [this](const Path& path) { return list->findPresetItemByPath(path) != nullptr; }));
}

void ZQ_View_PresetSelector::mouseDrag(ZQ_Point point, int32_t)
{
    if (thumbState == 0) thumbState = -1;
    if (thumbState != 1 || step == 0.0f) return;
    if (orientation == horizontal)
    {
        const auto steps = int32_t((point.x - anchor.x) / step);
        if (steps == 0) return;
        first = std::max(first + steps, 0);
        anchor.x += float(steps) * step;
    }
    else
    {
        const int32_t columnRows = (itemCount() + columns - 1) / columns;
        const int32_t steps = std::clamp(int32_t((point.y - anchor.y) / step), -first,
                                         std::max(columnRows - visibleRows - first, -first));
        if (steps == 0) return;
        first += steps;
        anchor.y += float(steps) * step;
    }
    redraw();
}

void ZQ_View_PresetSelector::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (step != 0.0f && inside(barRect, point) && !inside(thumbRect, point)) mouseDown(point, modifiers);
}

void ZQ_View_PresetSelector::mouseWheel(int32_t amount, int32_t)
{
    int32_t delta = amount;
    if (orientation == horizontal)
    {
        const char* direction = viewMan ? viewMan->getPreference("All", "Scroll Horizontal", 0) : nullptr;
        if (direction && std::strcmp(direction, "inverted") == 0) delta = -delta;
        first = std::max(first + delta, 0);
    }
    else
        first = std::max(first - delta, 0);
    redraw();
}

bool ZQ_View_PresetSelector::keyDown(int32_t key, int32_t)
{
    if (!isReadable()) return false;
    if (key == arrowLeft || key == arrowRight)
    {
        const PresetItemRef current = list->findCurrentPreset();
        if (columns < 2 || !current.item) return false;
        const int32_t target = current.index + (key == arrowLeft ? -visibleRows : visibleRows);
        if (target < 0 || target >= itemCount()) return false;
        list->loadPresetItem(&list->getItems()[size_t(target)]);
        if (target < first * visibleRows)
            --first;
        else if (target >= visibleRows * (first + columns))
            ++first;
    }
    else if (key == arrowUp || key == arrowDown)
    {
        if (key == arrowUp)
            list->loadPreviousPreset();
        else
            list->loadNextPreset();
        computeVisibleRows();
        makeCurrentPresetVisible();
    }
    else
        return false;
    tellSaver(list->getCurrentPresetName());
    redraw();
    return true;
}
