#include "RotaryTestProduct.h"

#include "support/TableModule.h"
#include "audioman/ZQ_PluginDefinition.h"

#include <string>

RotaryTestProduct::RotaryTestProduct() : ZOF2_AudioMan(ZQ_FourCC("ZOF2")) {}

namespace
{
// A selector 0..last whose values are named "Value 0" and up.
TableRecord namedSelector(const char* key, int32_t last)
{
    TableRecord record{key, ZQ_PARAM_INTEGER, 0, float(last), 0};
    for (int32_t i = 0; i <= last; ++i) record.names.push_back("Value " + std::to_string(i));
    return record;
}
} // namespace

void RotaryTestProduct::createModules()
{
    ZOF2_AudioMan::createModules();
    const std::vector<TableRecord> rotary = {
        {"R20", ZQ_PARAM_FLOAT, 0, 20, 0},
        {"R30", ZQ_PARAM_FLOAT, 0, 30, 0},
        {"R60", ZQ_PARAM_FLOAT, 0, 60, 0},
        {"Wide", ZQ_PARAM_FLOAT, 0, 5000, 0},
        {"Unit", ZQ_PARAM_FLOAT, 0, 1, 0},
        {"Hid", ZQ_PARAM_FLOAT, 0, 100, 0, ZQ_PF_HIDDEN},
        {"Sym", ZQ_PARAM_FLOAT, -100, 100, 0},
        {"Src", ZQ_PARAM_INTEGER, 0, 3, 1, 0, {"none", "LFO 1", "LFO 2", "Env"}},
        {"Src2", ZQ_PARAM_INTEGER, 0, 1, 0, 0, {"Left", "Right"}},
        namedSelector("Sel39", 39),
        namedSelector("Sel40", 40),
        {"Hide", ZQ_PARAM_INTEGER, 0, 2, 0, 0, {"Low", "#hidden", "High"}},
    };
    addModule(new TableModule(this, "RT1: Rotary",
                              rotary + numbered("Row%d", 24, ZQ_PARAM_FLOAT, 0, 100, 0, 0) +
                                  std::vector<TableRecord>{{"Step", ZQ_PARAM_METER, 0, 7, 0},
                                                           {"Dial", ZQ_PARAM_FLOAT, 0, 8, 0},
                                                           {"DMtr", ZQ_PARAM_METER, 0, 8, 0}} +
                                  numbered("A%d", 8, ZQ_PARAM_FLOAT, 0, 100, 0, 0) +
                                  numbered("B%d", 8, ZQ_PARAM_FLOAT, 0, 100, 0, 0) +
                                  std::vector<TableRecord>{{"Ang", ZQ_PARAM_METER, 0, 100, 0},
                                                           {"Rad", ZQ_PARAM_METER, 0, 100, 0}}));
    addModule(new TableModule(this, "MM1: Matrix",
                              std::vector<TableRecord>{{"Source", ZQ_PARAM_INTEGER, 0, 8, 2}} +
                                  numbered("Depth%d", 3, ZQ_PARAM_FLOAT, -100, 100, 0)));
}
