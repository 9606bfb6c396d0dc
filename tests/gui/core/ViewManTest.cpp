#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"
#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"
#include "support/TestPlatformViewMan.h"

#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"
#include "params/ZQ_ValueToStringObject.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <filesystem>
#include <fstream>

namespace
{
class TeardownBridge : public TestBridge
{
  public:
    void beforeViewManDelete() override { ++viewManDeletes; }
    int32_t viewManDeletes = 0;
};

float parameterValue(TestBridge& bridge, const char* key)
{
    return bridge.audioMan.getParameterValue(bridge.indexOf("PCore", key), false);
}

int32_t occurrences(const std::string& text, const std::string& part)
{
    int32_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct CountedGraphic : ZQ_Graphic
{
    CountedGraphic(ZQ_GuiOwner* owner, const char* text, int32_t path, int32_t* deaths)
        : ZQ_Graphic(owner, path), deaths(deaths)
    {
        setName(text);
    }
    ~CountedGraphic() override { ++*deaths; }
    void setValue(float value) override
    {
        values.push_back(value);
        ZQ_Graphic::setValue(value);
    }
    int32_t* deaths;
    std::vector<float> values;
};

// A control with one port and one listener port, for links between controls.
struct LinkedControl : TestControl
{
    static constexpr ZQ_PortDefinition port{0, "value", 0, nullptr};
    explicit LinkedControl(ZQ_ViewMan* viewMan) : TestControl(viewMan)
    {
        setupControl(0, 1, &port, 1, &port, 0, nullptr, 0, nullptr, false);
    }
};

class ViewManTest : public testing::Test
{
  protected:
    TeardownBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
};
} // namespace

TEST(ViewManConstructionTest, EachConstructionRaisesTheOpenCounterAndJoinsTheViewHost)
{
    TestBridge bridge;
    float before = parameterValue(bridge, "UI_op");
    startLogCapture();
    TestPlatformViewMan first(&bridge);
    std::string log = capturedLog();
    EXPECT_NE(log.find("create viewMan "), std::string::npos) << log;
    EXPECT_NE(log.find("Running View with AudioMan access."), std::string::npos) << log;
    EXPECT_EQ(parameterValue(bridge, "UI_op"), before + 1.0f);
    EXPECT_EQ(first.getUIOpenCount(), int32_t(before));
    TestPlatformViewMan second(&bridge);
    EXPECT_EQ(parameterValue(bridge, "UI_op"), before + 2.0f);
    EXPECT_EQ(ZQ_ViewMan::getInstanceCount(), 2);

    ASSERT_NE(first.getHost(), nullptr);
    EXPECT_EQ(std::string(first.getHost()->getName()), "ViewHost");
    EXPECT_EQ(first.getHost(), first.getObjectHost());
    EXPECT_EQ(first.getMessageMask(), 0x200);
    EXPECT_EQ(first.getUpdateComplexIndex(), bridge.indexOf("PCore", "updCplx"));
    EXPECT_EQ(first.getRootControl(), nullptr); // no root before the set-up
    EXPECT_EQ(first.getGUIScale(), 1.0f);
    EXPECT_TRUE(first.isLiveScale());
    EXPECT_TRUE(first.isFirstClick());
    EXPECT_FALSE(first.isEditMode());
    EXPECT_EQ(bridge.getViewMan(), &second);

    DetachedBridge detached;
    startLogCapture();
    TestPlatformViewMan withoutAudio(&detached);
    EXPECT_NE(capturedLog().find("Running View w/o AudioMan."), std::string::npos);
    EXPECT_EQ(withoutAudio.getUpdateComplexIndex(), 0);
}

TEST(ViewManConstructionTest, ControlsAreNumberedPerViewManager)
{
    TestBridge bridge;
    for (int round = 0; round < 2; ++round)
    {
        TestPlatformViewMan viewMan(&bridge);
        ZQ_ViewControl* root = viewMan.makeRoot();
        for (int i = 1; i < 4; ++i)
            root->addChildControl(new TestControl(&viewMan));
        std::vector<std::string> names;
        for (ZQ_Tree* node = root; node; node = node == root ? node->getFirstChild() : node->getNext())
            names.push_back(node->getName());
        EXPECT_EQ(names, (std::vector<std::string>{"Control 0", "Control 1", "Control 2", "Control 3"}));
        EXPECT_EQ(viewMan.nextControlID(), 4);
    }
    TestControl ownerless(nullptr);
    EXPECT_EQ(std::string(ownerless.getName()), "Control 0");
    EXPECT_EQ(ownerless.getObjectFlags(), 0x100C00u);
    EXPECT_EQ(ownerless.getEditFlags(), 0x10000u);
}

TEST_F(ViewManTest, CreateControlUsesTheRegisteredTypeAndItsDefaultSize)
{
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    registrar->registerControlType({"Knob", 48, 48, 0x100, TestControl::make, nullptr, 0}, 77);
    startLogCapture();
    registrar->registerControlType({"Knob", 10, 10, 0, TestControl::make, nullptr, 0}, 78);
    EXPECT_NE(capturedLog().find("warning: control type already registered"), std::string::npos);

    std::unique_ptr<ZQ_ViewControl> knob(viewMan.createControl("Knob", nullptr));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getBounds(), (ZQ_Rect{0, 0, 48, 48}));
    EXPECT_EQ(knob->factory, &TestControl::make);
    EXPECT_EQ(knob->getHost(), viewMan.getObjectHost());
    EXPECT_EQ(viewMan.getControlTypeID(&TestControl::make), 77);
    EXPECT_EQ(viewMan.getControlTypeID(nullptr), 0);
    ASSERT_NE(viewMan.getFirstControlType(), nullptr);
    EXPECT_EQ(std::string(viewMan.getFirstControlType()->name), "Knob");
    EXPECT_EQ(viewMan.getFirstControlType()->next, nullptr);

    const ZQ_Rect placed{5, 6, 7, 8};
    std::unique_ptr<ZQ_ViewControl> sized(viewMan.createControl("Knob", &placed));
    EXPECT_EQ(sized->getBounds(), placed);

    startLogCapture();
    EXPECT_EQ(viewMan.createControl("Fader", nullptr), nullptr);
    EXPECT_NE(capturedLog().find("WARNING:  NO SUCH CONTROL TYPE INFO KNOWN: Fader"), std::string::npos);
}

TEST_F(ViewManTest, AddControlMakesTheRootThenRootSiblingsAndRemembersTheTextControl)
{
    struct TextControl : TestControl
    {
        using TestControl::TestControl;
        bool isTextControl() const override { return true; }
    };
    auto* first = new TestControl(&viewMan);
    auto* second = new TextControl(&viewMan);
    viewMan.addControl(first, 0);
    viewMan.addControl(second, 0);
    EXPECT_EQ(viewMan.getRootControl(), first);
    EXPECT_EQ(viewMan.getEditRoot(), first);
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(viewMan.getTextControl(), second);
    EXPECT_EQ(second->getHost(), viewMan.getObjectHost());
    EXPECT_EQ(viewMan.findControl("Control 1"), second);
}

TEST_F(ViewManTest, GraphicPathsThemesAndPathSlots)
{
    struct PathName
    {
        int32_t index;
        const char* name;
    } names[] = {{0, "no path"}, {3, "Panes"}, {8, "Stacks"}, {9, "no path"}, {-1, "no path"}};
    for (const PathName& c : names)
        EXPECT_EQ(std::string(viewMan.getGraphicPathName(c.index)), c.name) << c.index;
    EXPECT_EQ(viewMan.getNumGraphicPaths(), 9);
    EXPECT_EQ(viewMan.findGraphicPath("Stacks"), 8);
    EXPECT_EQ(viewMan.findGraphicPath("Shapes"), 1);
    EXPECT_EQ(viewMan.findGraphicPath("nothing"), 0);

    viewMan.addTheme("Themes/Dark/main.txt", "Dark", 0, false);
    viewMan.addTheme("Themes/x/../Dark/main.txt", "Again", 2, true);
    viewMan.addTheme("Themes/Light/light.txt", "Light", 3, false);
    ASSERT_NE(viewMan.getTheme(1), nullptr);
    EXPECT_EQ(viewMan.getTheme(1)->name, "Light");
    EXPECT_EQ(viewMan.getTheme(2), nullptr);
    EXPECT_EQ(viewMan.findTheme("Dark"), viewMan.getTheme(0));
    EXPECT_EQ(viewMan.findTheme("Again"), nullptr);
    // Path index 0 compares file names, others whole paths.
    viewMan.setCurrentScriptPath("Elsewhere/main.txt");
    EXPECT_EQ(viewMan.findCurrentTheme(), viewMan.getTheme(0));
    viewMan.setCurrentScriptPath("Themes/Light/light.txt");
    EXPECT_EQ(viewMan.findCurrentTheme(), viewMan.getTheme(1));
    viewMan.setCurrentScriptPath("Other/light.txt");
    EXPECT_EQ(viewMan.findCurrentTheme(), nullptr);

    startLogCapture();
    EXPECT_EQ(viewMan.openFile(ZQ_ViewMan::pathEditorSetup, false), nullptr);
    EXPECT_NE(capturedLog().find("ERROR(ZQ_ViewMan::openFile): path(7) not defined."), std::string::npos);

    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   boost::filesystem::unique_path("zq-viewman-%%%%%%%%").string();
    startLogCapture();
    viewMan.createFolder(folder, "Scripts", ZQ_ViewMan::pathScripts);
    EXPECT_NE(capturedLog().find("created Scripts folder at"), std::string::npos);
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathScripts), folder / "Scripts");
    startLogCapture();
    viewMan.createFolder(folder, "Scripts", ZQ_ViewMan::pathImages); // exists: only the slot
    EXPECT_EQ(capturedLog().find("created"), std::string::npos);
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathImages), folder / "Scripts");

    viewMan.setPath(ZQ_ViewMan::pathMainScript, folder / "main.txt");
    FILE* written = viewMan.openFile(ZQ_ViewMan::pathMainScript, true);
    ASSERT_NE(written, nullptr);
    std::fputs("CONTROL", written);
    std::fclose(written);
    startLogCapture();
    FILE* read = viewMan.openFile(ZQ_ViewMan::pathMainScript, false);
    EXPECT_NE(capturedLog().find("(ZQ_ViewMan::openFile) path is '" + (folder / "main.txt").string() + "'."),
              std::string::npos);
    ASSERT_NE(read, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 7, read), 7u);
    std::fclose(read);
    viewMan.clearPath(ZQ_ViewMan::pathMainScript);
    EXPECT_FALSE(viewMan.getPath(ZQ_ViewMan::pathMainScript));
    EXPECT_FALSE(viewMan.getPath(10));

    // The base of a folder that cannot be made: the slot is cleared.
    startLogCapture();
    viewMan.createFolder(folder / "main.txt", "", ZQ_ViewMan::pathImages);
    EXPECT_NE(capturedLog().find("ERROR: could not create  folder at"), std::string::npos);
    EXPECT_FALSE(viewMan.getPath(ZQ_ViewMan::pathImages));
    std::filesystem::remove_all(folder);
}

TEST_F(ViewManTest, GraphicsAndColoursAreFoundByNameAndPath)
{
    int32_t deaths = 0;
    auto* plain = new CountedGraphic(&viewMan, "knob", 0, &deaths);
    viewMan.addGraphic(plain);
    EXPECT_EQ(viewMan.findGraphicAnyPath("knob"), plain); // only path 0 has one
    auto* themed = new CountedGraphic(&viewMan, "knob", 2, &deaths);
    viewMan.addGraphic(themed);
    viewMan.setCurrentGraphicPath(2);
    EXPECT_EQ(viewMan.findGraphicAnyPath("knob"), themed);
    EXPECT_EQ(viewMan.findGraphic("knob", 0), plain);
    EXPECT_EQ(viewMan.findGraphic("knob", 5), nullptr);
    EXPECT_EQ(viewMan.getFirstGraphic(), plain);
    EXPECT_EQ(std::string(plain->getTypeName()), "no type");
    EXPECT_EQ(plain->getObjectFlags(), 0x101400u);
    viewMan.animateGraphics(0.25f);
    EXPECT_EQ(plain->values, (std::vector<float>{0.25f}));
    EXPECT_EQ(themed->values, (std::vector<float>{0.25f}));

    EXPECT_EQ(viewMan.findColour(nullptr), nullptr);
    auto* black = new ZQ_Colour(&viewMan, "black", 0x000000FF);
    auto* background = new ZQ_Colour(&viewMan, "defaultBackground", 0x102030FF);
    viewMan.addColour(black);
    viewMan.addColour(background);
    EXPECT_EQ(viewMan.findColour(nullptr), black);
    EXPECT_EQ(viewMan.findColour("defaultBackground"), background);
    EXPECT_EQ(viewMan.findColour("none"), nullptr);
    EXPECT_EQ(black->getHost(), viewMan.getObjectHost());
    EXPECT_EQ(black->getObjectFlags(), 0x102400u);

    // Slots start with the "default" colour of their name, else the first colour; graphics likewise.
    static const char colourSlots[2][32] = {"Background", "Frame"};
    static const char graphicSlots[2][32] = {"Knob", "Missing"};
    viewMan.addGraphic(new CountedGraphic(&viewMan, "defaultKnob", 0, &deaths));
    struct Slotted : TestControl
    {
        explicit Slotted(ZQ_ViewMan* owner) : TestControl(owner)
        {
            setupControl(0, 0, nullptr, 0, nullptr, 2, colourSlots, 2, graphicSlots, false);
        }
    } slotted(&viewMan);
    EXPECT_EQ(slotted.getColour(0), background);
    EXPECT_EQ(slotted.getColour(1), black);
    EXPECT_EQ(slotted.getColour(2), nullptr);
    ASSERT_NE(slotted.getGraphic(0), nullptr);
    EXPECT_EQ(std::string(slotted.getGraphic(0)->getName()), "defaultKnob");
    EXPECT_EQ(slotted.getGraphic(0)->getUseCount(), 1);
    EXPECT_EQ(slotted.getGraphic(1), nullptr);

    viewMan.beforeDelete();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(viewMan.getFirstGraphic(), nullptr);
    EXPECT_EQ(viewMan.findColour(nullptr), nullptr);
}

TEST_F(ViewManTest, FormattersAreRegisteredOnceAndFoundByName)
{
    auto* percent = new ZQ_ValueToStringObject("percent");
    viewMan.registerValueToStringObject(percent);
    startLogCapture();
    viewMan.registerValueToStringObject(new ZQ_ValueToStringObject("percent"));
    EXPECT_NE(capturedLog().find("warning: ValueToStringObject already registered"), std::string::npos);
    EXPECT_EQ(viewMan.findValueToStringObject("percent"), percent);
    EXPECT_EQ(percent->getHost(), ZQ_View_ControlsRegistrar::getInstance()->getFormatterHost());
    startLogCapture();
    EXPECT_EQ(viewMan.findValueToStringObject("hertz"), nullptr);
    EXPECT_NE(capturedLog().find("WARNING: NO SUCH VALUE TO STRING OBJECT KNOWN: hertz"), std::string::npos);
    EXPECT_EQ(viewMan.findNamedValueList("Modulation"), nullptr);
}

TEST_F(ViewManTest, TimerControlsAreChainedOnlyOutsideEditMode)
{
    struct Ticking : TestControl
    {
        Ticking(ZQ_ViewMan* owner, std::vector<std::string>* ticks)
            : TestControl(owner, {}, 0, true), ticks(ticks)
        {
        }
        void timer() override { ticks->push_back(getName()); }
        std::vector<std::string>* ticks;
    };
    std::vector<std::string> ticks;
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* a = new Ticking(&viewMan, &ticks);
    auto* plain = new TestControl(&viewMan);
    auto* b = new Ticking(&viewMan, &ticks);
    auto* c = new Ticking(&viewMan, &ticks);
    root->addChildControl(a);
    root->addChildControl(plain);
    plain->addChildControl(b);
    root->addChildControl(c);
    EXPECT_TRUE(a->isTimerActive());
    viewMan.rebuildTimerControlList();
    EXPECT_EQ(viewMan.getFirstTimerControl(), nullptr); // new controls are in edit mode

    viewMan.setEditMode(false);
    viewMan.timer();
    EXPECT_EQ(ticks, (std::vector<std::string>{"Control 1", "Control 3", "Control 4"})); // tree order
    EXPECT_EQ(viewMan.getFirstTimerControl(), a);

    c->setTimerActive(false);
    ticks.clear();
    viewMan.timer();
    EXPECT_EQ(ticks, (std::vector<std::string>{"Control 1", "Control 3"}));

    viewMan.setEditMode(true);
    ticks.clear();
    viewMan.timer();
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(viewMan.getFirstTimerControl(), nullptr);
}

// A control with nothing to do while hidden costs an idle editor nothing then: the chain leaves it out
// from the tick after it was hidden and takes it back at the tick after it shows again.
TEST_F(ViewManTest, ControlsThatRestWhileHiddenLeaveTheChainUntilShown)
{
    struct Ticking : TestControl
    {
        Ticking(ZQ_ViewMan* owner, std::vector<std::string>* ticks, bool whileHidden)
            : TestControl(owner, {}, 0, true), ticks(ticks), whileHidden(whileHidden)
        {
        }
        void timer() override { ticks->push_back(getName()); }
        bool ticksWhileHidden() const override { return whileHidden; }
        std::vector<std::string>* ticks;
        bool whileHidden;
    };
    std::vector<std::string> ticks;
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* page = new TestControl(&viewMan);
    root->addChildControl(page);
    page->addChildControl(new Ticking(&viewMan, &ticks, false));
    page->addChildControl(new Ticking(&viewMan, &ticks, true));
    viewMan.setEditMode(false);
    const std::vector<std::string> both{"Control 2", "Control 3"};
    for (const auto& [shown, expected] :
         {std::pair{true, both}, {false, std::vector<std::string>{"Control 3"}}, {true, both}})
    {
        page->setVisible(shown, ZQ_ViewControl::allLayers, false);
        ticks.clear();
        viewMan.timer();
        EXPECT_EQ(ticks, expected) << (shown ? "shown" : "hidden");
    }
}

TEST_F(ViewManTest, ATimerCycleIsReportedOnceAndEndsTheWalk)
{
    struct Reaching : TestControl
    {
        explicit Reaching(ZQ_ViewMan* owner) : TestControl(owner, {}, 0, true) {}
        void timer() override
        {
            ++calls;
            if (reachBack) ZQ_ViewControl::runTimers(reachBack);
        }
        ZQ_ViewControl* reachBack = nullptr;
        int32_t calls = 0;
    };
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* first = new Reaching(&viewMan);
    auto* second = new Reaching(&viewMan);
    root->addChildControl(first);
    root->addChildControl(second);
    second->reachBack = first; // the second's timer walks the list again from the first
    viewMan.setEditMode(false);
    viewMan.rebuildTimerControlList();
    startLogCapture();
    ZQ_ViewControl::runTimers(viewMan.getFirstTimerControl());
    EXPECT_EQ(occurrences(capturedLog(), "circular timer!"), 1);
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(second->calls, 1);
}

TEST_F(ViewManTest, ADestroyedControlLeavesEveryReferenceAndChain)
{
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* first = new TestControl(&viewMan);
    auto* middle = new TestControl(&viewMan, {}, ZQ_GuiObject::flagStatusDisplay, true);
    auto* last = new TestControl(&viewMan, {}, ZQ_GuiObject::flagStatusDisplay, true);
    root->addChildControl(first);
    first->addChildControl(middle); // first's only child, so deleting it takes no sibling along
    root->addChildControl(last);
    viewMan.setEditMode(false);
    viewMan.rebuildTimerControlList();
    viewMan.findStatusDisplays();
    ASSERT_EQ(viewMan.getFirstTimerControl(), middle);
    ASSERT_EQ(viewMan.getFirstStatusDisplay(), middle);
    viewMan.setFirstSelected(first);
    first->setNextSelected(middle);
    middle->setNextSelected(last);
    viewMan.setActiveControl(middle);
    viewMan.setHoverControl(middle);
    viewMan.setKeyAnchor(middle, 3);
    viewMan.setWheelControl(middle, 5);

    delete middle;
    EXPECT_EQ(first->getFirstChild(), nullptr);
    EXPECT_EQ(viewMan.getFirstSelected(), first);
    EXPECT_EQ(first->getNextSelected(), last);
    EXPECT_TRUE(viewMan.hasMultipleSelection());
    EXPECT_EQ(viewMan.getFirstTimerControl(), last);
    EXPECT_EQ(viewMan.getFirstStatusDisplay(), last);
    for (ZQ_ViewControl* reference : {viewMan.getActiveControl(), viewMan.getHoverControl(),
                                      viewMan.getKeyAnchor(), viewMan.getWheelControl()})
        EXPECT_EQ(reference, nullptr);
}

TEST_F(ViewManTest, ListenersAndPrototypesLetGoOfADestroyedControl)
{
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* listener = new LinkedControl(&viewMan);
    auto* clone = new TestControl(&viewMan);
    auto* original = new TestControl(&viewMan);
    auto* container = new TestControl(&viewMan);
    auto* provider = new LinkedControl(&viewMan);
    root->addChildControl(listener);
    root->addChildControl(clone);
    root->addChildControl(original);
    root->addChildControl(container); // last, so it goes alone
    container->addChildControl(provider);
    listener->setListener(0, provider->getPort(0));
    EXPECT_EQ(provider->getPort(0)->listenerCount, 1);
    provider->setPrototype(original);
    clone->setPrototype(provider);

    delete container;
    EXPECT_EQ(listener->getListener(0), nullptr);
    EXPECT_EQ(clone->getPrototype(), original);
    EXPECT_EQ(original->getNext(), nullptr);
}

TEST_F(ViewManTest, ADisposedControlAnnouncesItselfWhenAsked)
{
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* listener = new LinkedControl(&viewMan);
    auto* provider = new LinkedControl(&viewMan);
    root->addChildControl(listener);
    root->addChildControl(provider);
    listener->setListener(0, provider->getPort(0));
    listener->broadcast(0, ZQ_Message_DisposedCheck, 0, nullptr);
    EXPECT_EQ(listener->getListener(0), provider->getPort(0)); // not disposed: silent
    provider->setDisposed(true, false);
    listener->broadcast(0, ZQ_Message_DisposedCheck, 0, nullptr);
    EXPECT_EQ(listener->getListener(0), nullptr);
}

TEST(ViewManTeardownTest, TeardownLogsTellsTheInterfaceAndTheLastOneDeletesTheRegistrar)
{
    TeardownBridge bridge;
    auto first = std::make_unique<TestPlatformViewMan>(&bridge);
    auto second = std::make_unique<TestPlatformViewMan>(&bridge);
    first->makeRoot();
    ZQ_ViewControl* root = first->makeRoot();
    root->addChildControl(new TestControl(first.get()));
    EXPECT_TRUE(ZQ_View_ControlsRegistrar::exists());

    startLogCapture();
    first->beforeDelete();
    std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_ViewMan::beforeDelete()"), std::string::npos) << log;
    EXPECT_NE(log.find("NO RECORD"), std::string::npos) << log;
    EXPECT_EQ(bridge.viewManDeletes, 1);
    EXPECT_EQ(first->getRootControl(), nullptr);
    EXPECT_TRUE(first->isDeleting());
    first->timer(); // does nothing once deleting
    first.reset();
    EXPECT_TRUE(ZQ_View_ControlsRegistrar::exists());
    EXPECT_EQ(ZQ_ViewMan::getInstanceCount(), 1);

    second->beforeDelete();
    EXPECT_FALSE(ZQ_View_ControlsRegistrar::exists());
    EXPECT_EQ(ZQ_ViewMan::getInstanceCount(), 0);
    second.reset();
}

// The preset lists the bridge made for an editor are timer clients of its view manager: whichever of
// the two an owner ends first, nothing reaches a view manager or a list that is gone.
TEST(ViewManTeardownTest, ThePresetListsAndTheViewManagerEndInEitherOrder)
{
    enum class Order
    {
        listsFirst,
        viewManagerFirst,
        viewManagerWithoutBeforeDeleteFirst,
    };
    ZQ_PresetManager manager;
    ZQ_IPresetListMaker* before = ZQ_IPresetListMaker::getInstance();
    ZQ_IPresetListMaker::setInstance(&manager);
    for (Order order :
         {Order::listsFirst, Order::viewManagerFirst, Order::viewManagerWithoutBeforeDeleteFirst})
    {
        auto bridge = std::make_unique<TestBridge>();
        auto viewMan = std::make_unique<TestPlatformViewMan>(bridge.get());
        viewMan->makeRoot();
        ASSERT_NE(bridge->createPresetList("Presets", "main", PresetListPlugin, 64), nullptr);
        ASSERT_EQ(bridge->getPresetLists().size(), 1u);
        viewMan->timer();
        if (order == Order::listsFirst) bridge->deletePresetLists();
        if (order != Order::viewManagerWithoutBeforeDeleteFirst) viewMan->beforeDelete();
        viewMan.reset();
        EXPECT_TRUE(bridge->getPresetLists().empty()) << int(order);
        bridge->deletePresetLists();
        bridge.reset();
    }
    ZQ_IPresetListMaker::setInstance(before);
}

TEST(ViewManTeardownTest, AThousandControlsWithLinksTearDownClean)
{
    TeardownBridge bridge;
    TestPlatformViewMan viewMan(&bridge);
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* listener = new LinkedControl(&viewMan);
    root->addChildControl(listener);
    auto* container = new TestControl(&viewMan);
    auto* provider = new LinkedControl(&viewMan);
    container->addChildControl(provider);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t flags = i % 3 == 0 ? ZQ_GuiObject::flagStatusDisplay : 0u;
        auto* control = new TestControl(&viewMan, {}, flags, i % 2 == 0);
        (i % 10 == 0 ? container : root)->addChildControl(control);
        if (i == 500) root->addChildControl(container);
    }
    listener->setListener(0, provider->getPort(0));
    viewMan.setEditMode(false);
    viewMan.rebuildTimerControlList();
    viewMan.findStatusDisplays();
    viewMan.setFirstSelected(provider);
    viewMan.setActiveControl(provider);
    EXPECT_TRUE(provider->connectPort(provider->getPort(0), bridge.indexOf("ZOF2", "DFOrd12")));
    viewMan.beforeDelete();
    EXPECT_EQ(viewMan.getFirstTimerControl(), nullptr);
    EXPECT_EQ(viewMan.getActiveControl(), nullptr);
    EXPECT_EQ(viewMan.getObjectHost()->getCount(), 0);
}

TEST_F(ViewManTest, TextInputDelegateIsReplacedAndDeletedOnlyWhenNew)
{
    struct Delegate : ZQ_TextInputDelegate
    {
        explicit Delegate(int32_t* deaths) : deaths(deaths) {}
        ~Delegate() override { ++*deaths; }
        int32_t* deaths;
    };
    int32_t deaths = 0;
    std::unique_ptr<ZQ_TextInputDelegate> holder = std::make_unique<Delegate>(&deaths);
    ZQ_TextInputDelegate* kept = holder.get();
    viewMan.setTextInputDelegate(holder);
    EXPECT_EQ(viewMan.getTextInputDelegate(), kept);
    EXPECT_EQ(holder, nullptr);
    holder.reset(kept); // the same one again
    viewMan.setTextInputDelegate(holder);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(viewMan.getTextInputDelegate(), kept);
    holder = std::make_unique<Delegate>(&deaths);
    viewMan.setTextInputDelegate(holder);
    EXPECT_EQ(deaths, 1);
    viewMan.clearTextInputDelegate();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(viewMan.getTextInputDelegate(), nullptr);
}

TEST_F(ViewManTest, PreferencesAreRegisteredBySectionAndScope)
{
    static const ZQ_PreferenceDescription byName{
        "", "Size", "12", 0, ZQ_PreferenceDescription::scopeControlName, 1, nullptr, 0};
    static const ZQ_PreferenceDescription byType{
        "", "Style", "flat", 0, ZQ_PreferenceDescription::scopeControlType, 1, nullptr, 0};
    static const ZQ_PreferenceDescription everywhere{
        "", "Glow", "NO", 2, ZQ_PreferenceDescription::scopeAllViews, 1, nullptr, 0};
    static const ZQ_PreferenceDescription scripted{
        "Sec", "Theme", "Dark", 0, ZQ_PreferenceDescription::scopeScriptDefault, 1, nullptr, 0};
    struct Owner : TestControl
    {
        using TestControl::TestControl;
        const char* getControlType() const override { return typeName; }
        void getPreferenceDescriptions(Descriptions& list) override
        {
            list.insert(list.end(), {&byName, &byType, &everywhere, &scripted});
        }
        bool handlesPreference(const char* key) override { return std::string(key) != "Theme"; }
        void notifyPreferenceChanged(const char* key, const char* value) override
        {
            notified.push_back(std::string(key) + "=" + value);
        }
        const char* typeName = nullptr;
        std::vector<std::string> notified;
    };
    ZQ_ViewControl* root = viewMan.makeRoot();
    auto* untyped = new Owner(&viewMan);
    auto* typed = new Owner(&viewMan);
    typed->typeName = "Owner";
    root->addChildControl(untyped);
    root->addChildControl(typed);
    viewMan.storePreference("All", "Glow", "YES", 2, 4, false);

    ZQ_View_IPreferenceListener::Descriptions list;
    root->registerPreferences(true, list);
    EXPECT_EQ(list.size(), 4u); // each description once
    EXPECT_STREQ(viewMan.getPreference("Control 1", "Size", 0), "12");
    EXPECT_STREQ(viewMan.getPreference("Owner", "Style", 0), "flat");
    EXPECT_STREQ(viewMan.getPreference("All", "Glow", 2), "YES"); // a stored value stays
    EXPECT_STREQ(viewMan.getPreference("Sec", "Theme", 0), "Dark");
    // Untyped: Size and Glow; typed: Size, Style and Glow. Theme is not handled.
    EXPECT_EQ(viewMan.getNumPreferenceListeners(), 5u);

    viewMan.storePreference("Sec", "Theme", "Light", 0, 2, false);
    typed->receiveMessage(&viewMan, ZQ_Message_ViewInitialized, 0, nullptr);
    EXPECT_EQ(typed->notified, (std::vector<std::string>{"Theme=Light"}));

    startLogCapture();
    root->unregisterPreferences(true);
    EXPECT_EQ(occurrences(capturedLog(), "from prefs"), 5);
    EXPECT_EQ(viewMan.getNumPreferenceListeners(), 0u);
}

TEST_F(ViewManTest, ThePlatformSuppliesContextMenuTextInputClipboardAndScreen)
{
    std::unique_ptr<ZQ_Context> context(viewMan.createContext(30, 20));
    EXPECT_EQ(context->getDeviceWidth(), 30);
    ZQ_Rect bounds{0, 0, 40, 30};
    viewMan.initialize(bounds);
    ASSERT_NE(viewMan.getDrawingContext(), nullptr);
    EXPECT_EQ(viewMan.getDrawingContext()->getWidth(), 40);
    EXPECT_EQ(viewMan.getEditRootBounds(), bounds);
    viewMan.beginMenu(nullptr, {1, 2}, 0);
    viewMan.addMenuItem(0, 7, "seven", nullptr, 0, nullptr);
    EXPECT_FALSE(viewMan.showMenu(0, 0));
    EXPECT_EQ(viewMan.lastMenu().texts(), (std::vector<std::string>{"seven"}));
    EXPECT_FALSE(viewMan.getMenuState());
    viewMan.startTextInput(nullptr, 1, std::string("abc").data(), nullptr);
    EXPECT_TRUE(viewMan.isTextInputActive());
    viewMan.commitTextInput();
    EXPECT_FALSE(viewMan.isTextInputActive());
    EXPECT_EQ(viewMan.copyTextToClipboard("copied"), 1);
    EXPECT_EQ(viewMan.getClipboardText(), "copied");
    EXPECT_EQ(viewMan.getScreenRect(), (ZQ_Rect{0, 0, 1920, 1080}));
}
