#pragma once
// The AAX editor of one instance: inside the host's view container it builds the bridge
// (ZQ_AAX_ViewInterface) and the editor session on it, and tears them down when the container goes.
// Every call comes on the host's main thread.
#include "formats/aax/abi/AAX_CEffectGUI.h"
#include "formats/editor/ZQ_EditorSession.h"

#include <memory>

class ZQ_AAX_ViewInterface;
class ZQ_AGG_ViewMan;
class ZQ_WindowsWindow;

class ZQ_AAX_EffectGUI_Win : public AAX_CEffectGUI
{
  public:
    // The creation function the effect registers under AAX_eProcPtrID_Create_EffectGUI.
    static AAX_CEffectGUI* create();

    ZQ_AAX_EffectGUI_Win() = default;
    ~ZQ_AAX_EffectGUI_Win() override;

    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result ParameterUpdated(AAX_CParamID identifier) override;

    AAX_IViewContainer* getContainer() const { return GetViewContainer(); }
    // What the host shows; null while no container is open.
    ZQ_AAX_ViewInterface* getViewInterface() const { return viewInterface.get(); }
    ZQ_AGG_ViewMan* getViewMan() const { return editor.getEditor(); }
    ZQ_WindowsWindow* getWindow() const { return editor.getWindow(); }

    // GetViewSize without a view manager.
    static constexpr float closedSize = 300.0f;

  protected:
    void CreateViewContainer() override;
    void DeleteViewContainer() override;
    void CreateViewContents() override;

  private:
    std::unique_ptr<ZQ_AAX_ViewInterface> viewInterface;
    ZQ_EditorSession editor;
};
