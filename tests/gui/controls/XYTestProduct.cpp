#include "XYTestProduct.h"
#include "support/TableModule.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

XYTestProduct::XYTestProduct(const char* productName, bool withCutoffs)
    : ZOF2_AudioMan(ZQ_FourCC("ZOF2")), withCutoffs(withCutoffs)
{
    std::snprintf(description.productName, sizeof description.productName, "%s", productName);
    setMetaTargetLayout(8, 8);
}

void XYTestProduct::createModules()
{
    ZOF2_AudioMan::createModules();
    std::vector<TableRecord> filter = {{"Res", ZQ_PARAM_FLOAT, 0, 100, 20},
                                  {"FM1", ZQ_PARAM_FLOAT, -100, 100, 0},
                                  {"FM2", ZQ_PARAM_FLOAT, -100, 100, 0}};
    if (withCutoffs) filter.push_back({"Cut", ZQ_PARAM_FLOAT, 0, 127, 64});
    const std::vector<TableRecord> envelope = {{"Dec", ZQ_PARAM_FLOAT, 0, 10, 5},
                                          {"Rel", ZQ_PARAM_FLOAT, 0, 10, 2},
                                          {"Vel", ZQ_PARAM_FLOAT, 0, 1, 0.5f},
                                          {"Sus", ZQ_PARAM_FLOAT, 0, 1, 0.5f}};
    for (int32_t i = 1; i <= 4; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "VCF%d: Filter%d", i, i);
        addModule(new TableModule(this, name, filter));
        std::snprintf(name, sizeof name, "ENV%d: Envelope%d", i, i);
        addModule(new TableModule(this, name, envelope));
    }
    addModule(new TableModule(this, "PMas: Master",
                              numbered("XY%dL", 4, ZQ_PARAM_TEXT, 0, 32, 0) + numbered("XY%dT", 4, ZQ_PARAM_TEXT, 0, 32, 0)));
    addModule(new TableModule(this, "MXY: MultiXY",
                              std::vector<TableRecord>{{"Focus", ZQ_PARAM_INTEGER, 0, 3, 0}} +
                                  numbered("S%d", 4, ZQ_PARAM_INTEGER, 0, 1, 1) +
                                  numbered("X%d", 4, ZQ_PARAM_FLOAT, -100, 100, 0) +
                                  numbered("Y%d", 4, ZQ_PARAM_FLOAT, -100, 100, 0) +
                                  std::vector<TableRecord>{{"Menu", ZQ_PARAM_BINARY, 0, 6 * 32, 0},
                                                      {"Cmd", ZQ_PARAM_BINARY, 0, 4, 0},
                                                      {"Cmd8", ZQ_PARAM_BINARY, 0, 8, 0},
                                                      {"CmdI", ZQ_PARAM_INTEGER, 0, 10, 0},
                                                      {"X_5", ZQ_PARAM_FLOAT, -100, 100, 0},
                                                      {"ML05", ZQ_PARAM_FLOAT, -100, 100, 0},
                                                      {"ML91", ZQ_PARAM_FLOAT, -100, 100, 0}}));
}
