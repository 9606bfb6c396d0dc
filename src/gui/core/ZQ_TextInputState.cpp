#include "gui/core/ZQ_TextInputState.h"

void ZQ_TextInputState::start(ZQ_ViewControl* control, int32_t bytes, char* field, void* value)
{
    ++nesting;
    target = control;
    length = bytes;
    text = field ? field : "";
    buffer = field;
    userData = value;
}

ZQ_ViewControl* ZQ_TextInputState::takeTarget()
{
    ZQ_ViewControl* taken = target;
    target = nullptr;
    return taken;
}

void ZQ_TextInputState::end()
{
    length = 0;
    text.clear();
    buffer = nullptr;
    userData = nullptr;
    if (nesting >= 1) --nesting;
}

void ZQ_TextInputState::forget(const ZQ_ViewControl* control)
{
    if (target == control) target = nullptr;
}

void ZQ_TextInputState::setDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder)
{
    ZQ_TextInputDelegate* taken = holder.release();
    if (taken == delegate.get()) return;
    delegate.reset(taken);
}
