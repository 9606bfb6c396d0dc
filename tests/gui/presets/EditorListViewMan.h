#pragma once
// The preset model's view manager as the editor is: the platform test view manager with a root control,
// recording its message boxes and answering the overwrite question from a script.
#include "support/TestPlatformViewMan.h"

#include <string>
#include <vector>

class EditorListViewMan : public TestPlatformViewMan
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
    // The overwrite question: the names it was asked for, and its answers in order (then "Cancel").
    int32_t askOverwritePreset(const char* name) override
    {
        overwriteAsked.push_back(name ? name : "");
        if (overwriteAnswers.empty()) return 0;
        const int32_t answer = overwriteAnswers.front();
        overwriteAnswers.erase(overwriteAnswers.begin());
        return answer;
    }
    std::vector<std::string> overwriteAsked;
    std::vector<int32_t> overwriteAnswers;
};
