#pragma once
// The overwrite question answered from a script: the names it was asked for, and its answers in order
// (then 0, "Cancel"). The test view managers answer `askOverwritePreset` through it.
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedOverwrite
{
    int32_t answerOverwrite(const char* name)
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
