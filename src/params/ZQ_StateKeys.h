#pragma once
// Finds the module sections and parameter keys of a state text in the parameter table, by the rules
// of the state reader: a section by its module's name or one of its alternative names, a key among
// its module's parameters (alias keys included), searched onward from the last one found.
#include <cstdint>

class ZQ_ParaMan;
struct ZQ_ParameterInfo;

class ZQ_StateKeys
{
  public:
    explicit ZQ_StateKeys(ZQ_ParaMan& manager) : pm(manager) {}

    // The module number of a section name, -1 when none has it.
    int32_t findModule(const char* name) const;
    // The table index of the module's parameter with that key, -1 when none; the search starts
    // behind the last one found, so that a text in table order finds each key at once.
    int32_t findInModule(int32_t module, const char* key);
    // The record of a table index found.
    const ZQ_ParameterInfo& parameter(int32_t index) const;

  private:
    ZQ_ParaMan& pm;
    int32_t cursor = -1;
};
