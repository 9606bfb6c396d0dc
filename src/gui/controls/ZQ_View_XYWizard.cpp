// The XY pad's wizards: fixed tables of filter and envelope targets for the product "Pendra2", written
// into the pad's two meta rows of "PCore". Their reports go to the standard output.
#include "gui/controls/ZQ_View_XY.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Format.h"
#include "gui/controls/ZQ_ControlMenuItems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr char wizardProduct[] = "Pendra2";
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t metaRows = 8;
constexpr int32_t linksPerRow = 8;

struct XYWizardRow
{
    int32_t axis; // 0 X row, 1 Y row
    char module[8];
    char parameter[24];
    float firstPercent;
    float secondPercent;
};

constexpr XYWizardRow filtersRows[] = {
    {0, "VCF1", "Res", 50, -100}, {1, "VCF1", "Cut", 50, -50}, {0, "VCF2", "Res", 50, -100},
    {1, "VCF2", "Cut", 50, -50},  {0, "VCF3", "Res", 50, -100}, {1, "VCF3", "Cut", 50, -50},
    {0, "VCF4", "Res", 50, -100}, {1, "VCF4", "Cut", 50, -50},  {0, "-", "-", 0, 0},
};
constexpr XYWizardRow filterModRows[] = {
    {0, "VCF1", "FM1", 25, -50}, {1, "VCF1", "FM2", 25, -25}, {0, "VCF2", "FM1", 25, -50},
    {1, "VCF2", "FM2", 25, -25}, {0, "VCF3", "FM1", 25, -50}, {1, "VCF3", "FM2", 25, -25},
    {0, "VCF4", "FM1", 25, -50}, {1, "VCF4", "FM2", 25, -25}, {0, "-", "-", 0, 0},
};
constexpr XYWizardRow envSpeedRows[] = {
    {0, "ENV1", "Dec", 50, -50}, {1, "ENV1", "Rel", 50, -25}, {0, "ENV2", "Dec", 50, -50},
    {1, "ENV2", "Rel", 50, -25}, {0, "ENV3", "Dec", 50, -50}, {1, "ENV3", "Rel", 50, -25},
    {0, "ENV4", "Dec", 50, -50}, {1, "ENV4", "Rel", 50, -25}, {0, "-", "-", 0, 0},
};
constexpr XYWizardRow envDynRows[] = {
    {0, "ENV1", "Vel", 50, -50}, {1, "ENV1", "Sus", 50, -50}, {0, "ENV2", "Vel", 50, -50},
    {1, "ENV2", "Sus", 50, -50}, {0, "ENV3", "Vel", 50, -50}, {1, "ENV3", "Sus", 50, -50},
    {0, "ENV4", "Vel", 50, -50}, {1, "ENV4", "Sus", 50, -50}, {0, "-", "-", 0, 0},
};

struct XYWizard
{
    int32_t number;
    const char* shortName; // the menu text and the "XY%dL" label
    const char* title;     // the "XY%dT" label
    const XYWizardRow* rows;
};

constexpr XYWizard wizards[] = {
    {1000, "Filters", "Cutoff & Resonance", filtersRows},
    {1001, "FilterMod", "Filter Modulation", filterModRows},
    {1002, "EnvSpeed", "Envelope Decay & Release Times", envSpeedRows},
    {1003, "EnvDyn", "Envelope Velocity & Sustain", envDynRows},
};

const XYWizard* findWizard(int32_t number)
{
    for (const XYWizard& wizard : wizards)
        if (wizard.number == number) return &wizard;
    return nullptr;
}

bool isEnd(const XYWizardRow& row)
{
    return std::strcmp(row.module, "-") == 0 && std::strcmp(row.parameter, "-") == 0;
}

// The wizard's writes: to the engine, then to the controls that show the parameter.
void write(ZQ_View_Interface& bridge, const ZQ_ParameterInfo& parameter, const void* value)
{
    bridge.view_setParameter(parameter.ParamID, value);
    bridge.extern_setParameter(parameter.ParamID, value, false);
}

void writeNumber(ZQ_View_Interface& bridge, const ZQ_ParameterInfo& parameter, float value)
{
    write(bridge, parameter, &value);
}

// A text parameter takes its whole buffer, the text cut to fit.
void writeText(ZQ_View_Interface& bridge, const ZQ_ParameterInfo& parameter, const char* text)
{
    const size_t size = parameter.maxValue >= 1.0f ? size_t(parameter.maxValue) : 0;
    if (size == 0) return;
    std::vector<char> buffer(size, 0);
    std::strncpy(buffer.data(), text, size - 1);
    write(bridge, parameter, buffer.data());
}

const ZQ_ParameterInfo* findMeta(ZQ_View_Interface& bridge, const char* format, int32_t row, int32_t link)
{
    char key[16];
    ZQ_STD::snprintf(key, sizeof key, format, row, link);
    return bridge.findParameter("PCore", key);
}

// Unassigns the links of a meta row after the used ones; false when a target parameter is missing.
bool clearLinks(ZQ_View_Interface& bridge, int32_t row, int32_t used)
{
    for (int32_t link = used + 1; link <= linksPerRow; ++link)
    {
        const ZQ_ParameterInfo* target = findMeta(bridge, "MT%d%d", row, link);
        if (!target) return false;
        writeNumber(bridge, *target, -1.0f);
    }
    return true;
}
} // namespace

bool ZQ_View_XY::isWizardProduct() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return false;
    ProcessDescription description{};
    bridge->getProcessDescription(&description);
    return std::strncmp(description.productName, wizardProduct, sizeof description.productName) == 0;
}

void ZQ_View_XY::addWizardItems()
{
    if (!isWizardProduct()) return;
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    for (const XYWizard& wizard : wizards)
        viewMan->addMenuItem(0, wizard.number << 16 | commandControlSpecific, wizard.shortName, nullptr, 0, nullptr);
}

void ZQ_View_XY::runWizard(int32_t wizardNumber)
{
    const XYWizard* wizard = isWizardProduct() ? findWizard(wizardNumber) : nullptr;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!wizard || !bridge)
    {
        std::printf("NO WIZARD SELECTED\n");
        return;
    }
    const int32_t n = xyNumber;
    int32_t counts[2] = {0, 0};
    for (const XYWizardRow* row = wizard->rows; !isEnd(*row); ++row)
    {
        if (!bridge->isModuleUsed(row->module))
        {
            std::printf("XY Wizard: Module inactive: %s\n", row->module);
            continue;
        }
        const ZQ_ParameterInfo* target = bridge->findParameter(row->module, row->parameter);
        if (!target)
        {
            std::printf("XY Wizard can't find parameter %s:%s\n", row->module, row->parameter);
            continue;
        }
        const int32_t meta = 2 * n - 1 + row->axis;
        if (meta < 1 || meta > metaRows)
        {
            std::printf("XY Wizard: Meta out of range...\n");
            return;
        }
        const int32_t link = ++counts[row->axis];
        const ZQ_ParameterInfo* upper = findMeta(*bridge, "ML%d%d", meta, link);
        const ZQ_ParameterInfo* lower = findMeta(*bridge, "MR%d%d", meta, link);
        const ZQ_ParameterInfo* reference = findMeta(*bridge, "MT%d%d", meta, link);
        if (!upper || !lower || !reference)
        {
            std::printf("XY Wizard: Can't find meta parameters...\n");
            return;
        }
        std::printf("XY Setup: %s - %s - %s -> %s\n", reference->name, upper->name, lower->name, target->name);
        std::printf("setting %s to %f -> %s\n", reference->key, double(target->ParamID), target->name);
        writeNumber(*bridge, *reference, float(target->ParamID));
        const auto* value = static_cast<const float*>(bridge->getParameterValuePtr(target->ParamID));
        const float current = value ? *value : 0.0f;
        const float range = target->maxValue - target->minValue;
        auto offset = [&](float percent)
        { return std::clamp(current + range * percent * 0.01f, target->minValue, target->maxValue) - current; };
        writeNumber(*bridge, *upper, offset(row->firstPercent));
        writeNumber(*bridge, *lower, offset(row->secondPercent));
    }
    if (counts[0] == 0 || counts[1] == 0) return;

    char key[16];
    ZQ_STD::snprintf(key, sizeof key, "XY%dL", n);
    if (const ZQ_ParameterInfo* label = bridge->findParameter("PMas", key)) writeText(*bridge, *label, wizard->shortName);
    ZQ_STD::snprintf(key, sizeof key, "XY%dT", n);
    if (const ZQ_ParameterInfo* title = bridge->findParameter("PMas", key)) writeText(*bridge, *title, wizard->title);
    if (!clearLinks(*bridge, 2 * n - 1, counts[0]))
    {
        std::printf("XY Wizard: Can't find X meta parameters for clearing...\n");
        return;
    }
    if (!clearLinks(*bridge, 2 * n, counts[1])) std::printf("XY Wizard: Can't find Y meta parameters for clearing...\n");
}
