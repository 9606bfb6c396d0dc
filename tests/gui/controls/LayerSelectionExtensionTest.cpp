// Client panes follow one layer: the fewest layers among them bound it, and panes join, leave and
// come back by slot as scripts restore them.
#include "gui/controls/LayerSelectionExtension.h"
#include "gui/core/ZQ_ViewControl.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Panes "P1" .. "P9" with 4, 6, 3, 2, 2, 2, 2, 2 and 2 layers.
constexpr int32_t layerCounts[] = {4, 6, 3, 2, 2, 2, 2, 2, 2};

std::string panesScript()
{
    std::string script;
    for (int32_t i = 0; i < int32_t(std::size(layerCounts)); ++i)
    {
        const std::string name = "P" + std::to_string(i + 1);
        script += "CONTROL type='Pane' name='" + name + "' bounds='" + std::to_string(i * 40) +
                  " 0 30 30' parent='root'\n";
        for (int32_t layer = 0; layer < layerCounts[i]; ++layer)
            script += "PROPERTY control='" + name + "' name='layer' id='" + std::to_string(layer) +
                      "' value='L" + std::to_string(layer) + "'\n";
    }
    return script;
}

class LayerSelectionExtensionTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(panesScript());
        editor.open();
        for (ZQ_ViewControl* pane : {pane(1), pane(2)})
            pane->selectLayer(0);
    }
    ZQ_ViewControl* pane(int32_t number)
    {
        ZQ_ViewControl* found = editor.findControl(("P" + std::to_string(number)).c_str());
        EXPECT_NE(found, nullptr);
        return found;
    }

    EditorFixture editor;
    LayerSelectionExtension selection;
};
} // namespace

TEST_F(LayerSelectionExtensionTest, TheFewestLayersBoundTheSelectionAndEveryPaneShowsTheLayer)
{
    EXPECT_EQ(selection.getHighestLayer(), 0);
    EXPECT_TRUE(selection.togglePane(pane(1), -1));
    EXPECT_EQ(selection.getHighestLayer(), 3);
    EXPECT_TRUE(selection.togglePane(pane(2), -1));
    EXPECT_EQ(selection.getHighestLayer(), 3);
    EXPECT_EQ(selection.getPane(0), pane(1));
    EXPECT_EQ(selection.getPane(1), pane(2));

    selection.selectLayer(2);
    EXPECT_EQ(pane(1)->getCurrentLayer(), 2);
    EXPECT_EQ(pane(2)->getCurrentLayer(), 2);

    // A pane with fewer layers lowers the current layer, and every pane follows.
    EXPECT_TRUE(selection.togglePane(pane(4), -1));
    EXPECT_EQ(selection.getHighestLayer(), 1);
    EXPECT_EQ(selection.getCurrentLayer(), 1);
    EXPECT_EQ(pane(1)->getCurrentLayer(), 1);
    EXPECT_EQ(pane(2)->getCurrentLayer(), 1);
    EXPECT_EQ(pane(4)->getCurrentLayer(), 1);
}

TEST_F(LayerSelectionExtensionTest, APaneToggledAgainLeavesAndNoPaneClearsEverySlot)
{
    selection.togglePane(pane(1), -1);
    selection.togglePane(pane(3), -1);
    EXPECT_EQ(selection.getHighestLayer(), 2);

    EXPECT_TRUE(selection.togglePane(pane(3), -1));
    EXPECT_EQ(selection.getPane(1), nullptr);
    EXPECT_EQ(selection.getHighestLayer(), 3);
    // The freed slot is the first free one again.
    EXPECT_TRUE(selection.togglePane(pane(2), -1));
    EXPECT_EQ(selection.getPane(1), pane(2));

    EXPECT_TRUE(selection.togglePane(nullptr, -1));
    EXPECT_FALSE(selection.hasPane());
    EXPECT_EQ(selection.getHighestLayer(), 0);
}

TEST_F(LayerSelectionExtensionTest, ScriptsRestorePanesBySlotOnceTheFirstSlotIsFilled)
{
    // Slot 0 empty: the slot is not kept, the pane takes the first free slot.
    EXPECT_TRUE(selection.togglePane(pane(2), 3));
    EXPECT_EQ(selection.getPane(0), pane(2));
    EXPECT_EQ(selection.getPane(3), nullptr);
    // Slot 0 filled: the pane goes to its slot, and it bounds the layers too.
    EXPECT_FALSE(selection.togglePane(pane(1), 5));
    EXPECT_EQ(selection.getPane(5), pane(1));
    EXPECT_EQ(selection.getHighestLayer(), 3);
}

TEST_F(LayerSelectionExtensionTest, ANinthPaneFindsNoSlot)
{
    for (int32_t number = 1; number <= 8; ++number)
        EXPECT_TRUE(selection.togglePane(pane(number), -1));
    EXPECT_FALSE(selection.togglePane(pane(9), -1));
    for (int32_t slot = 0; slot < LayerSelectionExtension::maxPanes; ++slot)
        EXPECT_NE(selection.getPane(slot), pane(9));
    EXPECT_EQ(selection.getPane(8), nullptr);
}

TEST_F(LayerSelectionExtensionTest, APaneWithTooFewLayersKeepsItsLayerAndIsLogged)
{
    selection.togglePane(pane(2), -1);
    selection.togglePane(pane(3), -1);
    pane(3)->selectLayer(1);
    startLogCapture();
    // Past the bound on purpose: the pane of three layers cannot show layer 4.
    selection.selectLayer(4);
    const std::string log = capturedLog();
    EXPECT_EQ(pane(2)->getCurrentLayer(), 4);
    EXPECT_EQ(pane(3)->getCurrentLayer(), 1);
    EXPECT_NE(log.find("LayerSelectionExtension layer > numLayers,... check your code!"), std::string::npos);

    // A pane restored by its slot counts the layers anew: the current layer comes down to what every
    // pane has.
    EXPECT_FALSE(selection.togglePane(pane(1), 5));
    EXPECT_EQ(selection.getCurrentLayer(), 2);
    EXPECT_EQ(pane(2)->getCurrentLayer(), 2);
    EXPECT_EQ(pane(3)->getCurrentLayer(), 2);
}
