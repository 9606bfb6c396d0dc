#include "presets/database/PresetRecord.h"

#include <utf8.h>

const std::u16string& PresetRecord::getWideName()
{
    if (wideName.empty() && !name.empty()) wideName = utf8::utf8to16(utf8::replace_invalid(name));
    return wideName;
}
