#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/core/ZQ_View_Pane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// A temporary data folder with a Scripts folder.
class DataFolder
{
  public:
    DataFolder()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("zq-init-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder / "Scripts");
    }
    ~DataFolder() { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::filesystem::path folder;
    static inline int counter = 0;
};

// Test controls that the scripts below name: a fill control with a colour slot.
class ScriptFill : public TestControl
{
  public:
    using TestControl::TestControl;
    const char* getControlType() const override { return "TestFill"; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) { return new ScriptFill(viewMan, bounds); }
};

void registerTestTypes()
{
    auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
    if (registrar->findType("TestFill")) return;
    ZQ_ControlTypeRecord record{};
    std::strncpy(record.name, "TestFill", sizeof record.name - 1);
    record.defaultWidth = 10;
    record.defaultHeight = 10;
    record.factory = &ScriptFill::make;
    registrar->registerControlType(record, 0);
}

// A view manager with the edit-root pane that initialisation makes, and a root view below it.
class RootControlTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        viewMan.registerBuiltins();
        registerTestTypes();
        editRoot = new ZQ_View_Pane(&viewMan, {0, 0, 400, 300});
        editRoot->setName("editRootControl");
        viewMan.addControl(editRoot, 0);
        editRoot->setVisible(true, ZQ_ViewControl::allLayers, false);
        viewMan.setPath(ZQ_ViewMan::pathScripts, data.folder / "Scripts");
        viewMan.resetRootControl();
    }
    ZQ_ViewControl* named(const char* name)
    {
        return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan.getRootControl(), name));
    }

    DataFolder data;
    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_View_Pane* editRoot = nullptr;
};
} // namespace

TEST_F(RootControlTest, ResetRootControlPutsAFreshRootViewFirstInTheEditRoot)
{
    ZQ_RootView* first = viewMan.getRootView();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName(), "root");
    EXPECT_EQ(first->getBounds(), (ZQ_Rect{0, 0, 400, 300}));
    EXPECT_EQ(first->getParentControl(), editRoot);
    EXPECT_EQ(first->getGridSpacing(), 20);
    EXPECT_FALSE(first->isGridOn());
    EXPECT_EQ(first->getCloneArrayCount(), 8);
    EXPECT_EQ(first->getTransformWidth(), 100);
    EXPECT_EQ(first->getNumListenerPorts(), 6);
    EXPECT_EQ(first->findListenerPort("GridSize"), 5);
    EXPECT_TRUE(first->isTimerActive());

    // An editor control beside the root view survives the reset, the root view's children do not.
    auto* tool = new TestControl(&viewMan, {0, 0, 5, 5});
    editRoot->addChildControl(tool);
    first->addChildControl(new TestControl(&viewMan, {1, 1, 2, 2}));
    viewMan.resetRootControl();
    ZQ_RootView* second = viewMan.getRootView();
    EXPECT_EQ(editRoot->getFirstChildControl(), second);
    EXPECT_EQ(second->getNextControl(), tool);
    EXPECT_EQ(second->getFirstChildControl(), nullptr);
}

TEST_F(RootControlTest, FittingMovesTheContentToTheOriginAndSizesTheWindowByTheScale)
{
    ZQ_RootView* rootView = viewMan.getRootView();
    rootView->addChildControl(new TestControl(&viewMan, {10, 10, 100, 50}));
    rootView->addChildControl(new TestControl(&viewMan, {60, 40, 150, 90}));
    viewMan.setGUIScale(1.5f);
    ZQ_Rect window{0, 0, 400, 300};
    viewMan.fitWindowToContent(window, &window);
    ZQ_ViewControl* first = rootView->getFirstChildControl();
    EXPECT_EQ(first->getBounds(), (ZQ_Rect{0, 0, 100, 50}));
    EXPECT_EQ(first->getNextControl()->getBounds(), (ZQ_Rect{50, 30, 150, 90}));
    for (ZQ_ViewControl* sized : {static_cast<ZQ_ViewControl*>(editRoot), static_cast<ZQ_ViewControl*>(rootView)})
        EXPECT_EQ(sized->getBounds(), (ZQ_Rect{0, 0, 200, 120}));
    EXPECT_EQ(window, (ZQ_Rect{0, 0, 300, 180}));
}

TEST_F(RootControlTest, TheNoGuiPaneShowsTheMessageTheHelpLinkAndTheSupportAddress)
{
    viewMan.showNoGuiResourcesPane("Installation Issue: No GUI resources", true);
    ZQ_ViewControl* pane = named("MsgPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getParentControl(), viewMan.getRootView());
    EXPECT_STREQ(named("Message")->getText(), "Installation Issue: No GUI resources");
    EXPECT_STREQ(named("Message2")->getText(), "click link below to open FAQ in web browser");
    EXPECT_STREQ(named("link")->getText(), "https://www.q-vo.com/fwd/no-gui");
    EXPECT_NE(std::string(named("Message4")->getText()).find("support@q-vo.com"), std::string::npos);
    EXPECT_EQ(viewMan.getMessageControl(), named("Message3"));
    EXPECT_EQ(pane->getBounds(), (ZQ_Rect{-100, -50, 600, 400})); // centred in the 400 x 300 root

    viewMan.resetRootControl();
    EXPECT_EQ(viewMan.getMessageControl(), nullptr);
    viewMan.showNoGuiResourcesPane(nullptr);
    EXPECT_STREQ(named("Message")->getText(), "unspecified error");
    EXPECT_EQ(named("MsgPane")->getBounds(), (ZQ_Rect{0, 0, 600, 400}));
}

TEST_F(RootControlTest, SetScriptPathFillsOnlyAnEmptySlotBelowScripts)
{
    viewMan.setScriptPath(ZQ_ViewMan::pathInject, "Inject.txt");
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathInject), data.folder / "Scripts" / "Inject.txt");
    viewMan.setScriptPath(ZQ_ViewMan::pathInject, "Other.txt");
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathInject), data.folder / "Scripts" / "Inject.txt");
    viewMan.clearPath(ZQ_ViewMan::pathScripts);
    viewMan.setScriptPath(ZQ_ViewMan::pathPreferencesMenu, "PreferencesMenu.txt");
    EXPECT_FALSE(viewMan.getPath(ZQ_ViewMan::pathPreferencesMenu));
}

TEST_F(RootControlTest, ATimedThemeSwitchReplacesTheGuiOnTheNextTickAndFitsIt)
{
    data.write("Scripts/Light.txt", "CONTROL type='TestFill' name='light' bounds='10 10 100 50' parent='root'\n");
    data.write("Scripts/Dark.txt", "CONTROL type='TestFill' name='dark' bounds='20 30 200 100' parent='root'\n");
    viewMan.addTheme("Light.txt", "Light", 0, false);
    viewMan.addTheme("Dark.txt", "Dark", 0, false);

    testing::internal::CaptureStdout();
    viewMan.startTimedSetup(1);
    EXPECT_EQ(named("dark"), nullptr);
    viewMan.timer();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(named("dark"), nullptr);
    EXPECT_EQ(viewMan.getTimedSetupTheme(), -1);
    EXPECT_EQ(named("dark")->getBounds(), (ZQ_Rect{0, 0, 200, 100}));
    EXPECT_EQ(editRoot->getBounds(), (ZQ_Rect{0, 0, 200, 100}));
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathMainScript), data.folder / "Scripts" / "Dark.txt");
    EXPECT_NE(printed.find("done loading '" + (data.folder / "Scripts" / "Dark.txt").string() + "'"),
              std::string::npos);
    EXPECT_FALSE(viewMan.isDrawingLocked());

    // Past the end of the list nothing changes and drawing goes on.
    viewMan.switchTheme(5);
    EXPECT_NE(named("dark"), nullptr);
    EXPECT_FALSE(viewMan.isDrawingLocked());
}

// Every reference the view manager keeps into the GUI is let go by a switch; AddressSanitizer reports
// any that is used afterwards.
TEST_F(RootControlTest, AfterAThemeSwitchNoReferencePointsIntoTheFreedTree)
{
    data.write("Scripts/One.txt", "CONTROL type='TestFill' name='a' bounds='0 0 50 50' parent='root'\n"
                                  "CONTROL type='Pane' name='p' bounds='50 0 50 50' parent='root'\n"
                                  "CONTROL type='TestFill' name='b' bounds='50 0 20 20' parent='p'\n");
    data.write("Scripts/Two.txt", "CONTROL type='TestFill' name='c' bounds='0 0 80 80' parent='root'\n");
    viewMan.addTheme("One.txt", "One", 0, false);
    viewMan.addTheme("Two.txt", "Two", 0, false);
    testing::internal::CaptureStdout();
    viewMan.switchTheme(0);
    ZQ_ViewControl* a = named("a");
    ZQ_ViewControl* b = named("b");
    ASSERT_TRUE(a && b);
    viewMan.setActiveControl(a);
    viewMan.setHoverControl(b);
    viewMan.setKeyAnchor(a, 1);
    viewMan.setWheelControl(b, 20);
    viewMan.setFirstSelected(a);
    a->setZOrder(10);
    viewMan.setOverlayControl(a, true, 0);
    viewMan.getStatusInfo(0)->text[0] = 'x';
    viewMan.setStatusInfoState(0, true);

    viewMan.switchTheme(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(viewMan.getActiveControl(), nullptr);
    EXPECT_EQ(viewMan.getHoverControl(), nullptr);
    EXPECT_EQ(viewMan.getKeyAnchor(), nullptr);
    EXPECT_EQ(viewMan.getWheelControl(), nullptr);
    EXPECT_EQ(viewMan.getFirstSelected(), nullptr);
    EXPECT_EQ(viewMan.getOverlay(0), nullptr);
    EXPECT_EQ(viewMan.getStatusInfo(0)->text[0], '\0');
    EXPECT_FALSE(viewMan.isStatusInfoShown(0));
    EXPECT_NE(named("c"), nullptr);
    // Ticks walk the chains, the wheel and the overlays; a dangling pointer would be met here.
    for (int32_t i = 0; i < 25; ++i)
        viewMan.timer();
    viewMan.repaintAll();
}
