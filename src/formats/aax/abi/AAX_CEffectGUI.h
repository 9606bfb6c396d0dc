#pragma once
// The editor of one effect instance, the object a host makes through the effect's
// AAX_eProcPtrID_Create_EffectGUI function and deletes through its virtual destructor. Everything runs
// on the host's main thread: Initialize with the instance's data model, SetViewContainer with the
// host's window when the editor opens and with null when it closes, Uninitialize before deleting.
#include "formats/aax/abi/AAX.h"

class AAX_CEffectParameters;
class AAX_IViewContainer;

class AAX_CEffectGUI
{
  public:
    AAX_CEffectGUI() = default;
    virtual ~AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    virtual AAX_Result Initialize(AAX_CEffectParameters* parameters);
    // A container builds the view (CreateViewContainer, then CreateViewContents); null or another
    // container first removes the open one (DeleteViewContainer).
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container);
    // Closes an open view.
    virtual AAX_Result Uninitialize();
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
    // The host's value of the parameter changed.
    virtual AAX_Result ParameterUpdated(AAX_CParamID identifier) = 0;

  protected:
    virtual void CreateViewContainer() = 0;
    virtual void DeleteViewContainer() = 0;
    virtual void CreateViewContents() {}
    AAX_CEffectParameters* GetEffectParameters() const { return parameters; }
    AAX_IViewContainer* GetViewContainer() const { return container; }

  private:
    AAX_CEffectParameters* parameters = nullptr;
    AAX_IViewContainer* container = nullptr;
};

// What the effect descriptor registers under AAX_eProcPtrID_Create_EffectGUI.
using AAX_CCreateEffectGUIProc = AAX_CEffectGUI* (*)();
