// The check a host's state passes before any of it is applied, on the product's own state text: a
// damaged line of a module section refuses the text and is named, a whole text passes.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "params/ZQ_StateCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace
{
class StateCheck : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        product.engage();
        int32_t length = 0;
        const char* saved = product.getStateInfo(&length, nullptr);
        text.assign(saved, size_t(length));
        ASSERT_EQ(text.back(), '\0');
    }

    std::optional<std::string> refusal(const std::string& checked)
    {
        return ZQ_StateCheck::refusal(checked.data(), int32_t(checked.size()), *product.getParaMan());
    }
    // The text with the first line that begins with `start` replaced, and that line's number.
    std::string replaced(const std::string& start, const std::string& with, int& number) const
    {
        const size_t at = text.find("\n" + start);
        EXPECT_NE(at, std::string::npos) << start;
        if (at == std::string::npos) return text;
        number = 2 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
        std::string damaged = text;
        return damaged.replace(at + 1, text.find('\n', at + 1) - at - 1, with);
    }

    ZOF2_AudioMan product{ZQ_FourCC("ZOF2")};
    std::string text;
};
} // namespace

TEST_F(StateCheck, TheProductsOwnStatePasses)
{
    EXPECT_EQ(refusal(text), std::nullopt);
}

TEST_F(StateCheck, ADamagedLineIsNamedByNumberAndContent)
{
    struct Row
    {
        const char* start; // of the line replaced
        const char* damaged;
        const char* reason; // the refusal's end: the line as logged and what is wrong with it
    } rows[] = {
        {"Wet=", "Wet=2x.00", "'Wet=2x.00' is no number"},
        {"Wet=", "Wet=nan", "'Wet=nan' is no number"},
        {"Wet=", "Wet=", "'Wet=' is no number"},
        {"Wet=", "Wet20.00", "'Wet20.00' has no \"=\""},
        {"Wet=", "W\xe9t=20.00", "'W\\xe9t=20.00' has a key that no writer writes"},
        {"Wet=", "Wet=2\xcf.00", "'Wet=2\\xcf.00' is no number"},
        {"Mtrx=", "Mtrx=0.5", "'Mtrx=0.5' is no whole number"},
        {"Mtrx=", "Mtrx='Nowhere'", "'Mtrx='Nowhere'' names no value of its parameter"},
        {"#cm=ZOF2", "#cm=ZO\xb9\x32", "'#cm=ZO\\xb92' names a module that no writer writes"},
    };
    for (const Row& row : rows)
    {
        int number = 0;
        const std::string damaged = replaced(row.start, row.damaged, number);
        const std::optional<std::string> why = refusal(damaged);
        ASSERT_TRUE(why.has_value()) << row.damaged;
        EXPECT_EQ(*why, "line " + std::to_string(number) + " " + row.reason);
    }
}

// What the reader passes by or reads as written stays loadable.
TEST_F(StateCheck, LinesTheReaderTakesAsTheyArePass)
{
    int number = 0;
    for (const auto& [start, with] : {std::pair{"Mtrx=", "Mtrx='Dual Pingpong'"},
                                      {"Wet=", "Wet=-1.5e1"},
                                      {"Wet=", "Wet = 20.00 // a comment"},
                                      {"Wet=", "Later=3"},
                                      {"#cm=ZOF2", "#cm=Newer\nDry=x"}})
        EXPECT_EQ(refusal(replaced(start, with, number)), std::nullopt) << with;
}
