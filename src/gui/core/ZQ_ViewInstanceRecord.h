#pragma once
// What every editor of one product in the process shares: its preference view, and how many set-up
// editors use it. Records live in a process-wide list from first use until the last view manager goes.
#include <cstdint>

class ZQ_PreferencesView;

struct ZQ_ViewInstanceRecord
{
    static constexpr int nameSize = 32; // the product name, 31 characters at most

    char name[nameSize] = {};
    // Raised by each editor's set-up, lowered by its teardown; the last user stores the preferences.
    int32_t users = 0;
    ZQ_ViewInstanceRecord* next = nullptr;
    // Null when the registry of preference views was full.
    ZQ_PreferencesView* preferencesView = nullptr;
};
