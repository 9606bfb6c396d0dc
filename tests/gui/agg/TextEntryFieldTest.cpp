#include "gui/agg/ZQ_AGG_TextCopy.h"
#include "gui/agg/ZQ_TextEntryField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Move = ZQ_TextEntryField::Move;

// The text with the selection shown as [ ] and the caret as |.
std::string shown(const ZQ_TextEntryField& field)
{
    std::string text = field.getText();
    if (!field.hasSelection()) return text.insert(field.getCaret(), "|");
    const std::string selected = field.getSelectedText();
    const size_t at = text.find(selected);
    return text.replace(at, selected.size(), "[" + selected + "]");
}
} // namespace

TEST(TextEntryFieldTest, KeysEditAtTheCaretByWholeCharacters)
{
    struct Case
    {
        const char* name;
        bool severalLines;
        const char* start;
        std::function<void(ZQ_TextEntryField&)> keys;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"left over a two-byte character", false, "aü", [](auto& f) { f.move(Move::Left, false); }, "a|ü"},
        {"backspace takes the whole character", false, "aü", [](auto& f) { f.erase(true); }, "a|"},
        {"delete at the end does nothing", false, "ab", [](auto& f) { f.erase(false); }, "ab|"},
        {"shift extends from the anchor", false, "abc",
         [](auto& f) { f.move(Move::Left, true), f.move(Move::Left, true); }, "a[bc]"},
        {"left collapses a selection to its start", false, "abc",
         [](auto& f) { f.selectAll(), f.move(Move::Left, false); }, "|abc"},
        {"typing replaces the selection", false, "old", [](auto& f) { f.selectAll(), f.insert("x"); }, "x|"},
        {"home and end stay on the caret's line", true, "ab\ncd",
         [](auto& f) { f.move(Move::Home, false), f.insert(">"); }, "ab\n>|cd"},
        {"end of the first line", true, "ab\ncd",
         [](auto& f) { f.move(Move::Home, false), f.move(Move::Left, false), f.move(Move::Home, true),
                       f.move(Move::End, false), f.insert("!"); },
         "ab!|\ncd"},
        {"CR LF and a lone CR become LF", true, "", [](auto& f) { f.insert("x\r\ny\rz"); }, "x\ny\nz|"},
        {"one line keeps the text before its first line end", false, "", [](auto& f) { f.insert("x\r\ny"); },
         "x|"},
        {"backspace deletes a selection only", false, "abcd",
         [](auto& f) { f.move(Move::Left, true), f.erase(true); }, "abc|"},
    };
    for (const Case& c : cases)
    {
        ZQ_TextEntryField field(c.severalLines, {0, 0, 100, 20});
        field.setText(c.start);
        c.keys(field);
        EXPECT_EQ(shown(field), c.expected) << c.name;
    }
}

TEST(TextEntryFieldTest, CopiesCutAtCharacterBoundariesWithinTheirCapacity)
{
    std::string twoByte;
    while (twoByte.size() < 1100) twoByte += "é";
    char shared[1024];
    EXPECT_TRUE(copyUtf8Cut(twoByte, shared, sizeof shared));
    EXPECT_EQ(std::strlen(shared), 1022u); // 1023 would split a character
    EXPECT_EQ(std::string(shared), twoByte.substr(0, 1022));

    char target[32 + 1];
    target[32] = 'X'; // the byte beyond the target stays
    copyToTarget(shared, target, 32);
    EXPECT_EQ(std::strlen(target), 30u);
    EXPECT_EQ(target[32], 'X');
    copyToTarget("abcdefghijklmnopqrstuvwxyz0123456789", target, 32);
    EXPECT_EQ(std::string(target), "abcdefghijklmnopqrstuvwxyz01234");

    struct LineEnds
    {
        const char* in;
        const char* single;
        const char* expanded;
    };
    for (const LineEnds& c : std::vector<LineEnds>{{"a\r\nb", "a\nb", "a\r\nb"},
                                                   {"a\n\rb", "a\nb", "a\r\n\r\nb"},
                                                   {"a\rb", "a\nb", "a\r\nb"},
                                                   {"a\nb\n", "a\nb\n", "a\r\nb\r\n"}})
    {
        char out[64];
        copyToTarget(c.in, out, sizeof out);
        EXPECT_EQ(std::string(out), c.single) << c.in;
        expandLineEnds(c.in, 64, out, sizeof out);
        EXPECT_EQ(std::string(out), c.expanded) << c.in;
    }
}

TEST(TextEntryFieldTest, TheFieldHoldsNoMoreThanItsTargetCutAtACharacter)
{
    struct Case
    {
        const char* name;
        bool severalLines;
        size_t maxBytes;
        const char* start;
        std::function<void(ZQ_TextEntryField&)> keys;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"typing stops at the most bytes", false, 4, "abc", [](auto& f) { f.insert("de"); }, "abcd|"},
        {"a character that would not fit whole is left out", false, 4, "abc", [](auto& f) { f.insert("é"); },
         "abc|"},
        {"a selection makes room", false, 4, "abcd",
         [](auto& f) { f.move(Move::Left, true), f.move(Move::Left, true), f.insert("éz"); }, "abé|"},
        {"a full field takes nothing at the caret", false, 3, "abc",
         [](auto& f) { f.move(Move::Home, false), f.insert("x"); }, "|abc"},
        {"line ends count once made LF", true, 4, "", [](auto& f) { f.insert("a\r\nb\r\nc"); }, "a\nb\n|"},
        {"a text given is cut as well", false, 5, "", [](auto& f) { f.setText("ééé"); }, "éé|"},
    };
    for (const Case& c : cases)
    {
        ZQ_TextEntryField field(c.severalLines, {0, 0, 100, 20});
        field.setText(c.start);
        field.setMaxBytes(c.maxBytes);
        c.keys(field);
        EXPECT_EQ(shown(field), c.expected) << c.name;
    }

    // Ten megabytes pasted into a field of the shared buffer's size.
    ZQ_TextEntryField field(true, {0, 0, 100, 20});
    field.insert(std::string(10 << 20, 'x') + "\r\n");
    EXPECT_EQ(field.getText().size(), ZQ_TextEntryField::defaultMaxBytes);
}
