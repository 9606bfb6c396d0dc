#include "gui/controls/ZQ_View_ModClient.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_MatrixRouteEdits.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/controls/iModulationAssigner.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstring>

namespace
{
constexpr uint32_t editModeFlag = 0x10000;
} // namespace

ZQ_View_ModClient::ZQ_View_ModClient(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
}

const ZQ_PropertyRow ZQ_View_ModClient::matrixSpotRows[] = {
    ZQ_Property::record<&ZQ_View_ModClient::spotX>("MatrixSpot X", 0, 100, 90, 1),
    ZQ_Property::record<&ZQ_View_ModClient::spotY>("MatrixSpot Y", 0, 100, 10, 1),
    ZQ_Property::record<&ZQ_View_ModClient::spotActive>("MatrixSpot Active", 5, 50, 10, 1),
    ZQ_Property::record<&ZQ_View_ModClient::spotRadius>("MatrixSpot Radius", 4, 30, 8, 0.2f),
};
const ZQ_PropertyTable ZQ_View_ModClient::matrixSpotProperties{matrixSpotRows};

int ZQ_View_ModClient::getMatrixSpotProperties(ZQ_ViewProperty* out)
{
    return matrixSpotProperties.records(*this, out);
}

ZQ_View_Label* ZQ_View_ModClient::valueCaption() const
{
    auto* label = dynamic_cast<ZQ_View_Label*>(getFirstChildControl());
    return label && label->isParentLabel() ? label : nullptr;
}

void ZQ_View_ModClient::beginValueCaption()
{
    if (getEditFlags() & editMode) return;
    captioning = true;
    updateValueCaption();
}

void ZQ_View_ModClient::updateValueCaption()
{
    ZQ_View_Label* label = captioning ? valueCaption() : nullptr;
    if (label && viewMan) label->showCaption(viewMan->getStatusInfo(0)->text);
}

void ZQ_View_ModClient::endValueCaption()
{
    captioning = false;
    if (ZQ_View_Label* label = valueCaption()) label->showCaption({});
}

void ZQ_View_ModClient::showValueStatus(int32_t port, const void* value)
{
    ZQ_ViewControl::showValueStatus(port, value);
    if (port == 0) updateValueCaption();
}

bool ZQ_View_ModClient::handleMouseDown(ZQ_Point point, int32_t modifiers)
{
    // A press without a hover before it (a touch, say) shows the value as well.
    if (!(getEditFlags() & editMode)) captioning = true;
    return ZQ_ViewControl::handleMouseDown(point, modifiers);
}

void ZQ_View_ModClient::handleMouseUp(ZQ_Point point)
{
    ZQ_ViewControl::handleMouseUp(point);
    if (bounds.contains(point) || !captioning) return;
    // Released elsewhere: the pointer has left, and coming back is an entry again.
    endValueCaption();
    if (viewMan && viewMan->getHoverControl() == this) viewMan->setHoverControl(nullptr);
}

void ZQ_View_ModClient::mouseLeave(ZQ_Point, ZQ_Point)
{
    endValueCaption();
}

bool ZQ_View_ModClient::isInMatrixSpot(ZQ_Point point) const
{
    const ZQ_Rect& b = bounds;
    const float cx = b.x + spotX * 0.01f * b.w;
    const float cy = b.y + spotY * 0.01f * b.h;
    const auto dx = int32_t(point.x - cx);
    const auto dy = int32_t(point.y - cy);
    return dx * dx + dy * dy < int32_t(spotActive * spotActive);
}

bool ZQ_View_ModClient::takesSpotEvent(ZQ_Point point) const
{
    return isLinked() && isVisible(true) && isInMatrixSpot(point);
}

bool ZQ_View_ModClient::matrixSpotMouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!takesSpotEvent(point)) return false;
    depthDragging = true;
    depthFine = (modifiers & modifierShift) != 0;
    depthDragPoint = point;
    return true;
}

void ZQ_View_ModClient::continueDepthDrag(ZQ_Point point)
{
    MC_adjustMatrixParameter(depthDragPoint.y - point.y);
    depthDragPoint = point;
}

bool ZQ_View_ModClient::matrixSpotWheel(int32_t amount, int32_t modifiers)
{
    if (!viewMan || !takesSpotEvent(viewMan->getMousePosition())) return false;
    depthFine = (modifiers & modifierShift) != 0;
    MC_adjustMatrixParameter(float(amount));
    return true;
}

bool ZQ_View_ModClient::matrixSpotDoubleClick(ZQ_Point point, int32_t)
{
    if (!takesSpotEvent(point)) return false;
    setLinkedDepth(linkedDepth->defaultValue, "Reset Parameter");
    return true;
}

void ZQ_View_ModClient::MC_adjustMatrixParameter(float delta)
{
    if (!isLinked())
    {
        ZQ_STD::logPrintf("ZQ_View_ModClient::MC_adjustMatrixParameter /w nullptr");
        return;
    }
    setLinkedDepth(linkedDepthValue() + delta * (depthFine ? 0.01f : 1.0f), "Change Mod Depth");
}

float ZQ_View_ModClient::linkedDepthValue() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge && linkedDepth ? bridge->getParameterValue(linkedDepth->ParamID, false) : 0.0f;
}

void ZQ_View_ModClient::setLinkedDepth(float value, const char* undoDescription)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, undoDescription, linkedDepth, this));
    bridge->view_setParameter(linkedDepth->ParamID, &value);
    redraw();
}

std::string ZQ_View_ModClient::sourceName(int32_t sourceIndex) const
{
    if (NamedValueList* list = viewMan ? viewMan->findNamedValueList("Modulation") : nullptr)
        for (const NamedValueListEntry& entry : list->getEntries())
            if (entry.value == sourceIndex) return entry.label;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    ZQ_View_Interface::NameText* names = bridge ? bridge->getModulatorList() : nullptr;
    if (!names || sourceIndex < 0 || sourceIndex >= bridge->getModulatorCount()) return {};
    return std::string(names[sourceIndex], strnlen(names[sourceIndex], ZQ_View_Interface::nameSize));
}

bool ZQ_View_ModClient::buildModulationMenu(ZQ_Menu::Menu& menu, const ZQ_ParameterInfo* parameter)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return false;
    const std::vector<ModMatrixRoute> routes =
        ModMatrixAccess::findRoutesByTarget(bridge->getModuleAccessors(), parameter->ParamID);
    if (routes.empty()) return false;
    ZQ_Menu::Menu* removal = menu.addSubMenu("remove modulation");
    for (const ModMatrixRoute& route : routes)
        removal->addActionCopy(sourceName(route.sourceIndex) + ZQ_MatrixRouteEdits::slotTag(route),
                               [this, route]
                               {
                                   const auto* assigner = dynamic_cast<iModulationAssigner*>(linkedAssigner);
                                   ZQ_MatrixRouteEdits::removeRoute(*viewMan, route,
                                                                    assigner && assigner->revealsMatrix());
                               });
    return true;
}

void ZQ_View_ModClient::checkMC_ModValueUpdate()
{
    if (!isLinked())
    {
        ZQ_STD::logPrintf("ZQ_View_ModClient::checkMC_ModValueUpdate /w nullptr");
        return;
    }
    if (linkedDepthValue() != shownDepth) redraw();
}

void ZQ_View_ModClient::link(ZQ_Object* assigner, const ZQ_ParameterInfo* depth)
{
    linkedDepth = depth;
    linkedAssigner = dynamic_cast<ZQ_ViewControl*>(assigner);
    redraw();
    ZQ_STD::logPrintf("Knob %s will now show %s", getName(), depth->name);
    if (auto* list = dynamic_cast<iModulationAssigner*>(assigner)) list->addModClient(this);
}

void ZQ_View_ModClient::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ModulationLink && (param < 0 || data))
    {
        const ZQ_ParameterInfo* target = getParamInfo(0);
        const auto* depth = static_cast<const ZQ_ParameterInfo*>(data);
        if (target && depth && param == target->ParamID)
            link(sender, depth);
        else if (isLinked() && !depth)
        {
            ZQ_STD::logPrintf("Knob %s will not show %s anymore", getName(), linkedDepth->name);
            linkedDepth = nullptr;
            linkedAssigner = nullptr;
            redraw();
        }
    }
    // A link kept to a destroyed assigner would point at freed memory.
    else if (message == ZQ_Message_Destroyed && data && data == linkedAssigner)
        linkedAssigner = nullptr;
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

ZQ_ViewControl* ZQ_View_ModClient::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    ZQ_ViewControl* found = ZQ_ViewControl::getControlInPoint(point, relative, best);
    if (getEditFlags() & editModeFlag) return found;
    return takesSpotEvent(point) ? this : found;
}

ZQ_Colour* ZQ_View_ModClient::viewManColour(const char* first, const char* second) const
{
    if (!viewMan) return nullptr;
    ZQ_Colour* colour = viewMan->findColour(first);
    return colour ? colour : viewMan->findColour(second);
}

ZQ_Colour* ZQ_View_ModClient::assignerColour(const char* slotName) const
{
    if (!linkedAssigner) return nullptr;
    for (int32_t slot = 0; slot < linkedAssigner->getNumColours(); ++slot)
        if (const char* name = linkedAssigner->getColourName(slot); name && std::strcmp(name, slotName) == 0)
            return linkedAssigner->getColour(slot);
    return nullptr;
}

void ZQ_View_ModClient::drawForeground(ZQ_Context* context)
{
    if (isLinked() && isVisible(true))
    {
        ZQ_Colour* own = viewManColour("ModMatrixBeamOver", "orange");
        ZQ_Colour* beam = assignerColour("ModColour");
        ZQ_Colour* highlight = assignerColour("BeamHighlight");
        if (!highlight) highlight = beam;
        if (!highlight) highlight = viewManColour("ModMatrixBeamOver", "white");
        if (!beam) beam = own;
        if (!highlight) highlight = beam;
        shownDepth = linkedDepthValue();
        drawModulationRing(context, shownDepth, false, beam, highlight);
    }
    ZQ_ViewControl::drawForeground(context);
}

void ZQ_View_ModClient::drawMatrixSpot(ZQ_Context* context)
{
    if (!isLinked() || !isVisible(true)) return;
    ZQ_Colour* colour = assignerColour("ModColour");
    if (!colour) colour = viewManColour("ModMatrixBeamOver", "orange");
    if (!colour) return;
    const ZQ_Rect& b = bounds;
    context->setPaintColour(colour);
    context->fillCircle({b.x + spotX * 0.01f * b.w, b.y + spotY * 0.01f * b.h}, b.w * spotRadius * 0.01f);
}
