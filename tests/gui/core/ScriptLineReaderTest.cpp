#include "gui/core/ZQ_ScriptLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Line
{
    std::string keyword;
    int32_t number;
    std::string source;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << line.number << " " << line.keyword << " [" << line.source << "]";
}

std::vector<Line> readLines(const std::string& text)
{
    ZQ_ScriptLineReader reader(text.data(), int32_t(text.size()));
    std::vector<Line> lines;
    while (reader.next())
        if (reader.tokens().keyword()[0])
            lines.push_back({reader.tokens().keyword(), reader.lineNumber(), std::string(reader.source())});
    return lines;
}
} // namespace

TEST(ScriptLineReaderTest, NumbersLinesAsAnEditorShowsThem)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"line feeds", "A x='1'\n\nB\n", {{"A", 1, "A x='1'"}, {"B", 3, "B"}}},
        {"CR LF counts once", "A\r\n\r\nB\r\n", {{"A", 1, "A"}, {"B", 3, "B"}}},
        {"lone carriage returns", "A\rB", {{"A", 1, "A"}, {"B", 2, "B"}}},
        {"leading blanks left out", "  \tA 'x y'", {{"A", 1, "A 'x y'"}}},
        {"a block comment over lines",
         "/* one\ntwo */ A\nB // note\n",
         {{"A", 2, "/* one\ntwo */ A"}, {"B", 3, "B // note"}}},
        {"no line end at the end", "\n\nA", {{"A", 3, "A"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readLines(c.text), c.lines) << c.name;
}

TEST(ScriptLineReaderTest, EmptyTextHasNoLine)
{
    ZQ_ScriptLineReader empty("", 0);
    EXPECT_FALSE(empty.next());
    ZQ_ScriptLineReader none(nullptr, 4);
    EXPECT_FALSE(none.next());
}
