#pragma once
// What the picture tests share: the one-colour images a script's graphics read, written before the
// editor opens at a size and GUI scale, the script lines that fill a control's slots, and the parameter
// values a picture shows, set from a table.
#include "support/EditorFixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct PlainImage
{
    const char* path; // below Images
    int32_t width, height;
    uint32_t colour; // 0xAARRGGBB
};

struct ParameterSetting
{
    const char* module;
    const char* key;
    float value;
};

// The lines that set a control's slots of one kind ("colours", "graphics") to the names, from slot first on.
inline std::string slots(const char* control, const char* kind, const std::vector<std::string>& names,
                         int32_t first = 0)
{
    std::string lines;
    int32_t slot = first;
    for (const std::string& name : names)
        lines += std::string("PROPERTY control='") + control + "' name='" + kind + "' id='" +
                 std::to_string(slot++) + "' value='" + name + "'\n";
    return lines;
}

inline void openPicture(EditorFixture& editor, std::initializer_list<PlainImage> images,
                        const std::string& script, int32_t width, int32_t height, float guiScale)
{
    for (const PlainImage& image : images)
        editor.writeImage(image.path, image.width, image.height, image.colour);
    editor.writeScript(script);
    editor.open(width, height);
    editor.getViewMan().setGUIScale(guiScale);
}

inline void setValues(EditorFixture& editor, std::initializer_list<ParameterSetting> settings)
{
    for (const ParameterSetting& setting : settings)
        editor.setValue(setting.module, setting.key, setting.value);
}
