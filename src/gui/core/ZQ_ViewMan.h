#pragma once
// The editor's central object, one per open editor window: it holds the control tree, receives the
// window's mouse, key and timer events and the InterCom messages for the editor, and reaches the
// plug-in instance only through its view interface.
#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "gui/graphics/ZQ_Context.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQ_ViewControl;

class ZQ_ViewMan : public ZQ_Object, public ZQ_IViewMan
{
  public:
    static constexpr int32_t numStatusInfos = 4;
    static constexpr int32_t numPaths = 8;
    static constexpr int32_t classViewMan = 0x100;

    // Attaches itself to the view interface.
    explicit ZQ_ViewMan(ZQ_View_Interface* viewInterface);
    ~ZQ_ViewMan() override;
    ZQ_ViewMan(const ZQ_ViewMan&) = delete;
    ZQ_ViewMan& operator=(const ZQ_ViewMan&) = delete;

    const char* getName() const override { return "ViewMan"; }
    ZQ_ObjectHost* getObjectHost() { return &objectHost; }

    void setProcessDescription(const ProcessDescription& record) { description = record; }
    const ProcessDescription& getProcessDescription() const { return description; }
    // 3 scripts, 4 images, 5 fonts.
    void setPath(int32_t number, const std::string& path);
    const std::string& getPath(int32_t number) const;
    // Builds the editor for the proposed bounds and answers its real size in them.
    virtual void initialize(ZQ_Bounds& bounds);
    void setGUIScale(float scale) { guiScale = scale; }
    float getGUIScale() const { return guiScale; }
    virtual void beforeDelete();
    virtual void announcePresetFolder() {}
    void invalidateRect(const ZQ_Bounds* rectangle);

    ZQ_ViewControl* getRootControl() { return root.get(); }
    ZQ_ViewControl* getEditRoot() { return editRoot; }
    void setEditRoot(ZQ_ViewControl* control) { editRoot = control; }
    ZQ_Context& getDrawingContext() { return context; }
    ZQ_NativeWindow* getPlatformWindow() const { return platformWindow; }
    int32_t getRepaintCountdown() const { return repaintCountdown; }
    const std::string& getSelectedName() const { return selectedName; }
    bool isStatusInfoShown(int32_t number) const;

    // ZQ_IViewMan: the bridge's side
    ZQ_View_Interface* getViewInterface() const override { return viewInterface; }
    void requestParameterRefresh() override { parameterRefreshRequested = true; }
    void requestInterfaceUpdate(int32_t flag) override;
    void animateGraphics(float) override {}
    void setSelectedName(const char* name) override { selectedName = name ? name : ""; }
    ZQ_StatusInfo* getStatusInfo(int32_t number) override;
    void setStatusInfoState(int32_t number, bool on) override;
    void receiveCom(const char*, const char*) override {}
    void clearMidiLearnSelection() override {}
    ZQ_IViewControl* findControl(const char* name) override;
    ZQ_Object* getTreeObject() override { return this; }
    ZQ_Object* getRootObject() override;

    // ZQ_IViewMan: the window's side
    void timer() override;
    bool handleKeyEvent(int32_t, int32_t) override { return false; }
    bool handleMouseDown(ZQ_Point, int32_t) override { return false; }
    void handleMouseUp(ZQ_Point) override {}
    void handleDoubleClick(ZQ_Point, int32_t) override {}
    void handleMouseWheel(ZQ_Point, int32_t, float) override {}
    bool mouseDragWithDragDrop(ZQ_Point) override { return false; }
    ZQ_Bounds getEditRootBounds() override;
    void setRepaintCountdown(int32_t ticks) override { repaintCountdown = ticks; }
    void setPlatformWindow(ZQ_NativeWindow* window) override { platformWindow = window; }
    void present(int32_t x, int32_t y, int32_t width, int32_t height) override;

  protected:
    // The deferred redraw when the repaint countdown runs out.
    virtual void redraw();

  private:
    ZQ_ObjectHost objectHost{64};
    ZQ_View_Interface* viewInterface;
    std::unique_ptr<ZQ_ViewControl> root;
    ZQ_ViewControl* editRoot = nullptr;
    ProcessDescription description{};
    std::string paths[numPaths];
    float guiScale = 1.0f;
    ZQ_StatusInfo statusInfos[numStatusInfos];
    bool statusShown[numStatusInfos] = {};
    bool parameterRefreshRequested = false;
    bool interfaceUpdateRequested = false;
    int32_t interfaceUpdateFlag = 0;
    int32_t repaintCountdown = 0;
    std::string selectedName;
    ZQ_Context context;
    std::vector<uint32_t> pixels;
    ZQ_NativeWindow* platformWindow = nullptr;
};
