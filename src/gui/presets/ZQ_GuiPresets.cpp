#include "gui/presets/ZQ_GuiPresets.h"

#include "gui/presets/EditorDropServices.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "gui/presets/ZQ_View_PresetBrowser.h"
#include "gui/presets/ZQ_View_PresetInspector.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSaver.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_PresetTagger.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "gui/presets/ZQ_View_WavetableSelector.h"

namespace ZQ_GuiPresets
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_PresetSelector>(),
        ZQ_kitClass<ZQ_View_PreferencesMenu>(),
        ZQ_kitClass<ZQ_View_PresetManager>(),
        ZQ_kitClass<ZQ_View_WavetableSelector>(),
        ZQ_kitClass<ZQ_View_TagFilter>(),
        ZQ_kitClass<ZQ_View_PresetTagger>(),
        ZQ_kitClass<ZQ_View_PresetInspector>(),
        ZQ_kitClass<ZQ_View_PresetBrowser>(),
        ZQ_kitClass<ZQ_View_PresetSaver>(),
    };
    return classes;
}

void install()
{
    static const bool registered = []
    {
        ZQ_registerControlClasses(controlClasses());
        return true;
    }();
    (void)registered;
    EditorDropServices::install();
}
} // namespace ZQ_GuiPresets
