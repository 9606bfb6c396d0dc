#pragma once
// The name helpers of object access: dotted names split into parts, "Parameter<N>" indices and the
// field selectors that may end a name.
class KeyWordMan;

// Splits `name` at "." into at most 8 parts of at most 31 characters, stored in the keyword
// manager; a ninth part is merged into the eighth. Returns the number of parts.
int splitDottedName(KeyWordMan& keywords, const char* name);

// True with N for "Parameter" followed by a decimal number N; false with 1 for the bare word
// "Parameter"; false with 0 otherwise.
bool parseParameterIndex(const char* text, int& index);

enum ZQ_FieldSelector : int
{
    FIELD_VALUE = 0,
    FIELD_TYPE = 1,
    FIELD_ID = 2,
    FIELD_MIN = 3,
    FIELD_MAX = 4,
    FIELD_MODULE_ID = 5,
    FIELD_MOD_SOURCE = 6,
};

// The selector a name part stands for, -1 for none.
int fieldSelector(const char* part);
// Whether a selector reads as an int.
bool isIntField(int selector);
