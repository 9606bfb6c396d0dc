#pragma once
// The editor's modal message boxes: queued, then shown one at a time in the order queued.
#include "gui/core/ZQ_View_IModalMessageBox.h"

#include <cstddef>
#include <deque>
#include <memory>

class ZQ_ModalBoxQueue
{
  public:
    // The queue owns the box.
    void queue(ZQ_View_IModalMessageBox* box);
    // A finished box goes, then the next queued box is built and shown; one that cannot be built goes.
    void serve();
    ZQ_View_IModalMessageBox* getCurrent() const { return current.get(); }
    size_t getNumQueued() const { return queued.size(); }

  private:
    std::deque<std::unique_ptr<ZQ_View_IModalMessageBox>> queued;
    std::unique_ptr<ZQ_View_IModalMessageBox> current;
};
