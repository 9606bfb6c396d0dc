#pragma once
// One NKS metadata chunk: a set of typed properties checked against a key table, read from and written
// to one msgpack map. Array-valued keys are kept by the subclasses.
#include "content/MsgPackKeyValuePair.h"

#include <msgpack.hpp>

#include <cstddef>
#include <string>
#include <vector>

class MsgPackKeyValuePairDefinition;

class MsgPackChunk
{
  public:
    explicit MsgPackChunk(MsgPackKeyValuePairDefinition& keyTable) : keyTable(&keyTable) {}
    MsgPackChunk(const MsgPackChunk&) = default;
    MsgPackChunk& operator=(const MsgPackChunk&) = default;
    virtual ~MsgPackChunk() = default;

    // Reads the first msgpack object of the bytes as this chunk's map and validates it. msgpack's
    // errors (malformed bytes, wrong kinds) and the validation exceptions pass to the caller.
    bool unpack(const char* bytes, std::size_t byteCount);
    // False when a nested map stopped the reading.
    bool parseMap(const msgpack::object& object);
    // Throws ValueNotSetException for a missing required key; then the chunk's own check.
    bool doValidateState();

    // Appends the chunk as one msgpack map in the old format; the number of bytes appended. This one
    // writes the set properties alone, unvalidated; chunks with arrays or rules write their own.
    virtual int pack(std::string& out);
    // Appends key and value of every set property, in key-table order; the number of bytes appended.
    int packProperties(std::string& out) const;

    void setIntValue(MsgPackKeyValuePairDefinition* definition, int32_t value);
    void setFloatValue(MsgPackKeyValuePairDefinition* definition, float value);
    void setBoolValue(MsgPackKeyValuePairDefinition* definition, bool value);
    void setStringValue(MsgPackKeyValuePairDefinition* definition, const std::string& value);
    // Empty when the property is not set.
    std::string getStringValue(MsgPackKeyValuePairDefinition* definition) const;
    // The property's value, or null when it is not set.
    const MsgPackKeyValuePair* findPair(const MsgPackKeyValuePairDefinition* definition) const;
    const std::vector<MsgPackKeyValuePair>& getPairs() const { return pairs; }

    virtual bool validate() = 0;
    // No chunk of the format holds a nested map.
    virtual MsgPackChunk* hasSubchunk(const std::string& key);
    virtual bool unpackArray(const std::string& key, const msgpack::object& value) = 0;

  private:
    bool isInTable(const MsgPackKeyValuePairDefinition* definition) const;
    // The pair to set for definition, made when new; throws ValueTypeException for a null, foreign
    // or wrongly kinded definition.
    MsgPackKeyValuePair& pairToSet(MsgPackKeyValuePairDefinition* definition, int32_t kind,
                                   const char* message);
    void setFromObject(MsgPackKeyValuePairDefinition* definition, const std::string& key,
                       const msgpack::object& value);

    MsgPackKeyValuePairDefinition* keyTable;
    std::vector<MsgPackKeyValuePair> pairs;
};
