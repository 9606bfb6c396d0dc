#include "platform/ZQ_OffscreenWindows.h"

#include "platform/ZQ_PngFile.h"

#include <algorithm>
#include <cstdio>

class ZQ_OffscreenWindows::Window : public ZQ_NativeWindow
{
  public:
    Window(ZQ_OffscreenWindows& owner, ZQ_WindowProc proc, uintptr_t handle)
        : ZQ_NativeWindow(proc), owner(owner), handle(handle)
    {
    }
    ~Window() override { owner.remove(handle); }

    uintptr_t getHandle() const override { return handle; }
    void setFocus() override { owner.focus = handle; }
    void setCapture() override { owner.capture = handle; }
    void releaseCapture() override
    {
        if (owner.capture == handle) owner.capture = 0;
    }
    bool hasCapture() const override { return owner.capture == handle; }
    bool grabPointer() override
    {
        owner.capture = handle;
        return true;
    }
    void getScreenOrigin(int32_t& x, int32_t& y) override { owner.getPosition(handle, x, y); }
    void setDropTarget(ZQ_NativeDropTarget* target) override
    {
        if (Node* node = owner.find(handle)) node->dropTarget = target;
    }
    bool startDrag(const std::optional<std::string>& uriList, uint32_t allowedEffects,
                   std::function<void(uint32_t)> finished, const ZQ_DragImage& image) override
    {
        Node* node = owner.find(handle);
        if (!node || node->drag) return false;
        node->drag = Drag{uriList, allowedEffects, std::move(finished), image};
        return true;
    }
    void setClipboard(const ZQ_ClipboardData& data, bool selection) override
    {
        (selection ? owner.selection : owner.clipboard) = data;
    }
    std::optional<ZQ_ClipboardData> getClipboard(bool selection, int32_t) override
    {
        return selection ? owner.selection : owner.clipboard;
    }
    void presentAt(const uint32_t* pixels, int32_t mapWidth, int32_t mapHeight, int32_t x, int32_t y,
                   int32_t width, int32_t height, int32_t windowX, int32_t windowY) override
    {
        Node* node = owner.find(handle);
        if (!node || !pixels ||
            !clipPresent(mapWidth, mapHeight, node->width, node->height, x, y, width, height, windowX,
                         windowY))
            return;
        for (int32_t row = 0; row < height; ++row)
            std::copy_n(pixels + size_t(y + row) * size_t(mapWidth) + size_t(x), width,
                        node->pixels.data() + size_t(windowY + row) * size_t(node->width) + size_t(windowX));
    }

  protected:
    void passKeyToParent(const ZQ_WindowEvent& event) override
    {
        Node* node = owner.find(handle);
        if (Node* parent = node ? owner.find(node->parent) : nullptr)
            parent->handedOnKeys.push_back(event.key);
    }

  private:
    ZQ_OffscreenWindows& owner;
    uintptr_t handle;
};

bool ZQ_OffscreenWindows::registerClass(const char* className, ZQ_WindowProc proc)
{
    return classes.emplace(className, proc).second;
}

bool ZQ_OffscreenWindows::unregisterClass(const char* className)
{
    return classes.erase(className) == 1;
}

bool ZQ_OffscreenWindows::isClassRegistered(const char* className) const
{
    return classes.count(className) == 1;
}

std::unique_ptr<ZQ_NativeWindow> ZQ_OffscreenWindows::createWindow(const char* className, uintptr_t parent,
                                                                   int32_t width, int32_t height)
{
    if (!parent || !find(parent)) return nullptr;
    return makeWindow(className, parent, width, height, false, 0, 0);
}

std::unique_ptr<ZQ_NativeWindow> ZQ_OffscreenWindows::createPopup(const char* className, int32_t x, int32_t y,
                                                                  int32_t width, int32_t height)
{
    return makeWindow(className, 0, width, height, true, x, y);
}

std::vector<uintptr_t> ZQ_OffscreenWindows::getPopups() const
{
    std::vector<uintptr_t> popups;
    for (const auto& [handle, node] : nodes)
        if (node.popup) popups.push_back(handle);
    return popups;
}

bool ZQ_OffscreenWindows::getPosition(uintptr_t window, int32_t& x, int32_t& y) const
{
    const Node* node = find(window);
    if (!node) return false;
    x = node->x;
    y = node->y;
    return true;
}

std::unique_ptr<ZQ_NativeWindow> ZQ_OffscreenWindows::makeWindow(const char* className, uintptr_t parent,
                                                                 int32_t width, int32_t height, bool popup,
                                                                 int32_t x, int32_t y)
{
    auto found = classes.find(className);
    if (found == classes.end() || width <= 0 || height <= 0) return nullptr;
    uintptr_t handle = nextHandle++;
    auto window = std::make_unique<Window>(*this, found->second, handle);
    Node& node = nodes[handle];
    node.parent = parent;
    node.popup = popup;
    node.x = x;
    node.y = y;
    node.width = width;
    node.height = height;
    node.window = window.get();
    node.pixels.assign(size_t(width) * size_t(height), 0);
    ZQ_WindowEvent create;
    create.type = ZQ_WindowEvent::Create;
    window->dispatch(create);
    return window;
}

uintptr_t ZQ_OffscreenWindows::createHostWindow(uintptr_t parent, int32_t width, int32_t height)
{
    if (parent && !find(parent)) return 0;
    uintptr_t handle = nextHandle++;
    Node& node = nodes[handle];
    node.parent = parent;
    node.width = width;
    node.height = height;
    node.pixels.assign(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0);
    return handle;
}

bool ZQ_OffscreenWindows::getWorkArea(uintptr_t window, ZQ_ScreenArea& area)
{
    if (!workArea || !find(window)) return false;
    area = *workArea;
    return true;
}

uintptr_t ZQ_OffscreenWindows::getWalkParent(uintptr_t window)
{
    const Node* node = find(window);
    return node ? node->parent : 0;
}

bool ZQ_OffscreenWindows::getSize(uintptr_t window, int32_t& width, int32_t& height)
{
    const Node* node = find(window);
    if (!node) return false;
    width = node->width;
    height = node->height;
    return true;
}

void ZQ_OffscreenWindows::resize(uintptr_t window, int32_t width, int32_t height)
{
    Node* node = find(window);
    if (!node || width <= 0 || height <= 0) return;
    node->width = width;
    node->height = height;
    node->pixels.assign(size_t(width) * size_t(height), 0);
}

bool ZQ_OffscreenWindows::getPointerPosition(int32_t& x, int32_t& y)
{
    x = pointerX;
    y = pointerY;
    return true;
}

void ZQ_OffscreenWindows::setPointerPosition(int32_t x, int32_t y)
{
    pointerX = x;
    pointerY = y;
}

intptr_t ZQ_OffscreenWindows::inject(uintptr_t window, const ZQ_WindowEvent& event)
{
    Node* node = find(window);
    if (!node || !node->window) return -1;
    modifierState = event.state;
    return node->window->dispatch(event);
}

const std::vector<uint32_t>& ZQ_OffscreenWindows::getPixels(uintptr_t window) const
{
    static const std::vector<uint32_t> none;
    const Node* node = find(window);
    return node ? node->pixels : none;
}

const std::vector<uint32_t>& ZQ_OffscreenWindows::getHandedOnKeys(uintptr_t window) const
{
    static const std::vector<uint32_t> none;
    const Node* node = find(window);
    return node ? node->handedOnKeys : none;
}

bool ZQ_OffscreenWindows::savePng(uintptr_t window, const std::string& path) const
{
    const Node* node = find(window);
    if (!node || node->width <= 0 || node->height <= 0) return false;
    return writePng(path, node->pixels.data(), node->width, node->height, node->width);
}

ZQ_OffscreenWindows::Node* ZQ_OffscreenWindows::find(uintptr_t window)
{
    auto found = nodes.find(window);
    return found == nodes.end() ? nullptr : &found->second;
}

const ZQ_OffscreenWindows::Node* ZQ_OffscreenWindows::find(uintptr_t window) const
{
    auto found = nodes.find(window);
    return found == nodes.end() ? nullptr : &found->second;
}

void ZQ_OffscreenWindows::remove(uintptr_t window)
{
    nodes.erase(window);
    if (focus == window) focus = 0;
    if (capture == window) capture = 0;
}

ZQ_NativeDropTarget* ZQ_OffscreenWindows::getDropTarget(uintptr_t window) const
{
    const Node* node = find(window);
    return node ? node->dropTarget : nullptr;
}

const ZQ_OffscreenWindows::Drag* ZQ_OffscreenWindows::getDrag(uintptr_t window) const
{
    const Node* node = find(window);
    return node && node->drag ? &*node->drag : nullptr;
}

bool ZQ_OffscreenWindows::finishDrag(uintptr_t window, uint32_t performed)
{
    Node* node = find(window);
    if (!node || !node->drag) return false;
    // The callback may start the next drag.
    std::function<void(uint32_t)> finished = std::move(node->drag->finished);
    node->drag.reset();
    finished(performed);
    return true;
}
