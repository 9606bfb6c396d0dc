// What the preset manager view shows: the tree with expanded and collapsed folders, folder icons, the
// current folder and the scroll bar, at GUI scale 1 and 2.
#include "PresetViewsFixture.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PresetManager.h"

namespace
{
const char* const treeScript = R"(COLOUR name='pvBack' rgba='262b35ff'
COLOUR name='pvInk' rgba='d8dce4ff'
COLOUR name='pvHilite' rgba='3a6ea5ff'
COLOUR name='pvHiliteInk' rgba='ffffffff'
COLOUR name='pvBar' rgba='8090a0ff'
CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'
CONTROL type='PresetManager' name='Folders' bounds='10.00 10.00 240.00 200.00' parent='Main' layerMask='ffffffff'
PROPERTY control='Folders' name='colours' id='0' value='pvBack'
PROPERTY control='Folders' name='colours' id='1' value='pvInk'
PROPERTY control='Folders' name='colours' id='2' value='pvHilite'
PROPERTY control='Folders' name='colours' id='3' value='pvHiliteInk'
PROPERTY control='Folders' name='colours' id='4' value='pvBar'
PROPERTY control='Folders' name='colours' id='5' value='pvBar'
)";

class ManagerPictureTest : public PresetViewsFixture, public testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(ManagerPictureTest, TheTreeWithIconsTheCurrentFolderAndTheBar)
{
    editor.writeImage("Presets/BrowserIcon-FileFolder.png", 14, 14, 0xFFE0B040u);
    editor.writeImage("Presets/BrowserIcon-BankFolder.png", 14, 14, 0xFF40B0E0u);
    openEditor(treeScript);
    auto* manager = dynamic_cast<ZQ_View_PresetManager*>(editor.findControl("Folders"));
    ASSERT_NE(manager, nullptr);
    manager->attachDomain("Presets", false);
    presets().option(PresetBrowserOptions::ShowFolderIcons).set(true);
    showFolder("Bank B");
    // "User" collapsed, "Local" expanded.
    folder("User")->setExpanded(false);
    editor.tick();
    editor.getViewMan().setGUIScale(float(GetParam()));
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("preset-manager-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, ManagerPictureTest, testing::Values(1, 2));
