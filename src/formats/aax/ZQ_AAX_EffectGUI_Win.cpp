#include "formats/aax/ZQ_AAX_EffectGUI_Win.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/aax/ZQ_AAX_ViewInterface.h"
#include "formats/aax/abi/AAX_Interfaces.h"
#include "formats/editor/ZQ_EditorParts.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Log.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_WindowBackend.h"

AAX_CEffectGUI* ZQ_AAX_EffectGUI_Win::create()
{
    return new ZQ_AAX_EffectGUI_Win;
}

ZQ_AAX_EffectGUI_Win::~ZQ_AAX_EffectGUI_Win()
{
    // A host that deletes the editor with its view still open gets it closed first.
    if (viewInterface) DeleteViewContainer();
    ZQ_STD::logPrintf("~ZQ_AAX_EffectGUI_Win");
}

void ZQ_AAX_EffectGUI_Win::CreateViewContainer()
{
    AAX_IViewContainer* container = GetViewContainer();
    const uintptr_t parent = container->GetPtr();
    viewInterface = std::make_unique<ZQ_AAX_ViewInterface>(GetEffectParameters(), this, parent);
    viewMan = std::make_unique<ZQ_AGG_ViewMan>(viewInterface.get(), 0, nullptr, parent);
    ProcessDescription description{};
    viewInterface->getProcessDescription(&description);
    viewMan->setProcessDescription(description);
    if (!ZQ_EditorParts::setDataPaths(*viewMan, description))
        ZQ_STD::logPrintf("Error(ZQ_AAX_EffectGUI_Win::CreateViewContainer): Could not get local data directory");

    ZQ_Rect bounds{0, 0, float(initialWidth), float(initialHeight)};
    viewMan->initialize(bounds);
    window = std::make_unique<ZQ_WindowsWindow>(int32_t(bounds.w), int32_t(bounds.h), parent, viewMan.get(),
                                                ZQ_WindowBackend::forEditor());
    container->SetViewSize(AAX_Point{bounds.h, bounds.w});
    viewInterface->presentPresetChanged();
    viewMan->announcePresetFolder();
}

void ZQ_AAX_EffectGUI_Win::CreateViewContents()
{
    ZQ_STD::logPrintf("Hello CreateViewContents");
}

void ZQ_AAX_EffectGUI_Win::DeleteViewContainer()
{
    ZQ_STD::logPrintf("/ZQ_AAX_EffectGUI_Win::DeleteViewContainer");
    ZQ_EditorParts::close(window, viewMan, viewInterface.get());
    viewInterface.reset();
    ZQ_STD::logPrintf("/ZQ_AAX_EffectGUI_Win::DeleteViewContainer");
}

AAX_Result ZQ_AAX_EffectGUI_Win::GetViewSize(AAX_Point* size) const
{
    ZQ_STD::logPrintf("ZQ_AAX_EffectGUI_Win::GetViewSize (AAX_Point * oViewSize ) const");
    if (!size) return AAX_ERROR_NULL_OBJECT;
    *size = AAX_Point{closedSize, closedSize};
    if (const ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr)
    {
        const ZQ_Rect& bounds = root->getBounds();
        *size = AAX_Point{bounds.h, bounds.w};
    }
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_EffectGUI_Win::ParameterUpdated(AAX_CParamID identifier)
{
    if (!viewInterface) return AAX_SUCCESS;
    const ZQ_ParameterInfo* info = viewInterface->getParamInfo(ZQ_AAX_Parameters::publishedIndexOf(identifier), true);
    if (!info || info->type == ZQ_PARAM_METER || (info->flags & ZQ_PF_INTERNAL)) return AAX_SUCCESS;
    viewInterface->extern_setParameter(info->ParamID, viewInterface->getParameterValuePtr(info->ParamID), false);
    return AAX_SUCCESS;
}
