#pragma once
// The one record that describes a parameter: key, names, kind, range, default and flags.
// Modules keep static tables of these; the parameter manager copies them into its table.
#include <cstdint>

// Value kinds (low byte of `type`; text is the whole word 0x604).
enum ZQ_ParameterKind : int32_t
{
    ZQ_PARAM_INTEGER = 0,
    ZQ_PARAM_FLOAT = 1,
    ZQ_PARAM_META = 2,
    ZQ_PARAM_METER = 3,
    ZQ_PARAM_BINARY = 4,
    ZQ_PARAM_REFERENCE = 5,
    ZQ_PARAM_LEVELS = 0x104,
    ZQ_PARAM_TEXT = 0x604,
};

// Flag bits of `flags`.
enum ZQ_ParameterFlag : uint32_t
{
    ZQ_PF_FINE_STEP = 0x1,
    ZQ_PF_SMOOTHED = 0x2,
    ZQ_PF_AUTOMATABLE = 0x4,
    ZQ_PF_CONTROLLER_TARGET = 0x8,
    ZQ_PF_MOD_SOURCE = 0x10,
    ZQ_PF_NOTIFY_BLOCK = 0x20,
    ZQ_PF_MODULATOR = 0x40,
    ZQ_PF_NOTIFY_CHANGE = 0x80,
    ZQ_PF_HIDDEN = 0x100,
    ZQ_PF_CYCLIC = 0x200,
    ZQ_PF_VOLATILE = 0x400,
    ZQ_PF_LOCKED = 0x800,
    ZQ_PF_CORE_MARK = 0x1000,
    ZQ_PF_PRESET_LIST = 0x2000,
    ZQ_PF_NAMED_VALUES = 0x4000,
    ZQ_PF_INSTANCE_SETTING = 0x8000,
    ZQ_PF_SOURCE_CLASS = 0xF0000,
    ZQ_PF_PREFERRED_REDUCED = 0x100000,
    ZQ_PF_REDUCED_SOURCES = 0x400000,
    ZQ_PF_FLAGGED_SOURCE = 0x800000,
    ZQ_PF_NO_MIDI_LEARN = 0x1000000,
    ZQ_PF_BINARY_CHANGED = 0x4000000,
    ZQ_PF_BYTE_DATA = 0x8000000,
    ZQ_PF_INTERNAL = 0x10000000,
    ZQ_PF_PATCH_SETTING = 0x20000000,
};

struct ZQ_ParameterInfo
{
    int32_t ParamID;
    char key[32]; // key, then optional alias keys, each NUL-terminated, ended by an empty one
    char name[60];
    char linkedKey[8];
    char unit[16];
    int32_t type;
    float minValue;
    float maxValue;
    float defaultValue;
    float skew;
    uint32_t flags;
    int32_t moduleID;
    int32_t localIndex;
    int32_t publishedIndex;
    uint32_t sortKey;
    uint32_t flags2;
    uint32_t sourceMask[4];
    uint8_t hasSourceMask;
    uint8_t hasAliases;

    // Both log over-long texts and store them cut to their fields.
    ZQ_ParameterInfo setNames(const char* newKey, const char* longName);
    ZQ_ParameterInfo setParameterUnit(const char* unitText);
    ZQ_ParameterInfo setLinkedParameterKey(const char* companionKey);

    static bool isMidiLearnable(const ZQ_ParameterInfo* info);
    static float denormalize(const ZQ_ParameterInfo* info, float normalized);

    int32_t kind() const { return type & 0xff; }
    bool isText() const { return type == ZQ_PARAM_TEXT; }
};

ZQ_ParameterInfo* makeParameterInfo(ZQ_ParameterInfo* info, const char* key, const char* longName,
                                    int32_t type, float minValue, float maxValue, float defaultValue,
                                    const char* unit = "");

// A modulation-source selector must be an integer parameter; anything else is a faulty table.
void assertModSourceIsInteger(const ZQ_ParameterInfo* info);

// One record of a module's fixed table: makeParameterInfo's fields with these flags, checked by
// assertModSourceIsInteger.
ZQ_ParameterInfo parameterRecord(const char* key, const char* longName, int32_t type, float minValue,
                                 float maxValue, float defaultValue, uint32_t flags);

void addParameterAlias(ZQ_ParameterInfo* info, const char* alias);

// True when the key or, with aliases, any alias equals `text`.
bool parameterKeyMatches(const ZQ_ParameterInfo* info, const char* text);

float normalizeParamValue(const ZQ_ParameterInfo* info, float value);
