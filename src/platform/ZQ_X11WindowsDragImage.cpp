// The X11 back end's drag image: the picture of a drag of ours beside the pointer.
#include "platform/ZQ_X11Windows.h"
#include "platform/ZQ_XcbReply.h"

#include <xcb/xcb.h>

namespace
{
// Down and to the right of the pointer, so the window under the pointer is never the image's.
constexpr int16_t dragImageOffset = 16;
} // namespace

void ZQ_X11Windows::showDragImage(const ZQ_DragImage& image)
{
    hideDragImage();
    constexpr size_t requestHeader = 24;
    const size_t bytes = image.pixels.size() * 4;
    // One request carries the picture: a larger one is left out rather than sent in pieces.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) ||
        bytes + requestHeader > maxRequestBytes)
        return;
    const uint32_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, rootDepth, pixmap, root, uint16_t(image.width), uint16_t(image.height));
    const uint32_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width),
                  uint16_t(image.height), 0, 0, 0, rootDepth, uint32_t(bytes),
                  reinterpret_cast<const uint8_t*>(image.pixels.data()));
    xcb_free_gc(connection, gc);

    int16_t x = 0, y = 0;
    if (ZQ_XcbReply<xcb_query_pointer_reply_t> pointer{
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr)})
    {
        x = int16_t(pointer->root_x + dragImageOffset);
        y = int16_t(pointer->root_y + dragImageOffset);
    }
    dragImageWindow = xcb_generate_id(connection);
    // Value order follows the mask bits: the background before override-redirect.
    const uint32_t values[] = {pixmap, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, dragImageWindow, root, x, y, uint16_t(image.width),
                      uint16_t(image.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, rootVisual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // The window keeps the pixmap as its background.
    xcb_free_pixmap(connection, pixmap);
    xcb_map_window(connection, dragImageWindow);
    xcb_flush(connection);
}

void ZQ_X11Windows::moveDragImage(int16_t rootX, int16_t rootY)
{
    if (!dragImageWindow) return;
    const uint32_t values[] = {uint32_t(int32_t(rootX) + dragImageOffset),
                               uint32_t(int32_t(rootY) + dragImageOffset), XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection, dragImageWindow,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(connection);
}

void ZQ_X11Windows::hideDragImage()
{
    if (!dragImageWindow) return;
    if (connection)
    {
        xcb_destroy_window(connection, dragImageWindow);
        xcb_flush(connection);
    }
    dragImageWindow = 0;
}
