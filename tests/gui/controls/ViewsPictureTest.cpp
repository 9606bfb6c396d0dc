// The encoder's four looks, a plotter scene and a palette, drawn by the editor on opaque grey.
#include "gui/controls/ZQ_View_EncoderRGB.h"
#include "gui/controls/ZQ_View_GraphicsPlotter.h"
#include "gui/controls/ZQ_View_Palette.h"

#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char* const pictureScript =
    "COLOUR name='sceneBack' rgba='303848ff'\n"
    "COLOUR name='toolBack' rgba='e0e0e0ff'\n"
    "COLOUR name='toolBorder' rgba='202020ff'\n"
    "COLOUR name='toolOn' rgba='f0a030ff'\n"
    "COLOUR name='toolText' rgba='000000ff'\n"
    "CONTROL type='EncoderRGB' name='Ring' bounds='10.00 10.00 40.00 40.00' parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='EncoderRGB' name='Disc' bounds='60.00 10.00 40.00 40.00' parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='EncoderRGB' name='Pad' bounds='110.00 10.00 40.00 40.00' parent='Main' layerMask='ffffffff'\n"
    "PROPERTY control='Pad' name='Pad Mode' id='0' value='YES'\n"
    "CONTROL type='EncoderRGB' name='PressedPad' bounds='160.00 10.00 40.00 40.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PROPERTY control='PressedPad' name='Pad Mode' id='0' value='YES'\n"
    "CONTROL type='GraphicsScene' name='Scene' bounds='10.00 70.00 140.00 120.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PROPERTY control='Scene' name='colours' id='0' value='sceneBack'\n"
    "PROPERTY control='Scene' name='graphics' id='0' value='blueSquare'\n"
    "PROPERTY control='Scene' name='graphics' id='1' value='greenBar'\n"
    "PARAMETER control='Scene' port='Scene' module='Kinds' parameter='Snap'\n"
    "CONTROL type='Palette' name='Tools' bounds='170.00 70.00 20.00 100.00' parent='Main' layerMask='ffffffff'\n"
    "PROPERTY control='Tools' name='colours' id='0' value='toolBack'\n"
    "PROPERTY control='Tools' name='colours' id='1' value='toolBorder'\n"
    "PROPERTY control='Tools' name='colours' id='2' value='toolOn'\n"
    "PROPERTY control='Tools' name='colours' id='3' value='toolText'\n";

class FiveTools : public ZQ_ViewControl, public iPaletteClient
{
  public:
    explicit FiveTools(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {280, 180, 4, 4})
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        const char* labels[] = {"A", "B", "C", "D", "E"};
        for (int32_t i = 0; i < 5; ++i)
        {
            ZQ_PaletteEntry& e = table[size_t(i)];
            e.code = 'A' + i;
            std::snprintf(e.label, sizeof e.label, "%s", labels[i]);
            e.visible = true;
            e.on = i == 1;
            e.kind = 1;
        }
    }
    const char* getControlType() const override { return "FiveTools"; }
    const ZQ_PaletteEntry* getPaletteState() override { return table.data(); }
    void paletteCommand(int32_t, bool) override {}

  private:
    std::array<ZQ_PaletteEntry, 6> table{};
};

std::vector<uint8_t> scene()
{
    using Item = ZQ_View_GraphicsPlotter::SceneItem;
    const Item items[] = {{0.25f, 0.5f, 0, 1.0f, 1.0f}, {0.6f, 0.5f, 1, 1.0f, 0.5f}, {0.75f, 0.2f, 0, 1.0f, 0.5f}};
    std::vector<uint8_t> block(ZQ_View_GraphicsPlotter::recordSize, 0);
    std::memcpy(block.data(), items, sizeof items);
    const uint64_t count = std::size(items);
    std::memcpy(block.data() + ZQ_View_GraphicsPlotter::countOffset, &count, sizeof count);
    block[ZQ_View_GraphicsPlotter::changedOffset] = 1;
    return block;
}
} // namespace

TEST(ViewsPictureTest, EncodersPlotterAndPaletteMatchTheirReference)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.writeImage("Controls/blueSquare.png", 24, 24, 0xFF2050E0u);
    editor.writeImage("Controls/greenBar.png", 60, 20, 0xFF30C040u);
    ViewsTest::open(editor, pictureScript, 220, 200);
    // Every encoder shows red 1.
    for (const char* name : {"Ring", "Disc", "Pad", "PressedPad"})
    {
        auto* encoder = ViewsTest::find<ZQ_View_EncoderRGB>(editor, name);
        ASSERT_NE(encoder, nullptr);
        const float red = 1.0f;
        encoder->setParameterValue(ZQ_View_EncoderRGB::portRed, &red);
    }
    // The pressed ones latch with the secondary button.
    editor.click(80, 30, 2);
    editor.advanceClock(1000);
    editor.click(180, 30, 2);
    auto* block = static_cast<uint8_t*>(const_cast<void*>(editor.data("Kinds", "Snap")));
    ASSERT_NE(block, nullptr);
    const std::vector<uint8_t> written = scene();
    std::memcpy(block, written.data(), written.size());
    auto* tools = ViewsTest::find<ZQ_View_Palette>(editor, "Tools");
    ASSERT_NE(tools, nullptr);
    auto* client = new FiveTools(&editor.getViewMan());
    editor.findControl("Main")->addChildControl(client);
    tools->connectClient(client, true);
    editor.tick(2);
    ViewsTest::repaint(editor);

    EXPECT_TRUE(editor.matchesPicture("views-encoder-plotter-palette", 1));
    EXPECT_EQ(ViewsTest::pixelAt(editor, 80, 30), 0xFFFF0000u) << "the middle of the pressed disc";
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 160; x < 200; ++x)
            ASSERT_EQ(ViewsTest::pixelAt(editor, x, y), 0xFFFF0000u) << x << ", " << y << " of the pressed pad";
}
