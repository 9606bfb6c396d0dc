#pragma once
// The overwrite question answered from a script, later, as the editor's question is: the names it was
// asked for, and its answers in order (then 0, "Cancel"), handed out by answerAsked. The test view
// managers answer `askOverwritePreset` through it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScriptedOverwrite
{
    void holdOverwriteQuestion(const char* name, std::function<void(int32_t)> answered)
    {
        overwriteAsked.push_back(name ? name : "");
        heldQuestions.push_back(std::move(answered));
    }
    // The questions asked so far get their answers; false when none was waiting.
    bool answerAsked()
    {
        if (heldQuestions.empty()) return false;
        std::vector<std::function<void(int32_t)>> asked;
        asked.swap(heldQuestions);
        for (const std::function<void(int32_t)>& answered : asked)
        {
            int32_t answer = 0;
            if (!overwriteAnswers.empty())
            {
                answer = overwriteAnswers.front();
                overwriteAnswers.erase(overwriteAnswers.begin());
            }
            if (answered) answered(answer);
        }
        return true;
    }
    std::vector<std::string> overwriteAsked;
    std::vector<int32_t> overwriteAnswers;
    std::vector<std::function<void(int32_t)>> heldQuestions;
};
