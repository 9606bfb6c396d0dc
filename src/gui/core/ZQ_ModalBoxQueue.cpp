#include "gui/core/ZQ_ModalBoxQueue.h"

void ZQ_ModalBoxQueue::queue(ZQ_View_IModalMessageBox* box)
{
    if (box) queued.emplace_back(box);
}

void ZQ_ModalBoxQueue::serve()
{
    if (current && current->isDone()) current.reset();
    if (current || queued.empty()) return;
    current = std::move(queued.front());
    queued.pop_front();
    if (current->init())
        current->show();
    else
        current.reset();
}
