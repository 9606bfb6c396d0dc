#include "gui/core/ZQ_ThemeList.h"

void ZQ_ThemeList::add(const std::filesystem::path& scriptPath, const char* name, int32_t graphicPath,
                       bool editorSetup)
{
    for (const ZQ_ThemeRecord& theme : records)
        if (theme.scriptPath.lexically_normal() == scriptPath.lexically_normal()) return;
    records.push_back({scriptPath, name ? name : "", graphicPath, editorSetup});
}

const ZQ_ThemeRecord* ZQ_ThemeList::get(int32_t position) const
{
    return position >= 0 && size_t(position) < records.size() ? &records[size_t(position)] : nullptr;
}

const ZQ_ThemeRecord* ZQ_ThemeList::find(const char* name) const
{
    for (const ZQ_ThemeRecord& theme : records)
        if (name && theme.name == name) return &theme;
    return nullptr;
}

const ZQ_ThemeRecord* ZQ_ThemeList::findByScript(const std::filesystem::path& script) const
{
    for (const ZQ_ThemeRecord& theme : records)
    {
        const bool same = theme.graphicPathIndex == 0 ? theme.scriptPath.filename() == script.filename()
                                                      : theme.scriptPath.lexically_normal() == script.lexically_normal();
        if (same) return &theme;
    }
    return nullptr;
}
