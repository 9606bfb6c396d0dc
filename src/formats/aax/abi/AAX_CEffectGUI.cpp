/*
 * Keeps the data model and the open container of an editor and calls the derived class's view
 * hooks when the container changes.
 */
#include "formats/aax/abi/AAX_CEffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effectParameters)
{
    if (!effectParameters) return AAX_ERROR_NULL_OBJECT;
    parameters = effectParameters;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* newContainer)
{
    if (container)
    {
        // The old container is still set during this call, so the derived class can reach it
        // through GetViewContainer.
        DeleteViewContainer();
        container = nullptr;
    }
    if (!newContainer) return AAX_SUCCESS;
    container = newContainer;
    CreateViewContainer();
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    SetViewContainer(nullptr);
    parameters = nullptr;
    return AAX_SUCCESS;
}
