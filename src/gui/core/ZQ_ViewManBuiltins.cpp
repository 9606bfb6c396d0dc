// The built-ins every editor shares: named colours, the control types scripts can name, the named
// formatters, and the plain default GUI of one module.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_PlaceholderControl.h"
#include "gui/core/ZQ_ViewLight.h"
#include "gui/core/ZQ_ViewPrimitive.h"
#include "gui/core/ZQ_View_BumpFilter.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/core/ZQ_View_PNoise.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_View_Rack.h"
#include "gui/core/ZQ_View_Shadow.h"
#include "gui/core/ZQ_View_StandardFilter.h"
#include "gui/core/ZQ_View_Surface.h"
#include "gui/graphics/ZQ_Colour.h"
#include "params/ZQ_StandardValueToStrings.h"
#include "params/ZQ_ValueToStringObject.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct NamedColour
{
    const char* name;
    uint32_t rgba;
};

// Left out of saved scripts: every editor makes them.
constexpr NamedColour includedColours[] = {
    {"black", 0x000000FF},       {"white", 0xFFFFFFFF},       {"grey", 0x7F7F7FFF},        {"red", 0xFF0000FF},
    {"green", 0x00FF00FF},       {"blue", 0x0000FFFF},        {"yellow", 0xFFFF00FF},      {"orange", 0xFF8800FF},
    {"trans white", 0xFFFFFF80}, {"trans black", 0x00000080}, {"trans red", 0xFF000080},   {"trans green", 0x00FF0080},
    {"trans blue", 0x0000FF80},  {"trans grey", 0x7F7F7F80},  {"invisible", 0x00000000},   {"grey20", 0x202020FF},
    {"grey40", 0x404040FF},      {"grey60", 0x606060FF},      {"greyA0", 0xA0A0A0FF},      {"greyC0", 0xC0C0C0FF},
};

constexpr NamedColour savedColours[] = {
    {"WireC1", 0xFF8800FF}, {"WireC2", 0x8080FFFF}, {"WireC3", 0xFF0000FF},
    {"WireC4", 0xFFFF00FF}, {"WireC5", 0x60FF60FF}, {"WireC6", 0xAFAFAFFF},
    {"CC unset", 0x00FF003F}, {"CC set", 0x00FF005F}, {"CC select", 0x00FF00FF},
};

struct BuiltinType
{
    const char* name;
    float width;
    float height;
    int32_t labelFlags;
    bool container;
};

constexpr BuiltinType builtinTypes[] = {
    {"Knob", 48, 48, 0x1700, false},
    {"Rotary Switch", 28, 28, 0x1700, false},
    {"Pane", 200, 200, 0, true},
    {"RoundedPane", 200, 200, 0, true},
    {"Display", 64, 12, 0x1100, false},
    {"ValueDisplay", 64, 12, 0x1100, false},
    {"Label", 64, 12, 0, false},
    {"EditMenus", 64, 12, 0x1100, false},
    {"LayerSelector", 200, 16, 0, false},
    {"Meter", 103, 16, 0x1700, false},
    {"Button On-Off", 26, 12, 0x1700, false},
    {"ModAssigner", 64, 12, 0, false},
    {"EncoderRGB", 64, 64, 0x1700, false},
    {"Radio/Buttongroup", 30, 100, 0x1700, false},
    {"Wire Out", 24, 24, 0x1700, false},
    {"Wire In", 24, 24, 0x1700, false},
    {"DataGraph", 128, 128, 0x1700, false},
    {"MultiDataGraph", 128, 128, 0x1700, false},
    {"Slider", 24, 103, 0x1700, false},
    {"RangeSlider", 24, 103, 0x1700, false},
    {"GraphicsScene", 100, 103, 0x1700, false},
    {"PresetManager", 400, 400, 0, false},
    {"PresetSelector", 400, 400, 0, false},
    {"PresetSaver", 26, 12, 0x1700, false},
    {"PresetTagger", 64, 12, 0x1100, false},
    {"WavetableSelector On-Off", 26, 12, 0x1700, false},
    {"Keyboard", 720, 108, 0x1700, false},
    {"KeyboardV2", 720, 108, 0x1700, false},
    {"MetaXY", 28, 28, 0x1700, false},
    {"MultiXY", 128, 128, 0x1100, false},
    {"UnoSplineWave", 256, 64, 0x1100, false},
    {"SplineWave", 256, 64, 0x1100, false},
    {"Palette", 24, 103, 0x1700, false},
    {"CompositeView", 128, 128, 0, false},
    {"Surface", 32, 32, 0, false},
    {"ViewPrimitive", 128, 32, 0x1700, false},
    {"ViewLight", 128, 32, 0, false},
    {"StandardFilter", 128, 32, 0, false},
    {"Shadow", 128, 32, 0, false},
    {"PNoise", 128, 32, 0, false},
    {"BumpFilter", 128, 32, 0, false},
    {"RadiusDial", 64, 64, 0x1700, false},
    {"EQView", 221, 117, 0x1700, false},
    {"EQ6_View", 221, 117, 0x1700, false},
    {"GenericEQ_View", 221, 117, 0x1700, false},
    {"SplineEQ_View", 221, 117, 0x1700, false},
    {"SnapshotDial", 129, 129, 0x1700, false},
    {"MultiPoint", 200, 100, 0x1700, false},
    {"MultiOrder", 200, 16, 0x1700, false},
    {"Grid", 200, 100, 0x1700, false},
    {"Rack", 200, 400, 0, true},
    {"Scale4", 132, 68, 0x1700, false},
    {"CollPane", 200, 200, 0, true},
    {"MultiStage", 200, 100, 0x1700, false},
    {"XY", 167, 167, 0x1700, false},
    {"MetaRange", 167, 167, 0x1700, false},
    {"Rec_Knob", 28, 28, 0x1700, false},
    {"GenericStep", 132, 68, 0x1700, false},
    {"FaderBox16", 161, 103, 0x1700, false},
    {"InfoDisplay", 200, 24, 0, false},
    {"GSwitch", 16, 16, 0x1100, false},
    {"ColourView", 100, 100, 0x1700, false},
    {"ShapeEditView", 300, 100, 0x1700, false},
    {"Hotspot", 24, 24, 0x1700, false},
    {"ControlLink", 28, 28, 0x1700, false},
    {"MidiLearnPane", 200, 200, 0, true},
    {"MidiAssignMenu", 430, 12, 0x1100, false},
    {"PreferencesMenu", 430, 12, 0x1100, false},
    {"ModulationTable", 430, 12, 0x1100, false},
    {"GraphicControl", 128, 128, 0x1700, false},
    {"TreeGraph", 24, 24, 0x1700, false},
    {"NodeView", 240, 240, 0x1700, false},
    {"TagFilter", 200, 100, 0, false},
    {"PresetBrowser", 200, 100, 0, false},
    {"PresetInspector", 200, 100, 0, false},
    {"Layout-Spacer", 10, 10, 0, false},
    {"Layout-Stack", 100, 100, 0, true},
    {"Layout-LineFlow", 100, 100, 0, true},
    {"TextInput", 64, 12, 0, false},
    {"Header", 64, 12, 0, false},
    {"StateButton", 26, 12, 0, false},
    {"SegmentEnvelope", 256, 64, 0x1700, false},
    {"SegmentSelector", 256, 64, 0x1700, false},
};
constexpr size_t numBuiltinTypes = std::size(builtinTypes);
static_assert(numBuiltinTypes == 83);

// One factory per row, so each placeholder knows its type name.
template <size_t row>
ZQ_ViewControl* makePlaceholder(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_PlaceholderControl(viewMan, bounds, builtinTypes[row].name, builtinTypes[row].container);
}

template <size_t... rows>
constexpr std::array<ZQ_ControlFactory, sizeof...(rows)> placeholderFactories(std::index_sequence<rows...>)
{
    return {&makePlaceholder<rows>...};
}

constexpr auto builtinFactories = placeholderFactories(std::make_index_sequence<numBuiltinTypes>{});

// The built-in types whose own classes exist; the others keep their placeholders.
struct ClassFactory
{
    const char* name;
    ZQ_ControlFactory factory;
};

const ClassFactory classFactories[] = {
    {"Pane", &ZQ_View_Pane::create},
    {"RoundedPane", &ZQ_View_Pane::createRounded},
    {"CollPane", &ZQ_View_Pane::createCollapsible},
    {"Surface", &ZQ_View_Surface::create},
    {"Layout-Spacer", &ZQ_Layout::Spacer::create},
    {"Layout-Stack", &ZQ_Layout::Stack::create},
    {"Layout-LineFlow", &ZQ_Layout::LineFlow::create},
    {"Rack", &ZQ_View_Rack::create},
    {"EditMenus", &ZQ_View_EditMenus::create},
    {"ViewPrimitive", &ZQ_ViewPrimitive::create},
    {"ViewLight", &ZQ_ViewLight::create},
    {"StandardFilter", &ZQ_View_StandardFilter::create},
    {"Shadow", &ZQ_View_Shadow::create},
    {"PNoise", &ZQ_View_PNoise::create},
    {"BumpFilter", &ZQ_View_BumpFilter::create},
};

// Classes of the control libraries above this one, registered at run time.
std::vector<ClassFactory>& registeredClasses()
{
    static std::vector<ClassFactory> classes;
    return classes;
}

ZQ_ControlFactory factoryOfRow(size_t row)
{
    for (const ClassFactory& known : registeredClasses())
        if (std::strcmp(known.name, builtinTypes[row].name) == 0) return known.factory;
    for (const ClassFactory& known : classFactories)
        if (std::strcmp(known.name, builtinTypes[row].name) == 0) return known.factory;
    return builtinFactories[row];
}

ZQ_Colour* addNamedColours(ZQ_ViewMan* viewMan, const NamedColour* colours, size_t count)
{
    ZQ_Colour* first = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        auto* colour = new ZQ_Colour(viewMan, colours[i].name, colours[i].rgba);
        viewMan->addColour(colour);
        if (!first) first = colour;
    }
    return first;
}
} // namespace

ZQ_ControlFactory ZQ_ViewMan::getBuiltinFactory(const char* typeName)
{
    for (size_t row = 0; typeName && row < numBuiltinTypes; ++row)
        if (std::strcmp(builtinTypes[row].name, typeName) == 0) return factoryOfRow(row);
    return nullptr;
}

bool ZQ_ViewMan::registerControlClass(const char* typeName, ZQ_ControlFactory factory)
{
    const auto row = std::find_if(std::begin(builtinTypes), std::end(builtinTypes),
                                  [typeName](const BuiltinType& type)
                                  { return typeName && std::strcmp(type.name, typeName) == 0; });
    if (!factory || row == std::end(builtinTypes)) return false;
    std::vector<ClassFactory>& classes = registeredClasses();
    const auto known =
        std::find_if(classes.begin(), classes.end(),
                     [row](const ClassFactory& entry) { return std::strcmp(entry.name, row->name) == 0; });
    if (known != classes.end())
        known->factory = factory;
    else
        classes.push_back({row->name, factory});
    // Editors already open made the type with its placeholder; new controls of it get the class.
    if (ZQ_View_ControlsRegistrar::exists())
        for (ZQ_ControlTypeRecord* record = ZQ_View_ControlsRegistrar::getInstance()->getFirstType(); record;
             record = record->next)
            if (std::strcmp(record->name, row->name) == 0) record->factory = factory;
    return true;
}

void ZQ_ViewMan::registerBuiltins()
{
    // The colours every editor makes are marked included, so that the writer leaves them out.
    if (ZQ_Colour* first = addNamedColours(this, includedColours, std::size(includedColours)))
        for (ZQ_Colour* colour = first; colour; colour = dynamic_cast<ZQ_Colour*>(colour->getNext()))
            colour->setOrigin(true, true, false);
    addNamedColours(this, savedColours, std::size(savedColours));

    for (size_t row = 0; row < numBuiltinTypes; ++row)
    {
        const BuiltinType& type = builtinTypes[row];
        ZQ_ControlTypeRecord record{};
        std::strncpy(record.name, type.name, ZQ_ControlTypeRecord::nameSize - 1);
        record.defaultWidth = type.width;
        record.defaultHeight = type.height;
        record.labelFlags = type.labelFlags;
        record.factory = factoryOfRow(row);
        registrar->registerControlType(record, int32_t(sizeof(ZQ_PlaceholderControl)));
    }

    // The standard formatters join as one chain; a later editor finds them registered already.
    ZQ_ValueToStringObject* standard = createStandardValueToStrings();
    ZQ_ValueToStringObject* first = registrar->getFirstFormatter();
    bool known = false;
    for (auto* formatter = standard; formatter;
         formatter = dynamic_cast<ZQ_ValueToStringObject*>(formatter->getNext()))
        if (first && first->findValueToString(formatter->getName()))
        {
            ZQ_STD::logPrintf(
                "warning: ValueToStringObject already registered (call will be ignored. This might "
                "be ok, if multiple ui instances are initialized)");
            known = true;
        }
    if (known)
        delete standard;
    else
        registrar->appendFormatter(standard);
}

void ZQ_ViewMan::createControlsForModule(ZQ_ViewControl* container, int32_t moduleID)
{
    if (!container || !viewInterface || !registrar) return;
    constexpr float margin = 12.0f;
    constexpr float rowGap = 24.0f;
    float x = margin;
    float y = margin;
    float rowHeight = 0.0f;
    const float rightLimit = container->getBounds().w - margin;
    const int32_t count = viewInterface->getNumAllParameters();
    // The last control of each kind (knob, display, button): the next one is its clone.
    ZQ_ViewControl* previous[3] = {};
    for (int32_t index = 0; index < count; ++index)
    {
        ZQ_STD::logPrintf("ParamID %d", int(index));
        const ZQ_ParameterInfo* info = viewInterface->getParamInfo(index, false);
        if (!info || (info->flags & 0x10000100u) || info->moduleID != moduleID) continue;
        ZQ_STD::logPrintf("Parameter %s", info->key);
        const char* typeName = nullptr;
        int32_t kind = 0;
        if (info->type == 1 || info->type == 2)
            typeName = "Knob";
        else if (info->type == 0)
        {
            const bool onOff = info->minValue == 0.0f && info->maxValue == 1.0f;
            typeName = onOff ? "Button On-Off" : "Display";
            kind = onOff ? 2 : 1;
        }
        const ZQ_ControlTypeRecord* type = typeName ? registrar->findType(typeName) : nullptr;
        if (!type || !type->factory) continue;
        if (x + type->defaultWidth > rightLimit)
        {
            x = margin;
            y += rowHeight + rowGap;
        }
        const ZQ_Rect area{x, y, type->defaultWidth, type->defaultHeight};
        x += type->defaultWidth + margin;
        rowHeight = std::max(rowHeight, type->defaultHeight);
        ZQ_ViewControl* control = nullptr;
        if (ZQ_ViewControl* model = previous[kind])
            control =
                model->clone(false, nullptr, area.x - model->getBounds().x, area.y - model->getBounds().y);
        else if ((control = createControl(typeName, &area)))
        {
            container->addChildControl(control, ZQ_ViewControl::allLayers, false);
            if (type->labelFlags & ZQ_ControlTypeRecord::labelFlagsMask)
                control->createLabel(type->labelFlags & ZQ_ControlTypeRecord::labelFlagsMask);
        }
        if (!control) continue;
        previous[kind] = control;
        if (control->getNumPorts() > 0) control->connectParameterPort(0, info);
        control->setEditMode(true);
        control->setVisible(true, ZQ_ViewControl::allLayers, true);
    }
}
