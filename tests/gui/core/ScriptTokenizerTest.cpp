#include "gui/core/ZQ_ScriptTokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> tokensOf(ZQ_ScriptTokenizer& tokenizer)
{
    std::vector<std::string> tokens;
    for (int32_t i = 0; i <= tokenizer.count; ++i) tokens.emplace_back(tokenizer.tokens[i]);
    return tokens;
}

// Every line of a text, each as its list of tokens.
std::vector<std::vector<std::string>> linesOf(const std::string& text)
{
    ZQ_ScriptTokenizer tokenizer;
    std::vector<std::vector<std::string>> lines;
    int32_t pos = 0;
    const auto end = static_cast<int32_t>(text.size());
    while (pos < end)
    {
        tokenizer.reset();
        tokenizer.tokenizeLine(pos, text.data(), end);
        lines.push_back(tokensOf(tokenizer));
    }
    return lines;
}

using Lines = std::vector<std::vector<std::string>>;
} // namespace

TEST(ScriptTokenizerTest, CutsLinesIntoTokens)
{
    struct Case
    {
        const char* text;
        Lines lines;
    };
    const Case cases[] = {
        {"PROPERTY control='MsgPane' name='colours' id='0' value='defaultBackground'",
         {{"PROPERTY", "control", "MsgPane", "name", "colours", "id", "0", "value", "defaultBackground"}}},
        {"", {}},
        {"   \t ", {{""}}},
        {"a = 'b'", {{"a", "b"}}},
        {"a='b'", {{"a", "b"}}},
        {"a='x=y'", {{"a", "x y"}}},
        {"a='x\ty'", {{"a", "x y"}}},
        {"name='Knob' // note", {{"name", "Knob"}}},
        {"/* one */ CONTROL type='Pane'", {{"CONTROL", "type", "Pane"}}},
        {"a='b // c'\nd", {{"a", "b // c"}, {"d"}}},
        {"a='/* b' c */ d", {{"a", "/* b", "c", "*/", "d"}}},
        {"a /* 'b */ c", {{"a", "c"}}},
        {"a /* open", {{"a"}}}, {"a b ", {{"a", "b"}}},
        {"a /* x\ny */ b", {{"a", "b"}}},
        {"a/b c", {{"a/b", "c"}}},
        {"one\ntwo", {{"one"}, {"two"}}},
        {"one\r\ntwo", {{"one"}, {""}, {"two"}}},
        {"one\rtwo", {{"one"}, {"two"}}},
        {"\xC3\xA9t\xC3\xA9 x", {{"\xC3\xA9t\xC3\xA9", "x"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(linesOf(c.text), c.lines) << c.text;
}

TEST(ScriptTokenizerTest, CountsTheExampleLine)
{
    ZQ_ScriptTokenizer tokenizer;
    const std::string text = "PROPERTY control='MsgPane' name='colours' id='0' value='defaultBackground'\nX";
    int32_t pos = 0;
    tokenizer.tokenizeLine(pos, text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(tokenizer.count, 8);
    EXPECT_EQ(tokenizer.tokens[0], tokenizer.line);
    EXPECT_EQ(pos, static_cast<int32_t>(text.size()) - 1);
}

TEST(ScriptTokenizerTest, DropsWhatExceedsTheLineAndTheTokenStarts)
{
    // A 1500-byte token keeps its first 1023 bytes; the next line is read whole.
    const std::string longToken(1500, 'x');
    const Lines longLine = linesOf(longToken + " tail\nnext");
    ASSERT_EQ(longLine.size(), 2u);
    EXPECT_EQ(longLine[0], (std::vector<std::string>{std::string(1023, 'x')}));
    EXPECT_EQ(longLine[1], (std::vector<std::string>{"next"}));

    // 40 tokens: the keyword and 31 more are kept, the count stays within the token starts.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "t" + std::to_string(i) + " ";
    ZQ_ScriptTokenizer tokenizer;
    int32_t pos = 0;
    tokenizer.tokenizeLine(pos, many.data(), static_cast<int32_t>(many.size()));
    EXPECT_EQ(tokenizer.count, 31);
    EXPECT_STREQ(tokenizer.tokens[31], "t31");
    EXPECT_EQ(pos, static_cast<int32_t>(many.size()));
}

TEST(ScriptTokenizerTest, ConvertsNumericAttributes)
{
    struct Case
    {
        const char* line;
        int32_t row;
        int32_t numbers;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"CONTROL bounds='10 20 30 4'", ZQ_ScriptRow::controlBounds, 4, {10, 20, 30, 4}},
        {"CONTROL bounds='  1.5   -2  '", ZQ_ScriptRow::controlBounds, 2, {1.5, -2}},
        {"CONTROL layerMask='ffffffff'", ZQ_ScriptRow::controlLayerMask, 1, {4294967295.0}},
        {"PROPERTY id='-7'", ZQ_ScriptRow::propertyId, 1, {-7}},
        {"PROPERTY id='x 5'", ZQ_ScriptRow::propertyId, 2, {0, 5}},
        {"PROPERTY id=''", ZQ_ScriptRow::propertyId, 0, {}},
    };
    for (const Case& c : cases)
    {
        ZQ_ScriptTokenizer tokenizer;
        int32_t pos = 0;
        tokenizer.tokenizeLine(pos, c.line, static_cast<int32_t>(std::strlen(c.line)));
        int32_t numbers = -1;
        tokenizer.getAttribute(c.row, numbers);
        EXPECT_EQ(numbers, c.numbers) << c.line;
        const auto kind = ZQ_ScriptAttributeTable[c.row].kind;
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            double got = tokenizer.ints[i];
            if (kind == ZQ_ScriptAttributeKind::floatNumber) got = tokenizer.floats[i];
            if (kind == ZQ_ScriptAttributeKind::hexadecimal) got = tokenizer.hexes[i];
            EXPECT_EQ(got, c.values[i]) << c.line << " number " << i;
        }
    }
}

TEST(ScriptTokenizerTest, KeepsSixteenNumbersAndTheFirst127Characters)
{
    std::string line = "CONTROL bounds='";
    for (int i = 1; i <= 20; ++i) line += std::to_string(i) + " ";
    line += "'";
    ZQ_ScriptTokenizer tokenizer;
    int32_t pos = 0;
    tokenizer.tokenizeLine(pos, line.data(), static_cast<int32_t>(line.size()));
    int32_t numbers = 0;
    tokenizer.getAttribute(ZQ_ScriptRow::controlBounds, numbers);
    EXPECT_EQ(numbers, 16);
    EXPECT_EQ(tokenizer.floats[15], 16.0f);

    // 130 characters: the word that the 127th character cuts is read as far as it goes.
    const std::string value = std::string(120, ' ') + "1234567890";
    const std::string cut = "PROPERTY id='" + value + "'";
    tokenizer.reset();
    pos = 0;
    tokenizer.tokenizeLine(pos, cut.data(), static_cast<int32_t>(cut.size()));
    tokenizer.getAttribute(ZQ_ScriptRow::propertyId, numbers);
    EXPECT_EQ(numbers, 1);
    EXPECT_EQ(tokenizer.ints[0], 1234567);
}

TEST(ScriptTokenizerTest, FindsTheFirstTokenEqualToTheName)
{
    ZQ_ScriptTokenizer tokenizer;
    const char* text = "PROPERTY name='name' value='a'";
    int32_t pos = 0;
    tokenizer.tokenizeLine(pos, text, static_cast<int32_t>(std::strlen(text)));
    int32_t numbers = 0;
    EXPECT_STREQ(tokenizer.getAttribute(ZQ_ScriptRow::propertyName, numbers), "name");
    EXPECT_EQ(numbers, 1);
    EXPECT_STREQ(tokenizer.getAttribute(ZQ_ScriptRow::propertyValue, numbers), "a");
    EXPECT_EQ(tokenizer.getAttribute(ZQ_ScriptRow::propertyControl, numbers), nullptr);
    EXPECT_EQ(numbers, 0);
    // The last token is never taken for a name: it has no value behind it.
    EXPECT_EQ(tokenizer.getAttribute(ZQ_ScriptRow::controlType, numbers), nullptr);
}

TEST(ScriptTokenizerTest, ResetEmptiesEverything)
{
    ZQ_ScriptTokenizer tokenizer;
    const char* text = "CONTROL bounds='1 2 3 4' layerMask='ff'";
    int32_t pos = 0;
    tokenizer.tokenizeLine(pos, text, static_cast<int32_t>(std::strlen(text)));
    int32_t numbers = 0;
    tokenizer.getAttribute(ZQ_ScriptRow::controlBounds, numbers);
    tokenizer.getAttribute(ZQ_ScriptRow::controlLayerMask, numbers);
    tokenizer.reset();
    EXPECT_STREQ(tokenizer.line, "");
    EXPECT_EQ(tokenizer.count, 0);
    EXPECT_EQ(tokenizer.tokens[0], tokenizer.line);
    EXPECT_EQ(tokenizer.tokens[1], nullptr);
    EXPECT_EQ(tokenizer.floats[0], 0.0f);
    EXPECT_EQ(tokenizer.hexes[0], 0u);
}

TEST(ScriptTokenizerTest, AttributeTableHoldsItsRowsInPlace)
{
    struct Row
    {
        int32_t row;
        const char* name;
        ZQ_ScriptAttributeKind kind;
    };
    const Row rows[] = {
        {0, "type", ZQ_ScriptAttributeKind::text},           {2, "bounds", ZQ_ScriptAttributeKind::floatNumber},
        {5, "layerMask", ZQ_ScriptAttributeKind::hexadecimal}, {8, "path", ZQ_ScriptAttributeKind::signedDecimal},
        {13, "id", ZQ_ScriptAttributeKind::signedDecimal},   {23, "rgba", ZQ_ScriptAttributeKind::hexadecimal},
        {28, "location", ZQ_ScriptAttributeKind::floatNumber}, {31, "listento", ZQ_ScriptAttributeKind::text},
        {37, "valuestring", ZQ_ScriptAttributeKind::text},   {41, "name", ZQ_ScriptAttributeKind::text},
        {43, "property", ZQ_ScriptAttributeKind::text},      {45, "value", ZQ_ScriptAttributeKind::text},
    };
    for (const Row& r : rows)
    {
        EXPECT_STREQ(ZQ_ScriptAttributeTable[r.row].name, r.name) << r.row;
        EXPECT_EQ(ZQ_ScriptAttributeTable[r.row].kind, r.kind) << r.row;
    }
}
