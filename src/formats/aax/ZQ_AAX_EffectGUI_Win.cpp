/*
 * Connects the host's view container to the plug-in's own editor. Opening builds a view interface
 * from the effect's parameters and the host's parent window, then opens the editor on it; closing
 * takes them down in reverse. The view interface doubles as the open flag: while it is null,
 * parameter updates are ignored and the destructor has nothing to close.
 */
#include "formats/aax/ZQ_AAX_EffectGUI_Win.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/aax/ZQ_AAX_ViewInterface.h"
#include "formats/aax/abi/AAX_Interfaces.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Log.h"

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
    ProcessDescription description{};
    viewInterface->getProcessDescription(&description);
    if (!editor.open(*viewInterface, description, parent))
    {
        ZQ_STD::logPrintf("Error(ZQ_AAX_EffectGUI_Win::CreateViewContainer): no editor window");
        // Marks the view as closed again, so ParameterUpdated and the destructor leave it alone.
        viewInterface.reset();
        return;
    }
    if (!editor.foundDataFolder())
        ZQ_STD::logPrintf("Error(ZQ_AAX_EffectGUI_Win::CreateViewContainer): Could not get local data directory");
    int32_t width = 0, height = 0;
    editor.getWindowSize(width, height);
    // The point takes height before width.
    container->SetViewSize(AAX_Point{float(height), float(width)});
    viewInterface->presentPresetChanged();
    editor.getViewMan()->announcePresetFolder();
}

void ZQ_AAX_EffectGUI_Win::CreateViewContents()
{
    ZQ_STD::logPrintf("Hello CreateViewContents");
}

void ZQ_AAX_EffectGUI_Win::DeleteViewContainer()
{
    ZQ_STD::logPrintf("/ZQ_AAX_EffectGUI_Win::DeleteViewContainer");
    // The editor was opened on a reference to the interface, so it must close before the interface
    // is destroyed.
    editor.close();
    viewInterface.reset();
    ZQ_STD::logPrintf("/ZQ_AAX_EffectGUI_Win::DeleteViewContainer");
}

AAX_Result ZQ_AAX_EffectGUI_Win::GetViewSize(AAX_Point* size) const
{
    ZQ_STD::logPrintf("ZQ_AAX_EffectGUI_Win::GetViewSize (AAX_Point * oViewSize ) const");
    if (!size) return AAX_ERROR_NULL_OBJECT;
    *size = AAX_Point{closedSize, closedSize};
    // closedSize remains the answer until the editor can report a size.
    if (float width = 0.0f, height = 0.0f; editor.getEditorSize(width, height))
        *size = AAX_Point{height, width};
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_EffectGUI_Win::ParameterUpdated(AAX_CParamID identifier)
{
    if (!viewInterface) return AAX_SUCCESS;
    const ZQ_ParameterInfo* info = viewInterface->getParamInfo(ZQ_AAX_Parameters::publishedIndexOf(identifier), true);
    if (!info || info->type == ZQ_PARAM_METER || (info->flags & ZQ_PF_INTERNAL)) return AAX_SUCCESS;
    // The host passes only the identifier, so the current value is read through the view
    // interface.
    viewInterface->extern_setParameter(info->ParamID, viewInterface->getParameterValuePtr(info->ParamID), false);
    return AAX_SUCCESS;
}
