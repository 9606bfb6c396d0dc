#pragma once
// One preference record of the editor's preference store.
#include <cstdint>
#include <vector>

class ZQ_View_IPreferenceListener;

struct PrefRec
{
    static constexpr int textSize = 32; // 31 characters and NUL

    char section[textSize];
    char key[textSize];
    char value[textSize];
    int32_t id;
    // Decides the list once, at creation: 0, 1 and 3 are written to the file, others never.
    int32_t type;
    PrefRec* next;
    int32_t optionKind; // -1 without option texts, 2 once attached
    int32_t optionCount;
    std::vector<ZQ_View_IPreferenceListener*> listeners;
    char* optionTexts; // optionCount texts of 32 bytes, tracked allocation, owned
    char* displayName; // the preferences panel's name for it, 32 bytes, tracked allocation, owned; or null
};
