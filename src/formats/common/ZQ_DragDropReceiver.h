#pragma once
// What takes a drag: a control under the pointer, or the editor's one global receiver that takes every
// event of a drag while it is there.
#include "formats/common/ZQ_DragDrop.h"

namespace ZQ_DragDrop
{
class Receiver
{
  public:
    virtual ~Receiver() = default;
    virtual void dragEnter(Session& session) = 0;
    // What a drop here would do.
    virtual Feedback dragOver(Session& session) = 0;
    virtual void dragLeave(Session& session) = 0;
    // True when the drop was taken.
    virtual bool drop(Session& session) = 0;
};
} // namespace ZQ_DragDrop
