// The MIDI assign table on an instrument, which is offered the modes "octaves" and "semitone" too.
#include "MidiAssignTestSupport.h"
#include "TableTestSupport.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "support/MenuInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The views test product as an instrument.
class MidiInstrumentProduct : public KindsProduct
{
  public:
    MidiInstrumentProduct() : KindsProduct(ZQ_FourCC("ZQmi"), "MidiInstrument") {}
    void createModules() override
    {
        KindsProduct::createModules();
        description.isInstrument = 1;
    }
};

} // namespace

TEST(MidiAssignProductsTest, AnInstrumentIsOfferedOctavesAndSemitones)
{
    MidiAssignFolders folders;
    EditorFixture editor(std::make_unique<MidiInstrumentProduct>());
    editor.writeScript(
        "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
        "CONTROL type='MidiAssignMenu' name='MidiAssignMenu' bounds='20 40 600 400' parent='Main'\n"
        "PROPERTY control='MidiAssignMenu' name='FontSize' id='0' value='10'\n"
        "PROPERTY control='MidiAssignMenu' name='rowHeightFactor' id='0' value='1.4'\n"
        "PROPERTY control='MidiAssignMenu' name='gapYRow' id='0' value='4'\n"
        "PROPERTY control='MidiAssignMenu' name='headerOffsetY' id='0' value='20'\n");
    editor.open(800, 600);
    auto* table = dynamic_cast<ZQ_View_MidiAssignMenu*>(editor.findControl("MidiAssignMenu"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getModeLast(), 5);

    // The add row's Mode menu.
    table->showAddRow(true);
    editor.tick();
    const AbstractTableColumn* mode = table->getColumns()[3];
    const ZQ_Rect& b = table->getBounds();
    std::vector<std::string> shown;
    editor.click(b.x + mode->getPosX() + mode->getWidth() / 2, b.y + 20.0f + 7.0f);
    ASSERT_NE(editor.shownMenu(), nullptr);
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        shown.emplace_back(editor.getViewMan().getMenuEntries()[i].text);
    editor.closeMenu();
    EXPECT_EQ(shown, (std::vector<std::string>{"normal", "integer", "fine", "octaves", "semitone"}));
}
