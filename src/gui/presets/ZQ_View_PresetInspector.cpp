// The preset inspector's description, properties, ports, tree messages, layout passes, header toggles and
// edit menu.
#include "gui/presets/ZQ_View_PresetInspector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/graphics/ZQ_Context.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <exception>

namespace
{
constexpr int32_t textTypes[] = {ZQ_PARAM_TEXT};
constexpr ZQ_PortDefinition presetInspectorPorts[] = {
    {0, "Name", 1, textTypes},     {1, "Path", 1, textTypes},     {2, "Author", 1, textTypes},
    {3, "Description", 1, textTypes}, {4, "Usage", 1, textTypes}, {5, "Category", 1, textTypes},
    {6, "Features", 1, textTypes}, {7, "Character", 1, textTypes}, {8, "Bank", 1, textTypes}};
constexpr char presetInspectorColours[18][32] = {"Background",
                                      "Frame",
                                      "Header Background",
                                      "Header Text",
                                      "Header Frame",
                                      "Header Line",
                                      "Tag Background",
                                      "Tag Frame",
                                      "Tag Text",
                                      "Name Background",
                                      "Name Text",
                                      "Path Background",
                                      "Path Text",
                                      "Author Background",
                                      "Author Text",
                                      "Scrollbar Background",
                                      "Scrollbar Frame",
                                      "Scrollbar Handle"};
constexpr char presetInspectorGraphics[3][32] = {"Background", "Triangle Open", "Triangle Closed"};
} // namespace

const ZQ_PropertyRow ZQ_View_PresetInspector::propertyRows[] = {
    ZQ_Property::include(styleProperties<ZQ_View_PresetInspector>),
    ZQ_Property::record<&ZQ_View_PresetInspector::contentFontSize>("content font size", 0, 99, 10, 1),
    ZQ_Property::include(resizeProperties<ZQ_View_PresetInspector>),
};

const ZQ_ControlDescription ZQ_View_PresetInspector::description = ZQ_ControlDescription("PresetInspector", 200, 100)
                                                                       .withPorts(presetInspectorPorts)
                                                                       .withColours(presetInspectorColours)
                                                                       .withGraphics(presetInspectorGraphics)
                                                                       .withProperties(propertyRows)
                                                                       .withWheel();

ZQ_View_PresetInspector::ZQ_View_PresetInspector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    setResizeTypeH(fixed);
    setResizeTypeV(fixed);
    scrollBar.step = scrollBarWidth;
    updateGeometry();
    if (viewMan) viewMan->addLayoutClient(this);
}

ZQ_View_PresetInspector::~ZQ_View_PresetInspector()
{
    if (viewMan) viewMan->removeLayoutClient(this);
}

ZQ_View_Header* ZQ_View_PresetInspector::getTagSection(int32_t section) const
{
    return section >= sectionCategories && section <= sectionCharacter ? tagSections[section] : nullptr;
}

ModulePresetList* ZQ_View_PresetInspector::presetList() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
}

const ZQ_Tags::Description* ZQ_View_PresetInspector::tagModel() const
{
    // The view manager hands the model out only while the database is ready; the menu shows the tags
    // while it rescans as well.
    const ModulePresetList* list = presetList();
    return list && list->isDatabaseReadable() ? &list->getDatabase()->getImpl().getTagDescription() : nullptr;
}

ZQ_Context* ZQ_View_PresetInspector::drawingContext() const
{
    return viewMan ? viewMan->getDrawingContext() : nullptr;
}

bool ZQ_View_PresetInspector::isWindowReady() const
{
    ZQ_Context* context = drawingContext();
    return context && context->isDrawable();
}

bool ZQ_View_PresetInspector::guarded(const char* what, const std::function<void()>& work) const
{
    try
    {
        work();
        return true;
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("%s: %s failed - %s", getName(), what, error.what());
        return false;
    }
}

std::unique_ptr<PresetMetaData> ZQ_View_PresetInspector::readStoredMetaData(ModulePresetList& list) const
{
    std::unique_ptr<PresetMetaData> metaData;
    const std::optional<int64_t> presetID = list.getCurrentPresetID();
    if (presetID && list.isDatabaseReadable())
        guarded("reading the preset's meta data",
                [&] { metaData = list.getDatabase()->getImpl().getPresetMetaData(*presetID); });
    return metaData;
}

void ZQ_View_PresetInspector::setParameterValue(int32_t port, const void* value)
{
    if (port >= portName && port <= portBank)
    {
        pendingTag = noTag;
        refreshRequested = true;
    }
    ZQ_KitControl::setParameterValue(port, value);
}

void ZQ_View_PresetInspector::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_LayerChanged:
        if (isVisible() != lastVisibility)
        {
            lastVisibility = isVisible();
            rebuildPending = true;
        }
        break;
    case ZQ_Message_TextInputDone:
        finishRename(reinterpret_cast<intptr_t>(data));
        break;
    case ZQ_Message_PresetChanged:
        rebuildPending = true;
        break;
    case ZQ_Message_ViewInitialized:
        receiveMessage(this, ZQ_Message_LayerChanged, 1, nullptr);
        updateGeometry();
        if (isWindowReady() && buildContent())
        {
            refreshContent();
            relayout();
        }
        else
            rebuildPending = true;
        break;
    case ZQ_Message_TagInspectorToggled:
        updateTagSectionVisibility();
        break;
    case ZQ_Message_PresetSelectionChanged:
        if (data && data == static_cast<void*>(presetList())) rebuildPending = true;
        break;
    default:
        break;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_PresetInspector::layoutChanged()
{
    // The rebuild waits on until the database's tag model is there as well.
    if (rebuildPending && isWindowReady() && buildContent())
    {
        rebuildPending = false;
        refreshContent();
        relayout();
        return;
    }
    if (!refreshRequested) return;
    refreshRequested = false;
    if (pendingTag != noTag)
    {
        const int64_t tag = pendingTag;
        pendingTag = noTag;
        pushGroupTagText(tag);
    }
    else
        refreshContent();
    relayout();
}

void ZQ_View_PresetInspector::relayout()
{
    relayoutContent(*this, contentStack);
}

void ZQ_View_PresetInspector::headerCollapseChanged(ZQ_View_Header* header)
{
    // A closed section hides its content, as the tag filter's do.
    if (ZQ_ViewControl* section = header ? header->getFirstChildControl() : nullptr)
        section->setVisible(!header->isCollapsed(), allLayers, false);
    layoutContent();
    redraw();
}

bool ZQ_View_PresetInspector::buildEditMenu(ZQ_Point point, bool asPopup)
{
    return buildSharedEditMenu(*this, point, asPopup);
}
