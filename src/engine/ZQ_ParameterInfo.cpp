/*
 * Builds, checks and searches parameter records. makeParameterInfo resets a record around the
 * given values, and parameterRecord puts flags and the selector check on top. The key array holds
 * the key and its aliases as consecutive NUL-terminated strings, which addParameterAlias extends
 * and parameterKeyMatches walks. The set functions change the record in place and also return a
 * copy of it.
 */
#include "engine/ZQ_ParameterInfo.h"

#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"

#include <cstring>

namespace
{
// Copies up to and including the NUL, never more than `capacity` bytes.
void copyBounded(char* target, const char* source, size_t capacity)
{
    size_t length = std::strlen(source);
    // With capacity 8, a 7-character text is copied with its NUL, while 8 or more characters fill
    // the space without one.
    std::memcpy(target, source, length < capacity ? length + 1 : capacity);
}
} // namespace

ZQ_ParameterInfo ZQ_ParameterInfo::setNames(const char* newKey, const char* longName)
{
    // Drops old aliases as well, and supplies the NUL after a key cut to 8 characters.
    std::memset(key, 0, sizeof key);
    if (std::strlen(newKey) >= 8) ZQ_STD::logPrintf("Error! short name is too long!");
    if (std::strlen(longName) >= sizeof name) ZQ_STD::logPrintf("Error! long name is too long!");
    copyBounded(key, newKey, 8);
    copyBounded(name, longName, sizeof name);
    return *this;
}

ZQ_ParameterInfo ZQ_ParameterInfo::setParameterUnit(const char* unitText)
{
    if (std::strlen(unitText) >= sizeof unit) ZQ_STD::logPrintf("Error! inUnitText is too long!");
    // Cut to keep the terminator: the unit is followed by binary fields.
    copyBounded(unit, unitText, sizeof unit - 1);
    // A cut copy has no NUL of its own: a 20-character unit keeps 15 characters and ends here.
    unit[sizeof unit - 1] = 0;
    return *this;
}

ZQ_ParameterInfo ZQ_ParameterInfo::setLinkedParameterKey(const char* companionKey)
{
    // The copy below never reaches the last byte, so this zero terminates a cut key.
    std::memset(linkedKey, 0, sizeof linkedKey);
    // Cut to keep the terminator: an unterminated key would run into the unit.
    copyBounded(linkedKey, companionKey, sizeof linkedKey - 1);
    return *this;
}

bool ZQ_ParameterInfo::isMidiLearnable(const ZQ_ParameterInfo* info)
{
    // Free ports of a control come as null records.
    if (!info) return false;
    // Only the low byte counts, so level (0x104) and text (0x604) parameters are refused as binary
    // too.
    int32_t kind = info->kind();
    if (kind == ZQ_PARAM_METER || kind == ZQ_PARAM_BINARY || kind == ZQ_PARAM_REFERENCE) return false;
    if (info->flags & (ZQ_PF_HIDDEN | ZQ_PF_VOLATILE | ZQ_PF_NO_MIDI_LEARN)) return false;
    return info->minValue != info->maxValue;
}

float ZQ_ParameterInfo::denormalize(const ZQ_ParameterInfo* info, float normalized)
{
    if (info->maxValue == info->minValue) return info->minValue;
    // Not clamped here: in a range of -12 to 12, 0.75 gives 6, and inputs outside 0 to 1 leave the
    // range.
    return info->minValue + normalized * (info->maxValue - info->minValue);
}

ZQ_ParameterInfo* makeParameterInfo(ZQ_ParameterInfo* info, const char* key, const char* longName,
                                    int32_t type, float minValue, float maxValue, float defaultValue,
                                    const char* unit)
{
    info->hasSourceMask = 0;
    info->setNames(key, longName);
    info->setParameterUnit(unit);
    info->minValue = minValue;
    info->maxValue = maxValue;
    info->defaultValue = defaultValue;
    info->type = type;
    info->ParamID = 0;
    info->localIndex = 0;
    info->publishedIndex = 0;
    info->sortKey = 0;
    info->flags2 = 0;
    info->moduleID = -1;
    info->skew = 0.5f;
    info->flags = 0;
    std::memset(info->linkedKey, 0, sizeof info->linkedKey);
    info->hasAliases = 0;
    for (uint32_t& word : info->sourceMask)
        word = 0xffffffffu;
    return info;
}

void assertModSourceIsInteger(const ZQ_ParameterInfo* info)
{
    ZQ_ASSERT(!(info->flags & ZQ_PF_MOD_SOURCE) || info->type == ZQ_PARAM_INTEGER,
              "ModSources must be integers!");
}

ZQ_ParameterInfo parameterRecord(const char* key, const char* longName, int32_t type, float minValue,
                                 float maxValue, float defaultValue, uint32_t flags)
{
    ZQ_ParameterInfo info{};
    // The flags go in after the call because makeParameterInfo zeroes them, and before the check
    // because it reads them.
    makeParameterInfo(&info, key, longName, type, minValue, maxValue, defaultValue)->flags = flags;
    assertModSourceIsInteger(&info);
    return info;
}

void addParameterAlias(ZQ_ParameterInfo* info, const char* alias)
{
    // The latest alias start is 22 + 1 = 23, so the 8 bytes copied at most end at byte 30, inside
    // the key array. Without a free place nothing is added.
    for (size_t p = 0; p < 23; ++p)
    {
        // Two NULs in a row mark the end of the list: after the key "gain" they are bytes 4 and 5,
        // and the alias starts at 5.
        if (info->key[p] != 0 || info->key[p + 1] != 0) continue;
        size_t length = std::strlen(alias);
        size_t copied = length + 1 < 8 ? length + 1 : 8;
        std::memcpy(info->key + p + 1, alias, copied);
        if (copied == length + 1) info->hasAliases = 1;
        return;
    }
}

bool parameterKeyMatches(const ZQ_ParameterInfo* info, const char* text)
{
    if (std::strncmp(info->key, text, sizeof info->key) == 0) return true;
    if (!info->hasAliases) return false;
    // Steps over the key and its NUL to the first alias; an empty string or the array's end stops
    // the walk.
    size_t p = std::strlen(info->key) + 1;
    while (p < sizeof info->key && info->key[p] != 0)
    {
        if (std::strcmp(info->key + p, text) == 0) return true;
        p += std::strlen(info->key + p) + 1;
    }
    return false;
}

float normalizeParamValue(const ZQ_ParameterInfo* info, float value)
{
    // A range of zero width would divide by zero.
    if (info->maxValue == info->minValue) return 0.0f;
    float normalized = (value - info->minValue) / (info->maxValue - info->minValue);
    // Values outside the range end at its edges: 15 in a range of 0 to 10 gives 1.
    if (normalized > 1.0f) normalized = 1.0f;
    if (normalized < 0.0f) normalized = 0.0f;
    return normalized;
}
