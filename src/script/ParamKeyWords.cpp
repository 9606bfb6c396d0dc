#include "script/ParamKeyWords.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_AnyModuleProperty.h"
#include "script/ZQ_AnyParamProperty.h"
#include "script/ZQ_AudioObjectMethod.h"
#include "script/ZQ_GlobalProperty.h"
#include "script/ZQ_ModuleChoice.h"
#include "script/ZQ_ObjectNames.h"
#include "script/ZQ_ParamProperty.h"
#include "script/ZQ_ScriptConvert.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"
#include "script/ZQ_Symbol.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace
{
bool endsWithIndex(const std::string& part)
{
    return !part.empty() && part.back() == '@';
}

std::string withoutIndex(const std::string& part)
{
    return endsWithIndex(part) ? part.substr(0, part.size() - 1) : part;
}

std::string numbered(const char* format, const std::string& a, int k, const std::string& b = {})
{
    char text[160];
    std::snprintf(text, sizeof text, format, a.c_str(), k, b.c_str());
    return text;
}

std::string joined(const std::string& a, int k, const std::string& b, int m)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s%d %s%d", a.c_str(), k, b.c_str(), m);
    return text;
}
// The machine counts each accessor as kAccessorBytes.
static_assert(sizeof(ZQ_GlobalProperty) <= ZQ_ScriptLimits::kAccessorBytes);
static_assert(sizeof(ZQ_ParamProperty) <= ZQ_ScriptLimits::kAccessorBytes);
static_assert(sizeof(ZQ_AnyParamProperty) <= ZQ_ScriptLimits::kAccessorBytes);
static_assert(sizeof(ZQ_AnyModuleProperty) <= ZQ_ScriptLimits::kAccessorBytes);
static_assert(sizeof(ZQ_AudioObjectMethod) <= ZQ_ScriptLimits::kAccessorBytes);
} // namespace

ParamKeyWords::ParamKeyWords(ZQ_ScriptParamHost& host) : host(host)
{
    addSymbol(new ZQ_Symbol("main", 0));
}

ZQM_ObjectProperty* ParamKeyWords::keep(ZQM_ObjectProperty* property)
{
    addAccessor(property);
    return property;
}

int ParamKeyWords::getReadPosition()
{
    return host.getScriptContext();
}

void ParamKeyWords::setReadPosition(int position)
{
    host.setScriptContext(position);
}

// "LFO@" is the family LFO1 ... LFO8 (up to the first missing member), "Module@" every module,
// anything else one module by name.
bool ParamKeyWords::findModules(const std::string& first, ZQ_ModuleChoice& modules)
{
    if (first == "Module@")
    {
        modules.everyModule = true;
        return true;
    }
    if (endsWithIndex(first))
    {
        ZQ_STD::logPrintf("found Object Array: %s\n", first.c_str());
        const std::string family = withoutIndex(first);
        for (int k = 1; k <= ZQ_ScriptLimits::kModuleFamily; ++k)
        {
            const int index = host.resolveIndexKeyword(numbered("%s%d", family, k).c_str());
            if (index <= 0) break;
            modules.modules[modules.count++] = index;
        }
        return modules.count > 0;
    }
    const int index = host.resolveIndexKeyword(first.c_str());
    if (index < 0) return false;
    modules.modules[modules.count++] = index;
    return true;
}

ZQM_ObjectProperty* ParamKeyWords::findGlobal(int parts)
{
    const std::string member = nameParts[1];
    if (member == "numModules") return keep(new ZQ_GlobalProperty(host, ZQ_GlobalProperty::NUM_MODULES));
    if (member == "numParameters")
        return keep(new ZQ_GlobalProperty(host, ZQ_GlobalProperty::NUM_PARAMETERS));
    if (member != "Parameter@" || parts > 3) return nullptr;
    const int selector = parts == 3 ? fieldSelector(nameParts[2]) : FIELD_VALUE;
    if (selector < 0) return nullptr;
    auto* property = new ZQ_ParamProperty(host, selector);
    property->direct = true;
    property->intType = isIntField(selector);
    return keep(property);
}

ZQM_ObjectProperty* ParamKeyWords::findProperty(const char* objectName)
{
    const int parts = splitDottedName(*this, objectName);
    if (parts < 2) return nullptr;
    const std::string first = nameParts[0];
    const std::string second = nameParts[1];
    if (first == "Global") return findGlobal(parts);
    ZQ_ModuleChoice modules;
    if (!findModules(first, modules)) return nullptr;

    if (second == "Parameter@")
    {
        int selector = FIELD_VALUE;
        if (parts == 3)
            selector = fieldSelector(nameParts[2]);
        else if (parts == 4)
        {
            ZQ_STD::logPrintf("Cannot directly access parameters of Module[] or Parameter[]/n");
            return nullptr;
        }
        else if (parts > 4)
            selector = fieldSelector(nameParts[2]) < 0 ? FIELD_VALUE : fieldSelector(nameParts[2]);
        if (selector < 0) return nullptr;
        return keep(new ZQ_AnyParamProperty(host, modules, selector));
    }
    if (parts == 2)
    {
        if (second == "active")
            return keep(new ZQ_AnyModuleProperty(host, modules, ZQ_AnyModuleProperty::ACTIVE));
        if (second == "id") return keep(new ZQ_AnyModuleProperty(host, modules, ZQ_AnyModuleProperty::ID));
        if (second == "numParameters")
            return keep(new ZQ_AnyModuleProperty(host, modules, ZQ_AnyModuleProperty::NUM_PARAMETERS));
        return findParameter(modules, second, {}, FIELD_VALUE);
    }
    if (parts == 4)
    {
        ZQ_STD::logPrintf("woah, numStrings == 4\n");
        if (modules.everyModule)
        {
            ZQ_STD::logPrintf("Cannot directly access parameters of Module[] or Parameter[]/n");
            return nullptr;
        }
        const int selector = fieldSelector(nameParts[3]);
        return selector < 0 ? nullptr : findParameter(modules, second, nameParts[2], selector);
    }
    ZQ_STD::logPrintf("woah, numStrings = %d\n", parts);
    const int selector = fieldSelector(nameParts[2]);
    if (selector >= 0) return findParameter(modules, second, {}, selector);
    if (parts == 3) return findParameter(modules, second, nameParts[2], FIELD_VALUE);
    return nullptr;
}

// A parameter, a numbered family ("Rate@": Rate1, Rate2 ...) or a sub-parameter ("Env@" and
// "Amount": Env1 Amount, Env2 Amount ...), looked up by display name in every chosen module.
ZQM_ObjectProperty* ParamKeyWords::findParameter(const ZQ_ModuleChoice& modules, const std::string& name,
                                                 const std::string& subName, int selector)
{
    if (modules.everyModule)
    {
        if (!subName.empty()) ZQ_STD::logPrintf("Cannot directly access parameters of Module[]/n");
        return nullptr;
    }
    const std::string a = withoutIndex(name);
    const std::string b = withoutIndex(subName);
    const bool family = endsWithIndex(name);
    const bool subFamily = endsWithIndex(subName);
    std::function<std::string(int, int)> memberName;
    if (!subName.empty())
    {
        ZQ_STD::logPrintf("%s must be subparametized\n", name.c_str());
        if (family && subFamily)
            memberName = [a, b](int k, int m) { return joined(a, k, b, m); };
        else if (family)
            memberName = [a, b](int k, int) { return numbered("%s%d %s", a, k, b); };
        else if (subFamily)
            memberName = [a, b](int, int m) { return a + " " + numbered("%s%d", b, m); };
        else
            memberName = [a, b](int, int) { return a + " " + b; };
    }
    else
    {
        if (family) ZQ_STD::logPrintf("found Object Param Array: %s\n", name.c_str());
        memberName =
            family ? std::function<std::string(int, int)>([a](int k, int) { return numbered("%s%d", a, k); })
                   : [a](int, int) { return a; };
    }

    const int firstModule = modules.modules[0];
    auto countMembers = [&](bool alongFamily, int& stride)
    {
        int count = 0;
        int firstIndex = -1;
        stride = 0;
        const int limit = alongFamily ? (family ? ZQ_ScriptLimits::kFamilyMembers : 1)
                                      : (subFamily ? ZQ_ScriptLimits::kFamilyMembers : 1);
        for (int k = 1; k <= limit; ++k)
        {
            const std::string member = alongFamily ? memberName(k, 1) : memberName(1, k);
            const int index = host.findModuleParameter(firstModule, member.c_str());
            if (index < 0) break;
            if (k == 1)
                firstIndex = index;
            else if (k == 2)
                stride = index - firstIndex;
            ++count;
        }
        return count;
    };
    auto* property = new ZQ_ParamProperty(host, selector);
    std::unique_ptr<ZQ_ParamProperty> owner(property);
    property->familyCount = countMembers(true, property->stride);
    property->subCount = countMembers(false, property->subStride);
    if (property->familyCount == 0 || property->subCount == 0) return nullptr;
    const std::string firstName = memberName(1, 1);
    property->moduleCount = modules.count;
    for (int i = 0; i < modules.count; ++i)
        property->firstIndex[i] = host.findModuleParameter(modules.modules[i], firstName.c_str());
    ZQ_STD::logPrintf("found %d x %s, striding %d [%d x %d], in %d * %s\n", property->familyCount,
                      firstName.c_str(), property->stride, property->subCount, property->subStride,
                      modules.count, nameParts[0]);
    if (selector == FIELD_VALUE)
    {
        ZQ_ScriptParameter info;
        const int type = host.getParamInfo(property->firstIndex[0], info) ? info.type & 0xFF : 1;
        property->intType = type == 0 || type == 5;
    }
    else
        property->intType = isIntField(selector);
    return keep(owner.release());
}

ZQM_ObjectMethod* ParamKeyWords::findMethod(const char* objectName)
{
    const int parts = splitDottedName(*this, objectName);
    if (parts < 2) return nullptr;
    ZQ_ModuleChoice modules;
    const std::string first = nameParts[0];
    if (first == "Module@" || !findModules(first, modules)) return nullptr;
    ZQ_ScriptModule* module = host.getModule(modules.modules[0]);
    if (!module) return nullptr;
    ZQ_AudioObjectMethod* method = module->getObjectMethod(nameParts[1], parts - 1);
    if (!method) return nullptr;
    for (int i = 0; i < modules.count; ++i)
        if (ZQ_ScriptModule* target = host.getModule(modules.modules[i]))
        {
            ZQ_STD::logPrintf("Adding to ZQ_AudioObjectMethod: '%s'\n", target->getName());
            method->addTarget(target);
        }
    addAccessor(method);
    return method;
}

// "Parameter<N>" is the table index N; any other part a display name within the module.
int ParamKeyWords::findNamedParameter(int module, const char* part)
{
    int index = 0;
    if (parseParameterIndex(part, index)) return index == 0 || index >= host.getNumParameters() ? -1 : index;
    return host.findModuleParameter(module, part);
}

bool ParamKeyWords::getValue(const char* name, float& out)
{
    const int parts = splitDottedName(*this, name);
    if (parts < 2) return false;
    const int moduleIndex = host.resolveIndexKeyword(nameParts[0]);
    ZQ_ScriptModule* module = host.getModule(moduleIndex);
    if (!module)
    {
        if (std::strcmp(nameParts[0], "Modulator") != 0)
            return false; // a name that leads nowhere is a failure, not 1.0
        if (std::strcmp(nameParts[1], "count") == 0)
        {
            out = static_cast<float>(host.getNumModSources());
            return true;
        }
        if (parts == 2)
            for (int i = 0; i < host.getNumModSources(); ++i)
                if (std::strcmp(host.getModSourceName(i), nameParts[1]) == 0)
                {
                    out = static_cast<float>(i);
                    return true;
                }
        std::printf("ERROR: No Modulator with that name: %s\n", nameParts[1]);
        return false;
    }
    if (std::strcmp(nameParts[1], "id") == 0)
    {
        out = static_cast<float>(moduleIndex);
        return true;
    }
    if (std::strcmp(nameParts[1], "NumParameters") == 0)
    {
        out = static_cast<float>(module->getNumParameters(0));
        return true;
    }
    const int index = findNamedParameter(moduleIndex, nameParts[1]);
    ZQ_ScriptParameter info;
    if (index < 0 || !host.getParamInfo(index, info))
    {
        std::printf("Couldn't find ParameterID\n");
        return false;
    }
    const int type = info.type & 0xFF;
    const int local = index - module->getParameterOffset();
    const char* fields[ZQ_ScriptLimits::kObjectParts] = {};
    for (int i = 2; i < parts; ++i)
        fields[i - 2] = nameParts[i];
    if (parts == 2)
    {
        if (type == 4) return module->reserved34(local, fields, 0, out);
        out = type <= 3 || type == 5 ? host.getParameterValue(index, 0) : 0.0f;
        return true;
    }
    const std::string field = nameParts[2];
    if (field == "id")
        out = static_cast<float>(index);
    else if (field == "type")
        out = static_cast<float>(type);
    else if (field == "min")
        out = info.minValue;
    else if (field == "max")
        out = info.maxValue;
    else if (field == "isModSource")
        out = (info.flags & 0x100010u) == 0x10u ? 1.0f : 0.0f;
    else if (type == 4)
        return module->reserved34(local, fields, parts - 2, out);
    else
        return false;
    return true;
}

bool ParamKeyWords::setValue(const char* name, float value)
{
    const int parts = splitDottedName(*this, name);
    if (parts < 2) return false;
    const int moduleIndex = host.resolveIndexKeyword(nameParts[0]);
    ZQ_ScriptModule* module = host.getModule(moduleIndex);
    if (!module) return false;
    const int index = findNamedParameter(moduleIndex, nameParts[1]);
    ZQ_ScriptParameter info;
    if (index < 0 || !host.getParamInfo(index, info))
    {
        std::printf("ERROR: Can't find writable Parameter %s in Module %s\n", nameParts[1], nameParts[0]);
        return false;
    }
    const int type = info.type & 0xFF;
    if (parts == 2)
    {
        if (type == 0)
            value = static_cast<float>(scriptTruncate(value));
        else if (type != 1 && type != 2 && type != 5)
        {
            std::printf("ERROR: Can't write numerical value to  %s.%s\n", nameParts[0], nameParts[1]);
            return false;
        }
        host.clearParameterFlags(index, 0x4000000u);
        host.setParameterValue(index, value, 44100.0f, true);
        return true;
    }
    const char* fields[ZQ_ScriptLimits::kObjectParts] = {};
    for (int i = 2; i < parts; ++i)
        fields[i - 2] = nameParts[i];
    if (type == 4 &&
        module->setComplexParameterField(index - module->getParameterOffset(), fields, parts - 2, value))
    {
        host.clearParameterFlags(index, 0x4000000u);
        return true;
    }
    std::printf("ERROR: Can't write to %s.%s.%s\n", nameParts[0], nameParts[1], nameParts[2]);
    return false;
}

int ParamKeyWords::callModuleMethod(const char* name, const float* arguments, int count)
{
    const int parts = splitDottedName(*this, name);
    const int moduleIndex = parts >= 3 ? host.resolveIndexKeyword(nameParts[0]) : -1;
    ZQ_ScriptModule* module = host.getModule(moduleIndex);
    if (!module) return 0;
    const int index = findNamedParameter(moduleIndex, nameParts[1]);
    ZQ_ScriptParameter info;
    if (index < 0 || !host.getParamInfo(index, info))
    {
        std::printf("ERROR: Can't find method for %s in Module %s\n", nameParts[1], nameParts[0]);
        return 0;
    }
    const char* fields[ZQ_ScriptLimits::kObjectParts] = {};
    for (int i = 2; i < parts; ++i)
        fields[i - 2] = nameParts[i];
    if ((info.type & 0xFF) == 4 &&
        module->reserved35(index - module->getParameterOffset(), fields, parts - 2, arguments, count))
    {
        host.clearParameterFlags(index, 0x4000000u);
        return 1;
    }
    std::printf("ERROR: No method for %s.%s.%s\n", nameParts[0], nameParts[1], nameParts[2]);
    std::printf("ERROR: No method for %s.%s\n", nameParts[0], nameParts[1]);
    return 0;
}
