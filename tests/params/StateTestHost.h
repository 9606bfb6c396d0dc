/*
 * Builds a small product around the parameter manager whose state can be saved, changed and loaded
 * again by the tests. ChunkModule keeps its values in one Block laid over paramBlock and describes
 * them with records the manager can ask for. StateTestHost adds that module to the tree, engages
 * the host and then sets the version, in that order. Saving and loading go through the manager,
 * while value and set find a parameter by its module key and its own key.
 */
#pragma once
// The test product for state texts: the parameter manager's test host named "ZOF2", version 0x20500,
// with a further module that carries binary chunks, named values, a reference and special flags.
#include "ParaManTestHost.h"

#include <map>
#include <string>

class ChunkModule : public ZQ_AudioObject
{
  public:
    enum Local : int32_t
    {
        Blob,  // 10 bytes of 32-bit words and a remainder
        Bytes, // byte data: never reordered
        Shape, // named values
        Target,
        Kept, // instance setting
        Count
    };

    // Layout of the module's parameter memory. getParamBlockSize reports its size and
    // getParameterPointer returns addresses inside it, so a new field also needs an enum entry, a
    // record and a case in the switch.
    struct Block
    {
        // The record declares 10 bytes: two whole 32-bit words and two bytes over. The last two of
        // these 12 lie outside the parameter.
        uint8_t blob[12];
        uint8_t bytes[8];
        int32_t shape;
        int32_t target;
        float kept;
    };

    explicit ChunkModule(ZQ_AudioManServices* audioMan) : ZQ_AudioObject(audioMan, "Chunk: Chunk Module")
    {
        numParameters = Count;
        define(Blob, "Blob", "Blob", ZQ_PARAM_BINARY, 10, 0);
        define(Bytes, "Bytes", "Bytes", ZQ_PARAM_BINARY, 8, ZQ_PF_BYTE_DATA);
        define(Shape, "Shape", "Shape", ZQ_PARAM_INTEGER, 3, ZQ_PF_NAMED_VALUES);
        define(Target, "Tgt", "Target", ZQ_PARAM_REFERENCE, 0, 0);
        define(Kept, "Kept", "Kept", ZQ_PARAM_FLOAT, 10, ZQ_PF_INSTANCE_SETTING);
        // define passes 0 as minimum and default, but a reference without a target holds -1, so
        // both are lowered afterwards.
        records[Target].minValue = -1;
        records[Target].defaultValue = -1;
    }

    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return int32_t(sizeof(Block)); }
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override
    {
        return localIndex >= 0 && localIndex < Count ? &records[localIndex] : nullptr;
    }
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override
    {
        static const ZQ_ValueName names[4] = {"Sine", "Saw", "Square", "Noise"};
        // Shape alone has names; other indexes report none and leave *list as it was.
        if (localIndex != Shape) return 0;
        *list = names;
        return 4;
    }
    void* getParameterPointer(int32_t localIndex) override
    {
        auto* b = reinterpret_cast<Block*>(paramBlock);
        if (!b) return nullptr;
        switch (localIndex)
        {
        case Blob:
            return b->blob;
        case Bytes:
            return b->bytes;
        case Shape:
            return &b->shape;
        case Target:
            return &b->target;
        case Kept:
            return &b->kept;
        default:
            return nullptr;
        }
    }
    Block* block() const { return reinterpret_cast<Block*>(paramBlock); }

  private:
    void define(int32_t index, const char* key, const char* name, int32_t type, float max, uint32_t flags)
    {
        records[index] = parameterRecord(key, name, type, 0, max, 0, flags);
    }

    ZQ_ParameterInfo records[Count];
};

class StateTestHost : public ParaManTestHost
{
  public:
    StateTestHost()
    {
        chunks = new ChunkModule(this);
        root->add(chunks);
        engage();
        context.versionWord = 0x20500;
        paraMan->setStateVersion(0x20500, true);
    }

    const char* getProductName() override { return "ZOF2"; }
    int32_t getProductVersionCode() override { return 0x20500; }
    void setOverride(int32_t number, int32_t value) override { overrides[number] = value; }
    // Looking with count first lets an unset number read as 0 without adding an entry to the map.
    int32_t getOverride(int32_t number) override { return overrides.count(number) ? overrides[number] : 0; }
    std::string findDataFolder(int32_t kind) override { return kind == 8 ? supportFolder : std::string(); }

    std::string save()
    {
        int32_t length = 0;
        const char* text = paraMan->getStateInfo(&length, nullptr);
        // Copying by length keeps the zero bytes at the end of a saved text; building the string
        // from the pointer alone would stop at the first one.
        return std::string(text, size_t(length));
    }
    // Mode 1 also takes locked parameters, instance settings and #lock lines from the text; mode 0
    // passes over them.
    void load(const std::string& text, int32_t mode)
    {
        paraMan->setStateInfo(text.c_str(), int32_t(text.size()), mode);
    }
    float value(const char* module, const char* key)
    {
        return paraMan->getParameterValue(findParameterIndex(module, key), false);
    }
    void set(const char* module, const char* key, float v)
    {
        paraMan->setParam(findParameterIndex(module, key), v, 0, true);
    }

    ChunkModule* chunks;
    std::map<int32_t, int32_t> overrides;
    std::string supportFolder;
};
