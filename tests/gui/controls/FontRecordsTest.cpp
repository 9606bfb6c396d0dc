// The script records of the text controls' font fields: a label reads its alignments from the label
// records and passes over the display ones, the value displays the other way round; all read the
// display size and vertical offset.
#include "gui/core/ZQ_FontControl.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string record(const std::string& name, const std::string& value)
{
    return "PROPERTY control='c' name='" + name + "' id='0' value='" + value + "'\n";
}
} // namespace

TEST(FontRecordsTest, EachControlReadsTheAlignmentsOfItsKindAndTheDisplaySize)
{
    const struct
    {
        const char* type;
        const char* kind;
        const char* otherKind;
    } cases[] = {
        {"Label", "label", "display"}, {"Display", "display", "label"}, {"ValueDisplay", "display", "label"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        EditorFixture editor;
        const std::string kind = c.kind, other = c.otherKind;
        editor.writeScript("CONTROL type='Pane' name='Main' bounds='0 0 200 100' parent='root'\n"
                           "CONTROL type='" +
                           std::string(c.type) + "' name='c' bounds='10 10 80 14' parent='Main'\n" +
                           record(kind + "TextAlignment", "2") + record(kind + "TextVAlignment", "0") +
                           record(other + "TextAlignment", "0") + record(other + "TextVAlignment", "2") +
                           record("displayTextSize", "13.5") + record("displayTextVOffset", "3"));
        editor.open();
        const auto* control = dynamic_cast<ZQ_FontControl*>(editor.findControl("c"));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getFontAlignment(), 2);
        EXPECT_EQ(control->getFontVAlignment(), 0);
        EXPECT_FLOAT_EQ(control->getFontSize(), 13.5f);
        EXPECT_FLOAT_EQ(control->getFontVOffset(), 3.0f);
    }
}
