// The parameter manager's side of the state: entry points of the state text and the compact state,
// the chunk packer, the state version and the messages and commands about whole states and locks.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "params/ZQ_BinaryChunks.h"
#include "params/ZQ_BinaryState.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_StateReader.h"
#include "params/ZQ_StateWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

const char* ZQ_ParaMan::getStateInfo(int32_t* outLength, const char* header)
{
    return ZQ_StateWriter::buildStateText(*this, outLength, header);
}

void ZQ_ParaMan::createSetting(ReportProc report, void* user)
{
    ZQ_StateWriter(*this, report, user).write();
}

// Passes the text and the mode to a reader built for this one call. A null text or a manager
// without a table leaves the state as it is.
void ZQ_ParaMan::setStateInfo(const char* text, int32_t length, int32_t mode)
{
    if (!text || !table) return;
    ZQ_StateReader(*this, mode).read(text, length);
}

const char* ZQ_ParaMan::getBinaryState(int32_t* outLength)
{
    return ZQ_BinaryState::write(*this, outLength);
}

void ZQ_ParaMan::setBinaryState(const char* data)
{
    // A compact state is this manager's own product; its records end it.
    ZQ_BinaryState::read(*this, data, std::numeric_limits<int64_t>::max());
}

// Resolves a module id to its object. The manager's own id is tested first, so it resolves even
// without a module table or context; other ids must lie in 0 to numModules - 1. With numModules 4,
// id 3 reads the table and id 4 gives null.
ZQ_AudioObject* ZQ_ParaMan::moduleObject(int32_t id)
{
    if (id == moduleID) return this;
    if (!moduleTable || !context || id < 0 || id >= context->numModules) return nullptr;
    return moduleTable[id];
}

void* ZQ_ParaMan::complexValue(int32_t index)
{
    const ZQ_ParameterInfo* info = getInfo(index);
    if (!info || info->kind() != ZQ_PARAM_BINARY) return nullptr;
    ZQ_AudioObject* module = moduleObject(info->moduleID);
    if (!module) return nullptr;
    void* pointer = module->getParameterPointer(info->localIndex);
    // The parameter pointer comes first and getParameterData is asked only when it is null. The
    // result can still be null, so callers must check it.
    return pointer ? pointer : module->getParameterData(info->localIndex);
}

// Takes the smaller of the context's source count and numModSourcesTotal, so an index below the
// result is within both.
int32_t ZQ_ParaMan::numSourceNames() const
{
    int32_t w = context ? context->numModulationSources : 0;
    return std::min(w, numModSourcesTotal);
}

// Appends one header and data block per selected parameter and returns the bytes written. The
// buffer must have room for headerSize plus maxValue bytes for each of them, as no capacity is
// passed in.
int32_t ZQ_ParaMan::packBinaryChunks(char* buffer)
{
    int32_t written = 0;
    for (int32_t i = 0; i < numParams; ++i)
    {
        ZQ_ParameterInfo& info = params_Info[i];
        // Hidden, volatile and unchanged parameters are left out. A SelMod above 0 narrows the
        // choice to that module, while 0 or less takes every module.
        if (info.kind() != ZQ_PARAM_BINARY || (info.flags & (ZQ_PF_HIDDEN | ZQ_PF_VOLATILE)) ||
            !(info.flags & ZQ_PF_BINARY_CHANGED) || (SelMod > 0 && info.moduleID != SelMod))
            continue;
        // Clearing the mark here means the next call packs this parameter only if it was marked
        // again in between.
        info.flags &= ~uint32_t(ZQ_PF_BINARY_CHANGED);
        // For a binary parameter maxValue holds the data size in bytes.
        int32_t size = int32_t(info.maxValue);
        char* chunk = buffer + written;
        ZQ_BinaryChunks::writeHeader(chunk, size, info.minValue, info.defaultValue);
        // A parameter without data keeps its chunk, zero-filled, so the chunk numbers behind it hold.
        if (const void* data = complexValue(i))
            std::memcpy(chunk + ZQ_BinaryChunks::headerSize, data, size_t(size));
        else
        {
            ZQ_STD::logPrintf("dataPtr == NULL");
            std::memset(chunk + ZQ_BinaryChunks::headerSize, 0, size_t(size));
        }
        written += ZQ_BinaryChunks::headerSize + size;
    }
    return written;
}

void ZQ_ParaMan::setStateVersion(int32_t version, bool quiet)
{
    // The comparison needs the old version, so it must come before the assignment. A quiet call
    // still stores the version but sends nothing.
    if (!quiet && version != stateVersion) broadcast(0, ZQ_Message_StateVersion, version, nullptr);
    stateVersion = version;
    if (context) context->versionWord = uint32_t(version);
}

void ZQ_ParaMan::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ModulePreset && data)
    {
        // SelMod confines the preset to the module named by param while the text is read, and is
        // put back afterwards so later calls see the former selection.
        int32_t previous = SelMod;
        SelMod = param;
        setStateInfo(static_cast<const char*>(data), int32_t(std::strlen(static_cast<const char*>(data))), 2);
        SelMod = previous;
    }
    else if (message == ZQ_Message_StateVersion)
        setStateVersion(param, true);
    ZQ_AudioObject::receiveMessage(sender, message, param, data);
}

void ZQ_ParaMan::receiveCom(const char* command, const char* argument)
{
    bool lock = std::strcmp(command, "lock Parameter") == 0;
    if (!lock && std::strcmp(command, "unlock Parameter") != 0) return;
    // A missing or unreadable number leaves -1, which the range test below turns away.
    int32_t index = -1;
    if (!argument || ZQ_STD::SScanf(argument, "%d", &index) != 1) index = -1;
    if (index < 0 || index >= numParams) return;
    ZQ_ParameterInfo& info = params_Info[index];
    if (lock)
    {
        info.flags |= ZQ_PF_LOCKED;
        ZQ_STD::logPrintf("locked %s", info.name);
    }
    else
    {
        // Only the lock bit is cleared; the parameter's other flags stay as they were.
        info.flags &= ~uint32_t(ZQ_PF_LOCKED);
        ZQ_STD::logPrintf("unlocked %s", info.name);
    }
}
