#include "PaintTestControls.h"

#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/TestFolder.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/CapturedLog.h"
#include "support/PictureCheck.h"

#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/core/ZQ_View_Pane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

TEST_F(RootControlTest, ContentWiderThanTheEditorsSidesIsCutTo8192)
{
    ZQ_RootView* rootView = viewMan.getRootView();
    rootView->addChildControl(new TestControl(&viewMan, {-8000, 0, 8000, 100}));
    rootView->addChildControl(new TestControl(&viewMan, {8000, 0, 8000, 9000}));
    ZQ_Rect window{0, 0, 400, 300};
    startLogCapture();
    viewMan.fitWindowToContent(window, &window);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("the editor's content of 24000 x 9000 is cut to 8192 a side"), std::string::npos) << log;
    EXPECT_EQ(rootView->getBounds(), (ZQ_Rect{0, 0, 8192, 8192}));
    EXPECT_EQ(window, (ZQ_Rect{0, 0, 8192, 8192}));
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

TEST_F(RootControlTest, AskingForTheNoGuiPaneAnswersWhetherItIsShown)
{
    auto query = [this]
    {
        int32_t shown = -1;
        viewMan.receiveMessage(nullptr, ZQ_Message_NoGuiQuery, 0, &shown);
        return shown;
    };
    EXPECT_EQ(query(), 0);
    viewMan.showNoGuiResourcesPane("Installation Issue: No GUI resources", false);
    EXPECT_EQ(query(), 1);
    viewMan.receiveMessage(nullptr, ZQ_Message_NoGuiQuery, 0, nullptr); // nowhere to answer
    viewMan.resetRootControl(); // as a theme switch does
    EXPECT_EQ(query(), 0);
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

    startLogCapture();
    viewMan.startTimedSetup(1);
    EXPECT_EQ(named("dark"), nullptr);
    viewMan.timer();
    const std::string printed = capturedLog();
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

namespace
{
// The bridge of an editor whose PCore has "GScale": step 10, the largest, doubles the GUI.
class ScaleBridge : public DetachedBridge
{
  public:
    const ZQ_ParameterInfo* findParameter(const char* module, const char* key) override
    {
        return std::string(module) == "PCore" && std::string(key) == "GScale" ? &scale : nullptr;
    }
    void* getParameterValuePtr(int32_t index) override { return index == scale.ParamID ? &step : nullptr; }
    void sendInterComMessage(const char* addressee, const char* subject, const char* text) override
    {
        sent.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }
    float step = 10.0f;
    ZQ_ParameterInfo scale = []
    {
        ZQ_ParameterInfo info{};
        info.ParamID = 3;
        info.minValue = -3.0f;
        info.maxValue = 10.0f;
        return info;
    }();
    std::vector<std::string> sent;
};

// The editor's set-up on a data folder of its own (Scripts, Images, Fonts) for the product "ZOF2",
// with the user's folders inside the test's folder.
class EditorSetupTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        data = makeDataFolder(lib);
        for (const char* folder : {"Scripts", "Images", "Fonts"})
            boost::filesystem::create_directories(data / folder);
        ZQ_WindowBackend::setCurrent(&windows);
    }
    void TearDown() override
    {
        window.reset();
        viewMan.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
        TestFolder::TearDown();
    }
    void open(bool editing)
    {
        viewMan = std::make_unique<TestPlatformViewMan>(&bridge);
        ProcessDescription description{};
        std::strcpy(description.makerWord, "q-vo");
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, "ZOF2");
        description.hasEditor = editing ? 1 : 0;
        viewMan->setProcessDescription(description);
        viewMan->setPath(ZQ_ViewMan::pathScripts, (data / "Scripts").string());
        viewMan->setPath(ZQ_ViewMan::pathImages, (data / "Images").string());
        viewMan->setPath(ZQ_ViewMan::pathFonts, (data / "Fonts").string());
        auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
        if (!registrar->findType("FillControl"))
            registrar->registerControlType({"FillControl", 10, 10, 0, &makeFill, nullptr, 0}, 0);
    }
    static ZQ_ViewControl* makeFill(ZQ_ViewMan* owner, const ZQ_Rect& bounds) { return new FillControl(owner, bounds); }
    ZQ_ViewControl* named(const char* name)
    {
        return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan->getRootControl(), name));
    }
    void tick(int32_t times)
    {
        ZQ_WindowEvent timerEvent;
        timerEvent.type = ZQ_WindowEvent::Timer;
        timerEvent.key = ZQ_WindowsWindow::timerNumber;
        for (int32_t i = 0; i < times; ++i)
            windows.inject(window->getHandle(), timerEvent);
    }

    boost::filesystem::path data;
    ZQ_OffscreenWindows windows;
    ScaleBridge bridge;
    std::unique_ptr<TestPlatformViewMan> viewMan;
    std::unique_ptr<ZQ_WindowsWindow> window;
};

const char* const fillScript = "COLOUR name='backdropColour' rgba='303040ff'\n"
                               "COLOUR name='greenColour' rgba='40a040ff'\n"
                               "COLOUR name='blueColour' rgba='3060c0ff'\n"
                               "CONTROL type='FillControl' name='backdrop' bounds='10 10 200 120' parent='root'\n"
                               "PROPERTY control='backdrop' name='colours' id='0' value='backdropColour'\n"
                               "CONTROL type='FillControl' name='green' bounds='10 10 80 40' parent='backdrop'\n"
                               "PROPERTY control='green' name='colours' id='0' value='greenColour'\n"
                               "CONTROL type='FillControl' name='blue' bounds='100 60 90 50' parent='backdrop'\n"
                               "PROPERTY control='blue' name='colours' id='0' value='blueColour'\n";
} // namespace

TEST_F(EditorSetupTest, InitializeBuildsTheTreeFitsTheWindowByTheScaleAndTwoTicksPaintIt)
{
    touch(data / "Scripts" / "ZOF2.txt", fillScript);
    open(false);
    ZQ_Rect bounds{0, 0, 800, 600};
    viewMan->buildEditor(bounds);

    ZQ_ViewControl* editRoot = viewMan->getRootControl();
    ASSERT_NE(editRoot, nullptr);
    EXPECT_STREQ(editRoot->getName(), "editRootControl");
    EXPECT_EQ(editRoot, viewMan->getEditRoot());
    ASSERT_NE(editRoot->getFirstChildControl(), nullptr);
    EXPECT_STREQ(editRoot->getFirstChildControl()->getName(), "root");
    EXPECT_EQ(named("backdrop")->getBounds(), (ZQ_Rect{0, 0, 200, 120}));
    EXPECT_EQ(named("blue")->getBounds(), (ZQ_Rect{100, 60, 90, 50}));
    EXPECT_EQ(editRoot->getBounds(), (ZQ_Rect{0, 0, 200, 120}));
    EXPECT_EQ(viewMan->getGUIScale(), 2.0f);
    EXPECT_EQ(bounds, (ZQ_Rect{0, 0, 400, 240}));
    EXPECT_FALSE(viewMan->isEditMode());
    EXPECT_FALSE(named("green")->getEditFlags() & ZQ_ViewControl::editMode);
    ASSERT_FALSE(bridge.sent.empty());
    EXPECT_EQ(bridge.sent.back(), "AudioMan|COM_VIEW_INITIALIZED|");
    EXPECT_TRUE(viewMan->isImageLoaderArmed());

    const uintptr_t host = windows.createHostWindow(0, 400, 240);
    window = std::make_unique<ZQ_WindowsWindow>(400, 240, host, viewMan.get());
    tick(2);
    std::vector<uint32_t> captured = windows.getPixels(window->getHandle());
    TestContext picture;
    picture.bindPixels(captured.data(), 400, 240);
    EXPECT_TRUE(matchesPicture(picture, "init-scene", 1));
}

TEST_F(EditorSetupTest, WithoutAMainScriptTheMessagePaneTellsOfTheMissingResources)
{
    open(false);
    viewMan->clearPath(ZQ_ViewMan::pathScripts);
    ZQ_Rect bounds{0, 0, 800, 600};
    viewMan->buildEditor(bounds);
    ASSERT_NE(named("Message"), nullptr);
    EXPECT_STREQ(named("Message")->getText(), "Installation Issue: No GUI resources");
    EXPECT_EQ(viewMan->getMessageControl(), named("Message3"));
    EXPECT_EQ(bounds, (ZQ_Rect{0, 0, 1200, 800})); // the 600 x 400 pane at the doubled scale
}

TEST_F(EditorSetupTest, AScriptThatGivesNothingToShowGetsTheMessagePaneAndALogLine)
{
    const char* scripts[] = {"COLOUR name='backdropColour' rgba='303040ff'\n",
                             "CONTROL type='NoSuchControl' name='backdrop' bounds='0 0 200 120' parent='root'\n",
                             "CONTROL type='FillControl' name='backdrop' bounds='0 0 0 0' parent='root'\n",
                             "CONTROL type='FillControl' name='backdrop' bounds='0 0 300 0' parent='root'\n"};
    for (const char* script : scripts)
    {
        touch(data / "Scripts" / "ZOF2.txt", script);
        open(false);
        ZQ_Rect bounds{0, 0, 800, 600};
        startLogCapture();
        viewMan->buildEditor(bounds);
        const std::string log = capturedLog();
        EXPECT_NE(log.find("The GUI script gives no control to show"), std::string::npos) << script << log;
        ASSERT_NE(named("Message"), nullptr) << script;
        EXPECT_STREQ(named("Message")->getText(), "Installation Issue: the GUI script shows nothing");
        EXPECT_GE(bounds.w, 1200.0f) << script;
        EXPECT_GE(bounds.h, 800.0f) << script;
        viewMan.reset();
    }
}

TEST_F(EditorSetupTest, WithEditingTheEditorSetupComesFirstTheMainScriptIsEditableAndNothingIsFitted)
{
    touch(data / "Scripts" / "EditorSetup.txt",
          "CONTROL type='FillControl' name='toolbar' bounds='0 0 50 20' parent='editRootControl'\n");
    touch(data / "Scripts" / "ZOF2.txt", fillScript);
    open(true);
    ZQ_Rect bounds{0, 0, 800, 600};
    viewMan->buildEditor(bounds);
    EXPECT_TRUE(viewMan->isEditorEnabled());
    EXPECT_TRUE(viewMan->isEditMode());
    ZQ_ViewControl* toolbar = named("toolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_STREQ(viewMan->getEditRoot()->getFirstChildControl()->getName(), "root");
    EXPECT_FALSE(toolbar->isPersistent()); // the set-up is not saved with the GUI
    EXPECT_TRUE(named("green")->isPersistent());
    EXPECT_EQ(named("backdrop")->getBounds(), (ZQ_Rect{10, 10, 200, 120}));
    EXPECT_EQ(bounds, (ZQ_Rect{0, 0, 800, 600}));
}
