#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_NativeWindow.h"

#include <cmath>

ZQ_ViewMan::ZQ_ViewMan(ZQ_View_Interface* viewInterface) : viewInterface(viewInterface)
{
    objectHost.setName("ViewHost");
    messageMask = classViewMan;
    setHost(&objectHost);
    root = std::make_unique<ZQ_ViewControl>(this, "root", ZQ_Bounds{});
    editRoot = root.get();
    if (viewInterface) viewInterface->attachViewMan(this);
}

ZQ_ViewMan::~ZQ_ViewMan()
{
    root.reset();
    setHost(nullptr);
}

void ZQ_ViewMan::setPath(int32_t number, const std::string& path)
{
    if (number >= 0 && number < numPaths) paths[number] = path;
}

const std::string& ZQ_ViewMan::getPath(int32_t number) const
{
    static const std::string none;
    return number >= 0 && number < numPaths ? paths[number] : none;
}

void ZQ_ViewMan::initialize(ZQ_Bounds& bounds)
{
    root->setBounds(bounds);
    int32_t width = int32_t(std::ceil(bounds.width * guiScale));
    int32_t height = int32_t(std::ceil(bounds.height * guiScale));
    pixels.assign(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0xff000000u);
    context.setDeviceSize(width, height);
    context.setPixelBuffer(pixels.data(), width, height);
}

void ZQ_ViewMan::beforeDelete()
{
    platformWindow = nullptr;
}

void ZQ_ViewMan::invalidateRect(const ZQ_Bounds*)
{
    if (repaintCountdown == 0) repaintCountdown = 1;
}

ZQ_Object* ZQ_ViewMan::getRootObject()
{
    return root.get();
}

ZQ_IViewControl* ZQ_ViewMan::findControl(const char* name)
{
    return root->findControl(name);
}

void ZQ_ViewMan::requestInterfaceUpdate(int32_t flag)
{
    interfaceUpdateRequested = true;
    interfaceUpdateFlag = flag;
}

ZQ_StatusInfo* ZQ_ViewMan::getStatusInfo(int32_t number)
{
    return number >= 0 && number < numStatusInfos ? &statusInfos[number] : nullptr;
}

void ZQ_ViewMan::setStatusInfoState(int32_t number, bool on)
{
    if (number >= 0 && number < numStatusInfos) statusShown[number] = on;
}

bool ZQ_ViewMan::isStatusInfoShown(int32_t number) const
{
    return number >= 0 && number < numStatusInfos && statusShown[number];
}

void ZQ_ViewMan::timer()
{
    if (!viewInterface || !viewInterface->isConnected())
    {
        ZQ_STD::logPrintf("Timer call when Interface is disconnected");
        return;
    }
    viewInterface->pollInterComMessages();
    if (parameterRefreshRequested)
    {
        parameterRefreshRequested = false;
        viewInterface->refreshAllParameters();
    }
    if (interfaceUpdateRequested)
    {
        interfaceUpdateRequested = false;
        viewInterface->updateModulatorUsage(interfaceUpdateFlag != 0);
    }
    if (repaintCountdown > 0 && --repaintCountdown == 1)
    {
        repaintCountdown = 0;
        redraw();
    }
}

void ZQ_ViewMan::redraw()
{
    ZQ_Bounds bounds = getEditRootBounds();
    present(0, 0, int32_t(std::ceil(bounds.width)), int32_t(std::ceil(bounds.height)));
}

ZQ_Bounds ZQ_ViewMan::getEditRootBounds()
{
    return editRoot ? editRoot->getBounds() : ZQ_Bounds{};
}

void ZQ_ViewMan::present(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!platformWindow || !context.getPixels()) return;
    platformWindow->present(context.getPixels(), context.getPixelBufferWidth(),
                            context.getPixelBufferHeight(), x, y, width, height);
}
