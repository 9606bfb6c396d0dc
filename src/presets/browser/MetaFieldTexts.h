#pragma once
// What the author and bank folders say and show, by preset field kind (1 author, 7 bank).
#include <cstdint>

struct MetaFieldTexts
{
    int32_t kind;
    const char* condition;       // the value folders' condition, the value bound to its "?"
    const char* distinctValues;  // the values in no-case order, below the folder bound to the clause
    const char* placeholder;     // the value folder of presets without a value
    const char* changeAction;    // a value folder's drop of presets
    const char* removeAction;    // the placeholder's drop of presets
    const char* newValueAction;  // the parent's extra action, which names the value of a drop
    const char* icon;            // the parent's icon
    const char* folderDropText;  // the parent's drop of a folder
    const char* presetsDropText; // the parent's drop of presets
    const char* deleteAction;    // a value folder's delete action

    // Kind 1 or 7; any other kind is a caller's fault and throws.
    static const MetaFieldTexts& of(int32_t kind);
};
