#pragma once
// What the picture tests share: the one-colour images a script's graphics read, written before the
// editor opens at a size and GUI scale, and the parameter values a picture shows, set from a table.
#include "support/EditorFixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>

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
