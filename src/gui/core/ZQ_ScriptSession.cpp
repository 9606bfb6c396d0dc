#include "gui/core/ZQ_ScriptSession.h"

#include <algorithm>

bool ZQ_ScriptSession::isLoading(const std::filesystem::path& script) const
{
    return std::find(loading.begin(), loading.end(), script) != loading.end();
}

void ZQ_ScriptSession::forget(const ZQ_ViewControl* control)
{
    if (parseControl == control) parseControl = nullptr;
    if (parseContainer == control) parseContainer = nullptr;
}
