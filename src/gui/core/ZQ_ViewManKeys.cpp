// Keys: the undo keys, focus moves between controls by geometry, the editor's shortcut table, and
// the text input the platform's field runs.
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"

void ZQ_ViewMan::startTextInput(ZQ_ViewControl* target, int32_t mode, const char* text, void* userData)
{
    ++textInput.nesting;
    textInput.target = target;
    textInput.mode = mode;
    textInput.text = text ? text : "";
    textInput.userData = userData;
}

void ZQ_ViewMan::requestTextInput(ZQ_ViewControl* target, int32_t mode, const char* text, void* userData)
{
    if (textInputMode != 0) return;
    textInputMode = 1;
    startTextInput(target, mode, text, userData);
}

void ZQ_ViewMan::abortTextInput(int32_t flag)
{
    finishTextInput(flag, textInput.userData);
}

void ZQ_ViewMan::finishTextInput(int32_t flag, void* data)
{
    textInputMode = 0;
    ZQ_STD::logPrintf("ZQ_ViewMan::abortTextInput()");
    ZQ_ViewControl* target = textInput.target;
    textInput.target = nullptr;
    if (target) target->receiveMessage(this, ZQ_ViewControl::messageTextInputDone, flag, data);
    textInput.mode = 0;
    textInput.text.clear();
    textInput.userData = nullptr;
    busy = false;
    if (textInput.nesting >= 1) --textInput.nesting;
    ZQ_STD::logPrintf("ZQ_ViewMan::abortTextInput called");
}
