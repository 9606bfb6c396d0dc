#pragma once
// The one exception inside the script machine. The compiler throws it at the first error; the
// public entry turns it into the line "Error in Line %d: Code %d" and carries on with the state load.
#include <exception>

// Compile error codes, as the log reports them.
namespace ZQ_ScriptCode
{
enum : int
{
    ObjectAfterType = -1,
    TypeNotAtStart = -2,
    Redeclared = -3,
    TypeWithoutBlank = -4,
    StrayBracket = -6,
    SecondPoint = -7,
    SuffixWithoutPoint = -8,
    NumberAfterObjectPart = -9,
    BadArraySize = -13,
    NoType = -14,
    DeclarationFailed = -15,
    StrayCloseBracket = -17,
    IndexWithoutResult = -18,
    ParenInObjectName = -19,
    ParenAfterOperand = -21,
    ParenAfterOperator = -22,
    WholeArray = -23,
    StrayCloseParen = -24,
    StrayPoint = -25,
    ObjectWithoutMember = -27,
    SemicolonInList = -28,
    BadPostfix = -29,
    UnaryPlus = -30,
    NotAssignable = -31,
    MultiplyWithoutLeft = -32,
    DivideWithoutLeft = -33,
    TooManyEntries = -34,
    TooManyIntRegisters = -35,
    TooManyFloatRegisters = -36,
    BraceInStatement = -37,
    CloseBraceInStatement = -38,
    StrayComma = -39,
    CommaWithoutResult = -40,
    EmptyElement = -41,
    AssignWithoutLeft = -42,
    DeclarationAfterPrefix = -44,
    KeywordAfterPrefix = -45,
    KeywordInStatement = -46,
    SectionEndInList = -50,
    ArraySizeNotClosed = -51,
    BadDeclarator = -52,
    TooManyElements = -53,
    EmptyParenthesis = -55,
    BadKeywordParen = -56,
    ConditionNotInt = -57,
    ElseWithoutIf = -58,
    NotAfterOperand = -59,
    StepTooLong = -60,
    BreakWithoutSemicolon = -61,
    BreakInExpression = -62,
    UnknownFunction = -63,
    BadSignature = -64,
    BadCallParen = -66,
    ArgumentCount = -67,
    UnknownObject = -68,
    SecondFunction = -70,
    BadParameterList = -71,
    ParameterOutsideFunction = -72,
    BreakOutsideLoop = -73,
    ReturnOutsideFunction = -74,
    ReturnWithoutResult = -75,
    CodeFull = -76,
    NestingTooDeep = -77, // not in the original list: statements or lists nested too deeply
    MemoryFull = -78,     // not in the original list: the load's scripts need more than their memory limit
};
} // namespace ZQ_ScriptCode

class ZQ_ScriptError : public std::exception
{
  public:
    explicit ZQ_ScriptError(int code) : code(code) {}
    const char* what() const noexcept override { return "script compile error"; }
    int code;
};
