#pragma once
// What the script machine needs of one audio module. The module framework implements it (in the
// audio module base), the parameter manager hands modules out by index.
class ZQ_AudioObjectMethod;

class ZQ_ScriptModule
{
  public:
    virtual ~ZQ_ScriptModule() = default;

    virtual const char* getName() const = 0;    // full name, for log lines
    virtual int getParameterOffset() const = 0; // index of the first parameter in the table
    virtual int getNumParameters(int which = 0) const = 0;
    virtual int getModuleID() const = 0;
    virtual int isChildActive(int child = -1) const = 0; // low byte: the script property "active"

    // A script-callable method made for this module (the caller owns it), or null.
    virtual ZQ_AudioObjectMethod* getObjectMethod(const char*, int) { return nullptr; }
    // Field access on a binary parameter by name parts; false when the module has no such field.
    virtual bool setComplexParameterField(int, const char* const*, int, float) { return false; }
    virtual bool reserved34(int, const char* const*, int, float&) { return false; }
    virtual bool reserved35(int, const char* const*, int, const float*, int) { return false; }
};
