#pragma once
// The host's own top-level window on a connection of its own, as a host's toolkit makes it.
#include <cstdint>

struct xcb_connection_t;

class ExitHostWindow
{
  public:
    ExitHostWindow();
    ~ExitHostWindow();
    ExitHostWindow(const ExitHostWindow&) = delete;
    ExitHostWindow& operator=(const ExitHostWindow&) = delete;

    // 0 when the display cannot be opened.
    uint32_t id() const { return window; }
    // Waits until the server has handled every request and drops the events that came back.
    void sync();

  private:
    xcb_connection_t* connection = nullptr;
    uint32_t window = 0;
};
