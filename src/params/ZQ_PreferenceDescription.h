#pragma once
// The static record by which a control, the view manager or the preset model declares one of its
// preferences: where it is stored, its default and the values menus offer.
#include <cstdint>

struct ZQ_PreferenceDescription
{
    static constexpr int textSize = 32;

    enum Scope
    {
        scopeControlName = 0,
        scopeControlType = 1, // per control type, or view-wide
        scopeScriptDefault = 2,
        scopeAudio = 3,
        scopeAllViews = 4, // stored under "All"
    };

    char section[textSize];
    char key[textSize];
    char defaultValue[textSize];
    int32_t id;
    int32_t scope;
    uint8_t flag;
    const char (*options)[textSize];
    int32_t optionCount;
};
