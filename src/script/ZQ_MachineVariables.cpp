/*
 * Hands out typed slots to declared script variables and keeps their values until the final log. A
 * new declaration puts a record at the head of the chain for its name length, and the record's
 * slot selects the value in floats, ints or one of the array tables. Leaving a scope moves its
 * records to the released list, where lookups no longer reach them although their slots stay
 * taken. printVariables logs the chains and that list before it clears values, counters and
 * scopes, after which the store can be filled again.
 */
#include "script/ZQ_MachineVariables.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <cstring>
#include <string>

namespace
{
// The tracked allocator reports a failure by throwing its assertion text.
void* allocateTracked(std::size_t bytes)
{
    try
    {
        return ZQ_MemoryRecord::allocate(bytes, "ZQ_PScript", __LINE__);
    }
    catch (const char*)
    {
        // Null instead of an exception lets allocateArray give back the bytes it claimed and fail
        // with a log line.
        return nullptr;
    }
}
} // namespace

// The array pointers need this deleter because their blocks come from allocateTracked, not from
// new[]. unique_ptr does not call it for null.
void ZQ_MachineVariables::TrackedFree::operator()(void* block) const
{
    ZQ_MemoryRecord::deallocate(block, "ZQ_PScript", __LINE__);
}

ZQ_MachineVariables::ZQ_MachineVariables(ZQ_ScriptMemory& memory) : memory(memory)
{
    reset();
}

ZQ_MachineVariables::~ZQ_MachineVariables() = default;

void ZQ_MachineVariables::reset()
{
    // A fresh machine has one scope, entered once, at level 0.
    scope = std::make_unique<ExpScope>(nullptr);
    scope->enter();
    level = 0;
}

ZQ_MachineVariable* ZQ_MachineVariables::declareVariable(std::string_view name, int type, int length)
{
    // A string_view need not end in a zero byte, so the %s log lines print this copy.
    const std::string text(name);
    // The length must be checked before it is used: chains has one entry per length from 1 to 31,
    // and an empty name would index it at -1.
    if (name.empty() || name.size() > static_cast<std::size_t>(ZQ_ScriptLimits::kMaxNameLength))
    {
        ZQ_STD::logPrintf("ERROR can't create variable %s: names have 1 to %d characters\n", text.c_str(),
                          ZQ_ScriptLimits::kMaxNameLength);
        return nullptr;
    }
    std::unique_ptr<ZQ_MachineVariable>& chain = chains[name.size() - 1];
    // Array kinds lie two above the plain ones: float 0 becomes 2 and int 1 becomes 3. TYPE_STRING
    // (18) ends above INT_ARRAY either way and is refused below.
    const int kind = length > 0 ? type + 2 : type;
    for (ZQ_MachineVariable* v = chain.get(); v; v = v->next.get())
    {
        if (name != v->name) continue;
        // Declaring the same name again with the same kind and length returns the existing record,
        // and its current value is kept. Another kind or length is an error.
        if (v->kind == kind && v->length == length && v->reserved == 0) return v;
        ZQ_STD::logPrintf("ERROR can't redeclare variable %s\n", text.c_str());
        return nullptr;
    }
    if (kind > ZQ_MachineVariable::INT_ARRAY)
    {
        ZQ_STD::logPrintf("ERROR can't create variable %s of type %d\n", text.c_str(), kind);
        return nullptr;
    }

    auto variable = std::make_unique<ZQ_MachineVariable>();
    // At most 31 characters go into the zeroed 32-byte field, so the name stays terminated without
    // a further write.
    std::memcpy(variable->name, name.data(), name.size());
    variable->kind = kind;
    variable->length = length;
    switch (kind)
    {
    case ZQ_MachineVariable::FLOAT:
        if (nextFloat >= ZQ_ScriptLimits::kFloatVariables)
        {
            ZQ_STD::logPrintf("OUT OF MEMORY ERROR: can't create float %s\n", text.c_str());
            return nullptr;
        }
        // The slot counter moves only on success, so a refused declaration uses up no slot and
        // leaves the chain as it was.
        variable->slot = nextFloat++;
        floats[variable->slot] = 0.0f;
        break;
    case ZQ_MachineVariable::INT:
        if (nextInt >= ZQ_ScriptLimits::kIntVariables)
        {
            ZQ_STD::logPrintf("OUT OF MEMORY ERROR: can't create int %s\n", text.c_str());
            return nullptr;
        }
        variable->slot = nextInt++;
        ints[variable->slot] = 0;
        break;
    default:
        if (!allocateArray(*variable, name, kind, length)) return nullptr;
        break;
    }
    // The newest record becomes the head. leaveScope depends on this order, since it stops at the
    // first record of another level.
    variable->next = std::move(chain);
    chain = std::move(variable);
    return chain.get();
}

// Fills variable.slot and the matching array table entry, or returns false with the table and its
// counter unchanged. The caller links the record only after success.
bool ZQ_MachineVariables::allocateArray(ZQ_MachineVariable& variable, std::string_view name, int kind,
                                        int length)
{
    const std::string text(name);
    const bool isFloat = kind == ZQ_MachineVariable::FLOAT_ARRAY;
    int& next = isFloat ? nextFloatArray : nextIntArray;
    const int capacity = isFloat ? ZQ_ScriptLimits::kFloatArrays : ZQ_ScriptLimits::kIntArrays;
    if (next >= capacity)
    {
        ZQ_STD::logPrintf(isFloat ? "OUT OF MEMORY ERROR: can't create float array %s\n"
                                  : "OUT OF MEMORY ERROR: can't create int array %s\n",
                          text.c_str());
        return false;
    }
    // The size is script text: bound each array, and all script memory together.
    const std::size_t bytes = static_cast<std::size_t>(length) * 4;
    // The length is tested first, so an oversized array claims nothing. The largest one, 1048576
    // elements of 4 bytes, takes 4 MiB, an eighth of kMaxScriptBytes.
    if (length > ZQ_ScriptLimits::kMaxArrayLength || !memory.claim(bytes))
    {
        ZQ_STD::logPrintf(
            "ERROR: script array %s[ %d ] is beyond the limit of %d elements, %d bytes in all\n",
            text.c_str(), length, ZQ_ScriptLimits::kMaxArrayLength,
            static_cast<int>(ZQ_ScriptLimits::kMaxScriptBytes));
        return false;
    }
    void* block = allocateTracked(bytes);
    if (!block)
    {
        // The claim came before the allocation, so it has to be returned here or the failed array
        // would go on counting against the load.
        memory.release(bytes);
        ZQ_STD::logPrintf(isFloat ? "OUT OF MEMORY ERROR: can't create float array %s[ %d ]\n"
                                  : "OUT OF MEMORY ERROR: can't create int array %s[ %d ]\n",
                          text.c_str(), length);
        return false;
    }
    // Zero bytes read as 0 in an int array and as 0.0f in a float array, so one call serves both.
    std::memset(block, 0, bytes);
    variable.slot = next;
    if (isFloat)
        floatArrays[next] =
            FloatArray{std::unique_ptr<float[], TrackedFree>(static_cast<float*>(block)), length};
    else
        intArrays[next] =
            IntArray{std::unique_ptr<int32_t[], TrackedFree>(static_cast<int32_t*>(block)), length};
    ++next;
    return true;
}

ZQ_MachineVariable* ZQ_MachineVariables::findVariable(std::string_view name) const
{
    if (name.empty() || name.size() > static_cast<std::size_t>(ZQ_ScriptLimits::kMaxNameLength))
        return nullptr;
    // Comparing the first character is a cheap filter before the full comparison. Released records
    // are not in these chains and cannot be found.
    for (ZQ_MachineVariable* v = chains[name.size() - 1].get(); v; v = v->next.get())
        if (v->name[0] == name[0] && name == v->name) return v;
    return nullptr;
}

void ZQ_MachineVariables::enterScope()
{
    ++level;
    if (!scope) scope = std::make_unique<ExpScope>(nullptr);
    scope->enter();
}

void ZQ_MachineVariables::leaveScope()
{
    // Level 0 is never left, so its records stay visible until printVariables.
    if (level <= 0) return;
    if (scope && !scope->leave()) scope = scope->takeOuter();
    // A scope's variables are always the newest records of their chains.
    for (auto& chain : chains)
    {
        // With levels 2, 2, 1, 0 from the head, leaving level 2 moves two records and stops at the
        // third. The comparison needs the old level, so the decrement comes last.
        while (chain && chain->level == level)
        {
            // The record is detached before its next pointer is reused. Moving it to the released
            // list, rather than destroying it, keeps its name and slot for the final log.
            std::unique_ptr<ZQ_MachineVariable> record = std::move(chain);
            chain = std::move(record->next);
            record->next = std::move(released);
            released = std::move(record);
        }
    }
    --level;
}

void ZQ_MachineVariables::logRecord(const ZQ_MachineVariable& v) const
{
    switch (v.kind)
    {
    case ZQ_MachineVariable::FLOAT:
        ZQ_STD::logPrintf("%s = %.2f\n", v.name, static_cast<double>(floats[v.slot]));
        break;
    case ZQ_MachineVariable::INT:
        ZQ_STD::logPrintf("%s = %d\n", v.name, ints[v.slot]);
        break;
    case ZQ_MachineVariable::FLOAT_ARRAY:
        if (!floatArrays[v.slot].data)
            ZQ_STD::logPrintf("Aaargh! %s is NULL\n", v.name);
        else
            for (int i = 0; i < floatArrays[v.slot].length; ++i)
                ZQ_STD::logPrintf("%s[ % d ] = %f\n", v.name, i,
                                  static_cast<double>(floatArrays[v.slot].data[i]));
        break;
    default:
        if (!intArrays[v.slot].data)
            ZQ_STD::logPrintf("Aaargh! %s is NULL\n", v.name);
        else
            for (int i = 0; i < intArrays[v.slot].length; ++i)
                ZQ_STD::logPrintf("%s[ % d ] = %d\n", v.name, i, intArrays[v.slot].data[i]);
        break;
    }
}

void ZQ_MachineVariables::printVariables()
{
    auto logAndRelease = [this](std::unique_ptr<ZQ_MachineVariable>& head)
    {
        // Each record is cut off from its successor before it is destroyed, so a long chain is
        // freed in a loop and not by nested destructors.
        while (head)
        {
            logRecord(*head);
            std::unique_ptr<ZQ_MachineVariable> record = std::move(head);
            head = std::move(record->next);
        }
    };
    for (auto& chain : chains)
        logAndRelease(chain);
    // The values of closed scopes are still in their slots here. Clearing the arrays and values
    // must therefore wait until this list has been logged.
    logAndRelease(released);

    for (auto& array : floatArrays)
        array = FloatArray{};
    for (auto& array : intArrays)
        array = IntArray{};
    std::memset(floats, 0, sizeof floats);
    std::memset(ints, 0, sizeof ints);
    nextFloat = nextInt = nextFloatArray = nextIntArray = 0;
    while (scope)
        scope = scope->takeOuter();
    reset();
}
