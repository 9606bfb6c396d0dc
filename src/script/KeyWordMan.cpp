#include "script/KeyWordMan.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQM_ObjectAccessor.h"
#include "script/ZQ_MachineBuiltins.h"
#include "script/ZQ_MachineHandlers.h"
#include "script/ZQ_Symbol.h"

#include <cstring>

KeyWordMan::~KeyWordMan()
{
    clear();
}

const ZQ_MachineFunction* KeyWordMan::findFunction(const char* name)
{
    ZQ_STD::logPrintf("searching function '%s'\n", name);
    if (const ZQ_MachineFunction* builtin = findBuiltinFunction(name)) return builtin;
    for (ZQ_Symbol* symbol = symbols; symbol; symbol = symbol->next)
    {
        if (std::strncmp(symbol->name, name, 63) != 0) continue;
        ZQ_STD::logPrintf("found Symbol '%s'\n", symbol->name);
        std::memset(&functionResult, 0, sizeof functionResult);
        // The result was zeroed above, so a cut name stays terminated.
        std::memcpy(functionResult.name, symbol->name, strnlen(symbol->name, sizeof functionResult.name - 1));
        std::memcpy(functionResult.signature, symbol->signature, sizeof functionResult.signature);
        functionResult.signatureLength = symbol->signatureLength;
        functionResult.handler = ZQ_MachineHandlers::callScriptFunction;
        functionResult.symbol = symbol;
        return &functionResult;
    }
    ZQ_STD::logPrintf("Not found... returning NULL\n");
    return nullptr;
}

ZQM_ObjectProperty* KeyWordMan::findProperty(const char*)
{
    return nullptr;
}

ZQM_ObjectMethod* KeyWordMan::findMethod(const char*)
{
    return nullptr;
}

ZQM_ObjectAccessor* KeyWordMan::addAccessor(ZQM_ObjectAccessor* accessor)
{
    ZQM_ObjectAccessor* previous = accessors;
    accessor->next = previous;
    accessors = accessor;
    return previous;
}

ZQ_Symbol* KeyWordMan::addSymbol(ZQ_Symbol* symbol)
{
    ZQ_Symbol* previous = symbols;
    symbol->next = previous;
    symbols = symbol;
    return previous;
}

void KeyWordMan::clear()
{
    // Lists can be long (one accessor per object name in the text), so no recursive deletes.
    while (ZQM_ObjectAccessor* accessor = accessors)
    {
        accessors = accessor->next;
        delete accessor;
    }
    while (ZQ_Symbol* symbol = symbols)
    {
        symbols = symbol->next;
        delete symbol;
    }
    context = nullptr;
}

int KeyWordMan::callModuleMethod(const char*, const float*, int)
{
    return 0;
}
