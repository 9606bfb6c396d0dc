#pragma once
// The view manager's queue of simple message boxes (a title, a text and "OK"), for owners that are no
// GUI objects (the preset database's search lists). The box shows later; the caller does not wait.
#include <string>

class ZQ_MessageBoxQueue
{
  public:
    virtual void queueMessageBox(const std::string& title, const std::string& text) = 0;

  protected:
    ~ZQ_MessageBoxQueue() = default;
};
