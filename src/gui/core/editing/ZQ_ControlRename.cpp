#include "gui/core/editing/ZQ_ControlRename.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The control whose name the text input edits, and its name before.
ZQ_ViewControl* renaming = nullptr;
std::string nameBeforeRenaming;
} // namespace

void ZQ_ControlRename::start(ZQ_ViewControl& control)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    if (!viewMan) return;
    nameBeforeRenaming = control.getName();
    renaming = &control;
    viewMan->startTextInput(&control, ZQ_ViewControl::nameInputMode, control.getNameBuffer(), nullptr);
}

void ZQ_ControlRename::forget(const ZQ_ViewControl& control)
{
    if (renaming == &control) renaming = nullptr;
}

void ZQ_ControlRename::finish(ZQ_ViewControl& control, const char* text)
{
    if (renaming != &control || !text || !(control.getEditFlags() & ZQ_ViewControl::editMode)) return;
    renaming = nullptr;
    if (std::strcmp(text, control.getName()) == 0) return;
    const std::string old = nameBeforeRenaming;
    if (std::strlen(text) < 3)
        control.setName(old);
    else
    {
        control.setName("###");
        ZQ_ViewMan* viewMan = control.getViewMan();
        if (findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, text))
        {
            std::printf("A Control called %s already exists!\n", text);
            control.setName(old);
        }
        else
            control.setName(text);
    }
    control.redraw();
}
