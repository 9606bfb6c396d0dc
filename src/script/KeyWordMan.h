#pragma once
// The keyword manager: owns the script functions and the object accessors of one state load and
// resolves names for the compiler. ParamKeyWords resolves modules and parameters.
#include "script/ZQ_MachineFunction.h"
#include "script/ZQ_ScriptLimits.h"

class ZQ_Symbol;
class ZQM_ObjectAccessor;
class ZQM_ObjectProperty;
class ZQM_ObjectMethod;

class KeyWordMan
{
  public:
    KeyWordMan() = default;
    KeyWordMan(const KeyWordMan&) = delete;
    KeyWordMan& operator=(const KeyWordMan&) = delete;
    virtual ~KeyWordMan();

    // A built-in row, or the script function of that name (in a record reused by the next
    // lookup), or null. Built-ins win: a script function cannot take a built-in's name.
    virtual const ZQ_MachineFunction* findFunction(const char* name);
    // Accessors are owned by the accessor list; null when the name resolves to nothing.
    virtual ZQM_ObjectProperty* findProperty(const char* objectName);
    virtual ZQM_ObjectMethod* findMethod(const char* objectName);
    // Both take ownership and return the previous head.
    virtual ZQM_ObjectAccessor* addAccessor(ZQM_ObjectAccessor* accessor);
    virtual ZQ_Symbol* addSymbol(ZQ_Symbol* symbol);
    // Deletes every accessor and every symbol and forgets the context.
    virtual void clear();
    virtual int getReadPosition() = 0;
    virtual void setReadPosition(int position) = 0;
    virtual bool getValue(const char* name, float& out) = 0;
    virtual bool setValue(const char* name, float value) = 0;
    virtual int callModuleMethod(const char* name, const float* arguments, int count);
    virtual void setContext(void* context) { this->context = context; }
    virtual void* getContext() { return context; }

    // The parts of the last dotted name split by splitDottedName.
    char nameParts[ZQ_ScriptLimits::kObjectParts][32] = {};

  private:
    ZQM_ObjectAccessor* accessors = nullptr;
    void* context = nullptr;
    ZQ_Symbol* symbols = nullptr;
    ZQ_MachineFunction functionResult{};
};
