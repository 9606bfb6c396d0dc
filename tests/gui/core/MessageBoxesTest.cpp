#include "MessageBoxTestControls.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "gui/core/ZQ_ModalMessageBoxKinds.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t confirm = ZQ_FourCC("mmCC");
constexpr int32_t abort = ZQ_FourCC("mmAC");
constexpr int32_t disagree = ZQ_FourCC("mmDC");

class MessageBoxesTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.addEditorPane(); }
    std::string text(const char* name)
    {
        KeepingControl* control = viewMan.control(name);
        return control ? control->getText() : "(missing)";
    }
    ZQ_ViewControl* blocker() { return viewMan.control("ModalMessageBlockerPane"); }
    int32_t boxPanes()
    {
        int32_t count = 0;
        for (ZQ_ViewControl* child = blocker()->getFirstChildControl(); child;
             child = child->getNextControl())
            count += std::strcmp(child->getName(), "ModalMessageBoxPane") == 0;
        return count;
    }

    InterComBridge bridge;
    MessageViewMan viewMan{&bridge};
};

TEST_F(MessageBoxesTest, TwoWarningsOfOnePollAreShownOneAfterTheOther)
{
    viewMan.receiveCom("COM_WARNING_DIALOG", "first");
    viewMan.receiveCom("COM_WARNING_DIALOG", "second");
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageMessageLabel"), "first");
    EXPECT_EQ(text("ModalMessageHeadlineLabel"), "Warning");
    EXPECT_TRUE(blocker()->isVisible());
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageMessageLabel"), "first") << "until it is answered";
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes(), 1u);

    viewMan.performCommand(confirm, nullptr, 0);
    EXPECT_FALSE(blocker()->isVisible());
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageMessageLabel"), "second");
    EXPECT_TRUE(blocker()->isVisible());
    EXPECT_EQ(boxPanes(), 1);
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes(), 0u);
}

// As the preset lists reach the queue: a title and a text become a box of the editor, shown in order.
TEST_F(MessageBoxesTest, QueuedMessageBoxesShowOneAtATimeInTheirOrder)
{
    ZQ_MessageBoxQueue& queue = static_cast<ZQ_IViewMan&>(viewMan);
    queue.queueMessageBox("Renaming folder failed", "The name 'a/b' can't be used.");
    queue.queueMessageBox("Second", "Shown after the first");
    EXPECT_EQ(viewMan.control("ModalMessageBoxPane"), nullptr) << "the caller does not wait";
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageHeadlineLabel"), "Renaming folder failed");
    EXPECT_EQ(text("ModalMessageMessageLabel"), "The name 'a/b' can't be used.");
    EXPECT_EQ(text("ModalMessageConfirmLabel"), "OK");
    viewMan.performCommand(confirm, nullptr, 0);
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageHeadlineLabel"), "Second");
    EXPECT_EQ(text("ModalMessageMessageLabel"), "Shown after the first");
}

TEST_F(MessageBoxesTest, AMissingWavetableIsNamedInTheSentence)
{
    viewMan.receiveCom("COM_WAVETABLE_MISSING", "a.wav");
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageHeadlineLabel"), "File Missing");
    EXPECT_EQ(
        text("ModalMessageMessageLabel"),
        "Wavetable file 'a.wav' could not be found in preset or wavetable directory. Maybe it was moved or "
        "renamed.\nPlease check wavetable settings.");
    EXPECT_EQ(text("ModalMessageConfirmLabel"), "OK");
    EXPECT_EQ(viewMan.control("ModalMessageAbortButton"), nullptr);
    EXPECT_EQ(viewMan.control("ModalMessageDisagreeButton"), nullptr);
}

TEST_F(MessageBoxesTest, TheInitPresetBoxLoadsOnlyWhenConfirmed)
{
    struct Case
    {
        int32_t answer;
        int32_t loads;
    };
    for (const Case& answered : {Case{abort, 0}, Case{disagree, 0}, Case{confirm, 1}})
    {
        int32_t loads = 0;
        viewMan.queueMessageBox(new ZQ_View_InitPlugiStateMessageBox(&viewMan, [&loads] { ++loads; }));
        viewMan.timer();
        EXPECT_EQ(text("ModalMessageHeadlineLabel"), "Load Init Preset?");
        EXPECT_EQ(text("ModalMessageMessageLabel"), "Beware, current setting will be lost!");
        EXPECT_EQ(text("ModalMessageConfirmLabel"), "OK") << "the confirm text replaces the script's";
        EXPECT_EQ(text("ModalMessageAbortLabel"), "Cancel");
        viewMan.performCommand(answered.answer, nullptr, 0);
        EXPECT_EQ(loads, answered.loads);
        EXPECT_TRUE(viewMan.getCurrentMessageBox()->isDone()) << "every button closes the box";
        EXPECT_FALSE(blocker()->isVisible());
        viewMan.timer();
        EXPECT_EQ(viewMan.getCurrentMessageBox(), nullptr);
    }
}

TEST_F(MessageBoxesTest, AnotherBoxReplacesTheBoxPane)
{
    viewMan.receiveCom("COM_WARNING_DIALOG", "plain");
    viewMan.timer();
    viewMan.performCommand(confirm, nullptr, 0);
    viewMan.queueMessageBox(new ZQ_View_InitPlugiStateMessageBox(&viewMan, nullptr));
    viewMan.timer();
    EXPECT_EQ(boxPanes(), 1);
    EXPECT_NE(viewMan.control("ModalMessageAbortButton"), nullptr) << "built from the new box's script";
}

// A box whose layout builds only the box pane.
class BareBox : public ZQ_View_SimpleMessageBox
{
  public:
    static inline const ZQ_ModalMessageBoxLayout bare{
        false, false,
        "CONTROL type='Pane' name='ModalMessageBoxPane' bounds='0 0 10 "
        "10' parent='*placeholder*' layerMask='1'\n"};
    explicit BareBox(ZQ_ViewMan* viewMan) : ZQ_View_SimpleMessageBox(viewMan, "h", "m") { layout = &bare; }
};

TEST_F(MessageBoxesTest, ABoxWithMissingControlsIsLoggedAndDropped)
{
    viewMan.queueMessageBox(new BareBox(&viewMan));
    startLogCapture();
    viewMan.timer();
    const std::string log = capturedLog();
    for (const char* name : {"ModalMessageConfirmButton", "ModalMessageConfirmLabel",
                             "ModalMessageHeadlineLabel", "ModalMessageMessageLabel"})
        EXPECT_NE(log.find(std::string("Error! ZQ_View_BaseModalMessageBox::init can't find ") + name),
                  std::string::npos)
            << name;
    EXPECT_EQ(viewMan.getCurrentMessageBox(), nullptr);
    EXPECT_FALSE(blocker()->isVisible());

    viewMan.receiveCom("COM_WARNING_DIALOG", "next");
    viewMan.timer();
    EXPECT_EQ(text("ModalMessageMessageLabel"), "next") << "the next box is tried";
}

TEST_F(MessageBoxesTest, WithoutABlockerPaneNoBoxIsShown)
{
    MessageViewMan bare{&bridge};
    bare.receiveCom("COM_WARNING_DIALOG", "nowhere");
    startLogCapture();
    bare.timer();
    EXPECT_NE(capturedLog().find("can't find ModalMessageBlockerPane"), std::string::npos);
    EXPECT_EQ(bare.getCurrentMessageBox(), nullptr);
    EXPECT_EQ(bare.control("ModalMessageBoxPane"), nullptr);
}

TEST_F(MessageBoxesTest, TheBoxIsCentredInTheBlockerPaneEvenWhenLarger)
{
    struct Case
    {
        ZQ_Rect editor;
        ZQ_Point box;
    };
    for (const Case& placed : {Case{{0, 0, 600, 400}, {155, 90}}, Case{{10, 20, 200, 100}, {-35, -40}}})
    {
        MessageViewMan sized{&bridge};
        sized.addEditorPane()->setBounds(placed.editor);
        sized.receiveCom("COM_WARNING_DIALOG", "centred");
        sized.timer();
        const ZQ_Rect& box = sized.control("ModalMessageBoxPane")->getBounds();
        EXPECT_EQ(box.x, placed.box.x);
        EXPECT_EQ(box.y, placed.box.y);
        const ZQ_Rect& button = sized.control("ModalMessageConfirmButton")->getBounds();
        EXPECT_EQ(button.x - box.x, 75.0f) << "the controls move with it";
        EXPECT_EQ(button.y - box.y, 180.0f);
    }
}

TEST_F(MessageBoxesTest, TheShownBlockerIsDrawnAboveOverlaysOfItsLevelAddedBeforeTheBox)
{
    ZQ_ViewControl* blockerPane = viewMan.showModalBlockerPane();
    auto overlay = [this](int32_t zOrder)
    {
        ZQ_ViewControl* control = viewMan.createControl("Pane", nullptr);
        viewMan.getRootControl()->addChildControl(control);
        control->setZOrder(zOrder);
        return control;
    };
    ZQ_ViewControl* sameLevel = overlay(40);
    ZQ_ViewControl* higher = overlay(50);
    for (ZQ_ViewControl* control : {blockerPane, sameLevel, higher})
        viewMan.setOverlayControl(control, true, 0);
    viewMan.receiveCom("COM_WARNING_DIALOG", "over");
    viewMan.timer();
    EXPECT_EQ(viewMan.getOverlayIndex(sameLevel), 0);
    EXPECT_EQ(viewMan.getOverlayIndex(blockerPane), 1);
    EXPECT_EQ(viewMan.getOverlayIndex(higher), 2);
    viewMan.performCommand(confirm, nullptr, 0);
    EXPECT_EQ(viewMan.getOverlayIndex(blockerPane), -1);
    EXPECT_EQ(viewMan.getOverlayIndex(higher), 1);
}

struct ScriptControlRow
{
    const char* name;
    const char* parent;
    ZQ_Rect relative;
    uint32_t layerMask;
    const char* property;
    const char* value;
};

// The confirm-and-abort script, read into controls: placed, layered and wired as its table lays it out.
TEST_F(MessageBoxesTest, TheConfirmAndAbortLayoutBuildsItsControls)
{
    viewMan.queueMessageBox(new ZQ_View_InitPlugiStateMessageBox(&viewMan, nullptr));
    viewMan.timer();
    const ScriptControlRow rows[] = {
        {"ModalMessageBoxPane", "ModalMessageBlockerPane", {155, 90, 290, 220}, 1, "isAboveOverlays", "NO"},
        {"Pane 5891", "ModalMessageBoxPane", {0, 0, 290, 40}, 1, "Radius", "12.00"},
        {"ModalMessageHeadlineLabel", "ModalMessageBoxPane", {10, 5, 270, 30}, 1, "FontSize", "18.00"},
        {"ModalMessageMessageLabel", "ModalMessageBoxPane", {15, 51, 260, 110}, 1, "FontVAlignment", "0"},
        {"ModalMessageConfirmButton",
         "ModalMessageBoxPane",
         {180, 180, 100, 30},
         1,
         "ActionID#1",
         "6D6D4343"},
        {"ModalMessageConfirmLabel",
         "ModalMessageConfirmButton",
         {2, 5, 96, 20},
         0xFFFFFFFF,
         "clickThrough",
         "YES"},
        {"ModalMessageAbortButton", "ModalMessageBoxPane", {10, 180, 160, 30}, 1, "ActionID#1", "6D6D4143"},
        {"ModalMessageAbortLabel",
         "ModalMessageAbortButton",
         {5, 5, 150, 20},
         0xFFFFFFFF,
         "parentLabel",
         "yes"},
    };
    for (const ScriptControlRow& row : rows)
    {
        KeepingControl* control = viewMan.control(row.name);
        ASSERT_NE(control, nullptr) << row.name;
        const ZQ_ViewControl* parent = control->getParentControl();
        ASSERT_NE(parent, nullptr);
        EXPECT_STREQ(parent->getName(), row.parent) << row.name;
        const ZQ_Rect& bounds = control->getBounds();
        const ZQ_Rect& origin = parent->getBounds();
        EXPECT_EQ((ZQ_Rect{bounds.x - origin.x, bounds.y - origin.y, bounds.w, bounds.h}), row.relative)
            << row.name;
        EXPECT_EQ(control->getLayerMask(), row.layerMask) << row.name;
        EXPECT_EQ(control->properties[row.property], row.value) << row.name;
    }
    EXPECT_EQ(viewMan.control("ModalMessageMessageLabel")->colour(1), viewMan.findColour("orange"));
    EXPECT_EQ(viewMan.control("ModalMessageMessageLabel")->properties.count("fitTextToRect"), 0u);
}
} // namespace
