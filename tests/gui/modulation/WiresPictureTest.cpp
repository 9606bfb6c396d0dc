// The gallery's "Wires" page: two Wire Outs and four Wire Ins, Lfo1's two wires crossed by Lfo2's and a
// third of Lfo1 chained to the first, which the Wireboss's sequence text says, in each of the weights,
// "solid" and "see thru", at GUI scale 1 and 2. "natural" wires are shown once the painter has shaded them.
#include "WireTestSupport.h"

#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WireSettings.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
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
        for (const char* key : {"W1", "W2", "W4"})
            editor.setValue("Wires", key, 11);
        editor.setValue("Wires", "W3", 12);
        editor.setText("Wires", "WSeq", expectedWireId("W4", "Wires") + ">" + expectedWireId("W1", "Wires") + ":");
        openGallery(editor, "Wires", float(std::get<0>(GetParam())));
        // Colours of their own, whatever the round robin said; the chained wire takes its plug's.
        for (const auto& [name, colour] : {std::pair{"wireIn1", "0"}, {"wireIn2", "2"}, {"wireIn3", "4"}})
            if (auto* socket = dynamic_cast<ZQ_View_WireIn*>(editor.findControl(name)))
                socket->setProperty("WireColor", 0, colour);
        const Look look = std::get<1>(GetParam());
        WireSettings::setWeight(look.weight);
        WireSettings::setTransparency(look.transparency);
        editor.getViewMan().repaintAll();
        editor.tick();
        if (look.weight == WireSettings::natural) showShadedImages();
    }
    void TearDown() override
    {
        WirePaintWorker::killWirePaintWorker();
        WireSettings::setWeight(WireSettings::slim);
        WireSettings::setTransparency(WireSettings::seeThru);
    }
    ZQ_View_WireIn* socket(const char* name) { return dynamic_cast<ZQ_View_WireIn*>(editor.findControl(name)); }
    // Draws until every wire shows the image of the last job the painter had for it: each round lets
    // the painter run all it was given, then stops it, so that no image changes while the page is drawn.
    void showShadedImages()
    {
        const char* const names[] = {"wireIn1", "wireIn2", "wireIn3", "wireIn4"};
        for (int32_t round = 0; round < 20; ++round)
        {
            editor.getViewMan().repaintAll();
            editor.tick();
            bool shown = WirePaintWorker::getSizeOfPaintWireJobQueue() == 0;
            for (const char* name : names)
                shown &= socket(name)->getCache().isShown() && !socket(name)->isCacheBusy();
            if (round > 0 && shown) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (WirePaintWorker::getSizeOfPaintWireJobQueue() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            WirePaintWorker::killWirePaintWorker();
        }
        FAIL() << "the wires' images were not shown";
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

TEST_P(WiresPictureTest, FourWiresBetweenTheirSocketsOneChained)
{
    ASSERT_NE(socket("wireIn3")->getSource(), nullptr);
    ASSERT_EQ(socket("wireIn4")->getProxy(), socket("wireIn1"));
    EXPECT_EQ(socket("wireIn4")->getColourIndex(), 0);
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
                                     Look{WireSettings::hair, WireSettings::seeThru},
                                     Look{WireSettings::natural, WireSettings::solid},
                                     Look{WireSettings::natural, WireSettings::seeThru})),
    pictureName);
