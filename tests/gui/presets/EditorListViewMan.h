#pragma once
// The preset model's view manager as the editor is: the platform test view manager with a root control,
// recording its message boxes and answering the overwrite question from a script.
#include "support/ScriptedOverwrite.h"
#include "support/TestPlatformViewMan.h"

#include <string>
#include <vector>

class EditorListViewMan : public TestPlatformViewMan, public ScriptedOverwrite
{
  public:
    explicit EditorListViewMan(ZQ_View_Interface* bridge) : TestPlatformViewMan(bridge) { makeRoot(); }
    ZQ_TimerClientList& timerClients() { return *this; }
    // One tick of the editor's timer for its clients.
    using ZQ_ViewMan::serveTimerClients;
    // Recorded as "title|text", then queued as usual.
    void queueMessageBox(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
        TestPlatformViewMan::queueMessageBox(title, text);
    }
    std::vector<std::string> boxes;
    void askOverwritePreset(const char* name, std::function<void(int32_t)> answered) override
    {
        holdOverwriteQuestion(name, std::move(answered));
    }
};
