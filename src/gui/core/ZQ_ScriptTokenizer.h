#pragma once
// The lexer of the framework's text scripts: GUI scripts and V_PROPERTY lines. One line at a time is cut
// into NUL-ended tokens inside a fixed buffer; attributes are looked up by their row of the attribute
// table, numeric ones converted into the number arrays. No heap memory: a reader keeps one instance for
// the whole text and resets it before each line.
#include <cstdint>

enum class ZQ_ScriptAttributeKind : int32_t
{
    signedDecimal = 0,
    unsignedDecimal = 1,
    floatNumber = 2,
    text = 3,
    hexadecimal = 4,
};

struct ZQ_ScriptAttribute
{
    char name[36];
    ZQ_ScriptAttributeKind kind;
};

// Row numbers of ZQ_ScriptAttributeTable, named after the line kind that reads them. Rows without a
// reader keep their place so that the numbers stay fixed.
namespace ZQ_ScriptRow
{
enum : int32_t
{
    controlType = 0,
    controlName = 1,
    controlBounds = 2,
    controlInset = 3,
    controlParent = 4,
    controlLayerMask = 5,
    controlPrototype = 6,
    graphicName = 7,
    graphicPath = 8,
    graphicType = 9,
    graphicFilename = 10,
    propertyControl = 11,
    propertyName = 12,
    propertyId = 13,
    propertyValue = 14,
    grPropertyGraphic = 15,
    vPropertyName = 16,
    vPropertyId = 17,
    vPropertyValue = 18,
    unusedName = 19,
    unusedId = 20,
    unusedValue = 21,
    colourName = 22,
    colourRgba = 23,
    colourLocation = 24,
    elementName = 25,
    elementParent = 26,
    elementRgba = 27,
    elementLocation = 28,
    listenerControl = 29,
    listenerPort = 30,
    listenerListenTo = 31,
    listenerExtPort = 32,
    parameterControl = 33,
    parameterPort = 34,
    parameterModule = 35,
    parameterParameter = 36,
    parameterValueString = 37,
    includeFilename = 38,
    alternativeFilename = 39,
    alternativeName = 40,
    themeName = 41,
    defaultType = 42,
    defaultProperty = 43,
    defaultId = 44,
    defaultValue = 45,
    count = 46,
};
}

extern const ZQ_ScriptAttribute ZQ_ScriptAttributeTable[ZQ_ScriptRow::count];

class ZQ_ScriptTokenizer
{
public:
    static constexpr int32_t lineCapacity = 1024;
    static constexpr int32_t scratchCapacity = 128;
    static constexpr int32_t maxNumbers = 16;
    static constexpr int32_t maxTokens = 32;

    ZQ_ScriptTokenizer() { reset(); }

    void reset();
    // Reads one line from text[pos] on; pos ends behind the character that ended the line, or at end.
    // Tokens beyond the 32nd and bytes beyond 1023 are dropped.
    void tokenizeLine(int32_t& pos, const char* text, int32_t end);
    // The value text of the attribute of that table row, or null. numbers: 0 when absent, 1 for a text
    // attribute, else the numbers converted (at most 16, from the first 127 characters of the value).
    // Floats take an exponent, and "nan" or "inf" come back as such for the reader to refuse.
    const char* getAttribute(int32_t row, int32_t& numbers);

    const char* keyword() const { return tokens[0]; }
    int32_t tokenCount() const { return count; }
    const char* token(int32_t index) const { return tokens[index]; }

    char line[lineCapacity];
    char scratch[scratchCapacity];
    float floats[maxNumbers];
    int32_t ints[maxNumbers];
    uint32_t hexes[maxNumbers];
    int32_t count;
    char* tokens[maxTokens];

private:
    int32_t convertNumbers(const char* value, ZQ_ScriptAttributeKind kind);
};
