#include "ExitHostWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>

ExitHostWindow::ExitHostWindow()
{
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    window = xcb_generate_id(connection);
    const uint32_t values[] = {screens.data->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 800, 600, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(connection, window);
    sync();
}

ExitHostWindow::~ExitHostWindow()
{
    if (window) xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
}

void ExitHostWindow::sync()
{
    if (xcb_connection_has_error(connection)) return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
}
