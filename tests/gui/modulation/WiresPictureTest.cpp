// The gallery's "Wires" page: two Wire Outs and three Wire Ins, Lfo1's two wires crossed by Lfo2's, in
// each of the weights "thick", "slim", "line" and "hair", "solid" and "see thru", at GUI scale 1 and 2.
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireIn.h"
#include "gui/modulation/ZQ_View_WireOut.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
struct Look
{
    WireSettings::Weight weight;
    WireSettings::Transparency transparency;
};

class WiresPictureTest : public testing::TestWithParam<std::tuple<int32_t, Look>>
{
  protected:
    void SetUp() override
    {
        editor.setValue("Wires", "W1", 11);
        editor.setValue("Wires", "W2", 11);
        editor.setValue("Wires", "W3", 12);
        openGallery(editor, "Wires", float(std::get<0>(GetParam())));
        // Colours of their own, whatever the round robin said.
        int32_t colour = 0;
        for (const char* name : {"wireIn1", "wireIn2", "wireIn3"})
            if (auto* socket = dynamic_cast<ZQ_View_WireIn*>(editor.findControl(name)))
                socket->setProperty("WireColor", 0, std::to_string(colour++ * 2).c_str());
        const Look look = std::get<1>(GetParam());
        WireSettings::setWeight(look.weight);
        WireSettings::setTransparency(look.transparency);
        editor.getViewMan().repaintAll();
        editor.tick();
    }
    void TearDown() override
    {
        WireSettings::setWeight(WireSettings::slim);
        WireSettings::setTransparency(WireSettings::seeThru);
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
};

std::string pictureName(const testing::TestParamInfo<std::tuple<int32_t, Look>>& info)
{
    const Look look = std::get<1>(info.param);
    std::string name = std::string(WireSettings::weightNames[look.weight]) + "_" +
                       WireSettings::transparencyNames[look.transparency] + "_x" +
                       std::to_string(std::get<0>(info.param));
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}
} // namespace

TEST_P(WiresPictureTest, ThreeWiresBetweenTheirSockets)
{
    ASSERT_NE(dynamic_cast<ZQ_View_WireIn*>(editor.findControl("wireIn3"))->getSource(), nullptr);
    const Look look = std::get<1>(GetParam());
    std::string name = std::string("gallery-Wires-") + WireSettings::weightNames[look.weight] + "-" +
                       (look.transparency == WireSettings::solid ? "solid" : "seethru") + "-x" +
                       std::to_string(std::get<0>(GetParam()));
    EXPECT_TRUE(editor.matchesPicture(name, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, WiresPictureTest,
    testing::Combine(testing::Values(1, 2),
                     testing::Values(Look{WireSettings::thick, WireSettings::solid},
                                     Look{WireSettings::thick, WireSettings::seeThru},
                                     Look{WireSettings::slim, WireSettings::solid},
                                     Look{WireSettings::slim, WireSettings::seeThru},
                                     Look{WireSettings::line, WireSettings::solid},
                                     Look{WireSettings::line, WireSettings::seeThru},
                                     Look{WireSettings::hair, WireSettings::solid},
                                     Look{WireSettings::hair, WireSettings::seeThru})),
    pictureName);
