#include "presets/browser/ModulePresetListMaker.h"

#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_ViewMan.h"
#include "presets/browser/ModulePresetList.h"

ZQ_IPresetList* ModulePresetListMaker::createModulePresetList(ZQ_IViewMan* viewMan, const char* domainName,
                                                              const char* shortName, int32_t kind,
                                                              uint32_t extra)
{
    auto* editor = dynamic_cast<ZQ_ViewMan*>(viewMan);
    if (!editor) return nullptr;
    ProcessDescription description{};
    if (ZQ_View_Interface* bridge = editor->getViewInterface()) bridge->getProcessDescription(&description);
    auto* list = new ModulePresetList(editor, description.productName, domainName ? domainName : "",
                                      shortName ? shortName : "", kind);
    list->maxNameLength = int64_t(extra);
    return list;
}

void ModulePresetListMaker::install()
{
    static ModulePresetListMaker maker;
    ZQ_IPresetListMaker::setInstance(&maker);
}
