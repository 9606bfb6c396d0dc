#include "content/MsgPackChunk.h"

#include "content/MsgPackKeyValuePairDefinition.h"
#include "content/MsgPackOldFormat.h"
#include "content/ZQ_Exception.h"
#include "content/formatString.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace
{
void logText(const std::string& text)
{
    ZQ_STD::logPrintf("%s", text.c_str());
}

// Every element takes at least one byte, so no count in the bytes can honestly exceed their number;
// the limits keep a forged count from making the unpacker reserve room for it.
msgpack::unpack_limit limitsFor(std::size_t byteCount)
{
    return msgpack::unpack_limit(byteCount, byteCount, byteCount, byteCount, byteCount);
}
} // namespace

bool MsgPackChunk::unpack(const char* bytes, std::size_t byteCount)
{
    checkOldMsgpackFormat(bytes, byteCount);
    const msgpack::object_handle handle =
        msgpack::unpack(bytes, byteCount, nullptr, nullptr, limitsFor(byteCount));
    parseMap(handle.get());
    return doValidateState();
}

int MsgPackChunk::pack(std::string& out)
{
    const std::size_t start = out.size();
    packMapHeader(out, static_cast<uint32_t>(pairs.size()));
    packProperties(out);
    return static_cast<int>(out.size() - start);
}

int MsgPackChunk::packProperties(std::string& out) const
{
    const std::size_t start = out.size();
    for (MsgPackKeyValuePairDefinition* definition : keyTable->definitions())
    {
        const MsgPackKeyValuePair* pair = findPair(definition);
        if (!pair) continue;
        packString(out, definition->getName());
        switch (definition->type)
        {
        case MsgPackKeyValuePairDefinition::Int:
            packInt(out, pair->intValue);
            break;
        case MsgPackKeyValuePairDefinition::Bool:
            packBool(out, pair->boolValue);
            break;
        case MsgPackKeyValuePairDefinition::Float:
            packFloat(out, pair->floatValue);
            break;
        default:
            packString(out, pair->stringValue);
            break;
        }
    }
    return static_cast<int>(out.size() - start);
}

bool MsgPackChunk::parseMap(const msgpack::object& object)
{
    const auto map = object.as<std::map<std::string, msgpack::object>>();
    for (const auto& [key, value] : map)
    {
        MsgPackKeyValuePairDefinition* definition = keyTable->findDefinition(key);
        if (!definition)
        {
            logText(formatString("Error! MsgPackChunk::parseMap couldn't find definition for key \"%s\"\n",
                                 key.c_str()));
            continue;
        }
        if (value.type == msgpack::type::MAP)
        {
            if (!hasSubchunk(key))
            {
                logText(formatString("Error! no subchunk defined for key %s", key.c_str()));
                return false;
            }
            continue;
        }
        setFromObject(definition, key, value);
    }
    return true;
}

void MsgPackChunk::setFromObject(MsgPackKeyValuePairDefinition* definition, const std::string& key,
                                 const msgpack::object& value)
{
    const int32_t kind = definition->type;
    switch (value.type)
    {
    case msgpack::type::BOOLEAN:
        if (kind == MsgPackKeyValuePairDefinition::Bool) setBoolValue(definition, value.via.boolean);
        break;
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER:
    {
        const int32_t number = value.as<int32_t>(); // type error outside the 32-bit range
        if (kind == MsgPackKeyValuePairDefinition::Int) setIntValue(definition, number);
        break;
    }
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
        if (kind == MsgPackKeyValuePairDefinition::Float)
            setFloatValue(definition, static_cast<float>(value.via.f64));
        break;
    case msgpack::type::STR:
        if (kind == MsgPackKeyValuePairDefinition::String)
            setStringValue(definition, value.as<std::string>());
        break;
    case msgpack::type::ARRAY:
        unpackArray(key, value);
        break;
    case msgpack::type::NIL:
        logText(formatString("can't find property with matching type for name %s\n", key.c_str()));
        break;
    default:
        break;
    }
}

bool MsgPackChunk::doValidateState()
{
    for (MsgPackKeyValuePairDefinition* definition : keyTable->definitions())
        if (definition->required && definition->type != MsgPackKeyValuePairDefinition::Array &&
            !findPair(definition))
            throw ValueNotSetException(
                formatString("Error! doValidateState missing required property \"%s\"\n\n",
                             definition->getName().c_str()));
    return validate();
}

MsgPackChunk* MsgPackChunk::hasSubchunk(const std::string&)
{
    return nullptr;
}

const MsgPackKeyValuePair* MsgPackChunk::findPair(const MsgPackKeyValuePairDefinition* definition) const
{
    const auto found =
        std::find_if(pairs.begin(), pairs.end(),
                     [definition](const MsgPackKeyValuePair& pair) { return pair.definition == definition; });
    return found == pairs.end() ? nullptr : &*found;
}

bool MsgPackChunk::isInTable(const MsgPackKeyValuePairDefinition* definition) const
{
    const std::vector<MsgPackKeyValuePairDefinition*> all = keyTable->definitions();
    return std::find(all.begin(), all.end(), definition) != all.end();
}

MsgPackKeyValuePair& MsgPackChunk::pairToSet(MsgPackKeyValuePairDefinition* definition, int32_t kind,
                                             const char* message)
{
    if (!definition) throw ValueTypeException("def = NULL");
    auto* existing = const_cast<MsgPackKeyValuePair*>(findPair(definition));
    if (!existing && !isInTable(definition))
        throw ValueTypeException(formatString("def key \"%s\" not known", definition->getName().c_str()));
    if (definition->type != kind)
        throw ValueTypeException(formatString(message, definition->getName().c_str()));
    if (existing) return *existing;
    MsgPackKeyValuePair& pair = pairs.emplace_back();
    pair.definition = definition;
    return pair;
}

void MsgPackChunk::setIntValue(MsgPackKeyValuePairDefinition* definition, int32_t value)
{
    pairToSet(definition, MsgPackKeyValuePairDefinition::Int,
              "Error: setIntValue \"%s\" is not a int property ")
        .intValue = value;
}

void MsgPackChunk::setFloatValue(MsgPackKeyValuePairDefinition* definition, float value)
{
    pairToSet(definition, MsgPackKeyValuePairDefinition::Float,
              "Error: setFloatValue \"%s\" is not a float property ")
        .floatValue = value;
}

void MsgPackChunk::setBoolValue(MsgPackKeyValuePairDefinition* definition, bool value)
{
    pairToSet(definition, MsgPackKeyValuePairDefinition::Bool,
              "Error: setBoolValue \"%s\" is not a bool property ")
        .boolValue = value;
}

void MsgPackChunk::setStringValue(MsgPackKeyValuePairDefinition* definition, const std::string& value)
{
    pairToSet(definition, MsgPackKeyValuePairDefinition::String,
              "Error: setStringValue \"%s\" is not a string property ")
        .stringValue = value;
}

std::string MsgPackChunk::getStringValue(MsgPackKeyValuePairDefinition* definition) const
{
    if (!definition) throw ValueTypeException("def = NULL");
    if (definition->type != MsgPackKeyValuePairDefinition::String)
        throw ValueTypeException(formatString("Error: getStringValue \"%s\" is not a string property ",
                                              definition->getName().c_str()));
    const MsgPackKeyValuePair* pair = findPair(definition);
    return pair ? pair->stringValue : std::string();
}
