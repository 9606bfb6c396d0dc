#pragma once
// The keyword manager of one parameter manager: resolves dotted object names to modules and
// parameters once, at compile time, into accessors, and offers direct access by name.
#include "script/KeyWordMan.h"

#include <string>

class ZQ_ScriptParamHost;
struct ZQ_ModuleChoice;

class ParamKeyWords : public KeyWordMan
{
  public:
    // Seeds the symbol list with "main" (value 0, empty signature), as the parameter manager has it.
    explicit ParamKeyWords(ZQ_ScriptParamHost& host);

    ZQM_ObjectProperty* findProperty(const char* objectName) override;
    ZQM_ObjectMethod* findMethod(const char* objectName) override;
    int getReadPosition() override;
    void setReadPosition(int position) override;
    // "Module.Parameter[.field]"; false when the name leads nowhere.
    bool getValue(const char* name, float& out) override;
    bool setValue(const char* name, float value) override;
    int callModuleMethod(const char* name, const float* arguments, int count) override;

  private:
    bool findModules(const std::string& first, ZQ_ModuleChoice& modules);
    ZQM_ObjectProperty* findGlobal(int parts);
    ZQM_ObjectProperty* findParameter(const ZQ_ModuleChoice& modules, const std::string& name,
                                      const std::string& subName, int selector);
    int findNamedParameter(int module, const char* part);
    ZQM_ObjectProperty* keep(ZQM_ObjectProperty* property);

    ZQ_ScriptParamHost& host;
};
