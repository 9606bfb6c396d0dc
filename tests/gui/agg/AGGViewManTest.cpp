#include "AGGViewManTestSupport.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "support/CapturedLog.h"

#include <string>
#include <vector>

namespace
{
// Counts how often the tree is painted.
class PaintCounter : public TestControl
{
  public:
    using TestControl::TestControl;
    void draw(ZQ_Context*) override { ++paints; }
    int32_t paints = 0;
};

class Reentrant : public ZQ_TimerClient
{
  public:
    explicit Reentrant(ZQ_ViewMan& viewMan) : viewMan(viewMan) {}
    bool timerCallback() override
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        viewMan.timer();
        --depth;
        ++calls;
        return true;
    }
    ZQ_ViewMan& viewMan;
    int32_t depth = 0;
    int32_t maxDepth = 0;
    int32_t calls = 0;
};

ZQ_WindowEvent paintEvent()
{
    ZQ_WindowEvent event;
    event.type = ZQ_WindowEvent::Paint;
    event.width = AGGViewManTest::width;
    event.height = AGGViewManTest::height;
    return event;
}
} // namespace

TEST_F(AGGViewManTest, ARepaintRequestGivesOneFullRedrawNineTicksLater)
{
    auto* counter = new PaintCounter(viewMan.get(), {0, 0, 10, 10});
    viewMan->getRootControl()->addChildControl(counter);
    ZQ_WindowsWindow window(width, height, host, viewMan.get(), &windows);
    // The first ticks paint what set-up left and apply the scale once more.
    for (int32_t i = 0; i < 6; ++i)
        viewMan->timer();
    auto paintsOverTicks = [&](int32_t ticks)
    {
        std::vector<int32_t> painted;
        for (int32_t i = 0; i < ticks; ++i)
        {
            const int32_t before = counter->paints;
            viewMan->timer();
            painted.push_back(counter->paints - before);
        }
        return painted;
    };

    windows.inject(window.getHandle(), paintEvent());
    EXPECT_EQ(viewMan->getFullRedrawCountdown(), 10);
    EXPECT_EQ(paintsOverTicks(11), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(viewMan->getFullRedrawCountdown(), 0);

    // A new request restarts the count.
    windows.inject(window.getHandle(), paintEvent());
    EXPECT_EQ(paintsOverTicks(5), (std::vector<int32_t>(5, 0)));
    windows.inject(window.getHandle(), paintEvent());
    EXPECT_EQ(paintsOverTicks(10), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(AGGViewManTest, ATimerCalledFromInsideTheTimerReturnsAtOnce)
{
    Reentrant client(*viewMan);
    viewMan->addTimerClient(&client);
    viewMan->timer();
    EXPECT_EQ(client.maxDepth, 1);
    EXPECT_GT(client.calls, 0);
    viewMan->removeTimerClient(&client);
}

TEST_F(AGGViewManTest, InitializeGivesTheScreenContextThePixelsOfTheWindowRectangle)
{
    InputBridge otherBridge;
    auto made = std::make_unique<ZQ_AGG_ViewMan>(&otherBridge, 0, nullptr, host);
    ZQ_AGG_Context* screen = made->getScreenContext();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(made->getDrawingContext(), screen);
    EXPECT_EQ(screen->getPixels(), nullptr) << "no pixels before the editor is sized";
    ZQ_Rect bounds{0, 0, 320, 200};
    made->initialize(bounds);
    EXPECT_EQ(made->getWindowRect().w, bounds.w);
    EXPECT_EQ(made->getWindowRect().h, bounds.h);
    EXPECT_NE(screen->getPixels(), nullptr);
    EXPECT_EQ(screen->getWidth(), int32_t(bounds.w));
    EXPECT_EQ(screen->getHeight(), int32_t(bounds.h));

    ZQ_WindowsWindow window(int32_t(bounds.w), int32_t(bounds.h), host, made.get(), &windows);
    EXPECT_EQ(screen->getWindow(), window.getNativeWindow());
    made->beforeDelete();
}

TEST_F(AGGViewManTest, OffScreenContextsHaveTheSizeAsked)
{
    std::unique_ptr<ZQ_Context> context(viewMan->createContext(33, 17));
    ASSERT_NE(dynamic_cast<ZQ_AGG_Context*>(context.get()), nullptr);
    EXPECT_EQ(context->getWidth(), 33);
    EXPECT_EQ(context->getHeight(), 17);
}

TEST_F(AGGViewManTest, TeardownWithTheWindowGoneFirstOrLast)
{
    for (bool windowFirst : {true, false})
    {
        auto window = std::make_unique<ZQ_WindowsWindow>(width, height, host, viewMan.get(), &windows);
        const uintptr_t handle = window->getHandle();
        if (windowFirst) window.reset();
        else
        {
            viewMan->beforeDelete();
            EXPECT_EQ(windows.getDropTarget(handle), nullptr) << "drops stop with beforeDelete";
        }
        startLogCapture();
        viewMan.reset();
        EXPECT_NE(capturedLog().find("ZQ_AGG_ViewMan::~ZQ_AGG_ViewMan()"), std::string::npos);
        if (window)
        {
            // What the window still receives reaches nothing that was freed.
            for (ZQ_WindowEvent::Type type : {ZQ_WindowEvent::Timer, ZQ_WindowEvent::Paint,
                                              ZQ_WindowEvent::MouseMove, ZQ_WindowEvent::ButtonDown,
                                              ZQ_WindowEvent::ButtonUp, ZQ_WindowEvent::SetFocus})
            {
                ZQ_WindowEvent event = paintEvent();
                event.type = type;
                event.state = ZQ_WindowEvent::LeftButton;
                windows.inject(handle, event);
            }
            EXPECT_EQ(windows.getDropTarget(handle), nullptr);
            window.reset();
        }
        viewMan = makeViewMan();
    }
}

TEST_F(AGGViewManTest, TheClipboardHoldsUtf8TextThroughTheEditorWindow)
{
    EXPECT_EQ(viewMan->copyTextToClipboard("no window"), 0);
    EXPECT_EQ(viewMan->getClipboardText(), "");

    ZQ_WindowsWindow window(width, height, host, viewMan.get(), &windows);
    EXPECT_EQ(viewMan->getClipboardText(), "") << "an empty clipboard";
    EXPECT_EQ(viewMan->copyTextToClipboard("Grüße"), 1);
    ASSERT_TRUE(windows.clipboard && windows.clipboard->text);
    EXPECT_EQ(*windows.clipboard->text, "Grüße");
    EXPECT_EQ(viewMan->getClipboardText(), "Grüße");
    windows.clipboard = ZQ_ClipboardData{std::nullopt, std::string("file:///tmp/x\r\n")};
    EXPECT_EQ(viewMan->getClipboardText(), "") << "files are no text";
}

TEST_F(AGGViewManTest, TheScreenRectangleIsTheWorkAreaOfTheParentsMonitor)
{
    EXPECT_EQ(viewMan->getScreenRect().w, 0.0f) << "a desktop that does not tell";
    windows.workArea = ZQ_ScreenArea{10, 24, 1270, 776};
    const ZQ_Rect screen = viewMan->getScreenRect();
    EXPECT_EQ(screen.x, 10.0f);
    EXPECT_EQ(screen.y, 24.0f);
    EXPECT_EQ(screen.w, 1270.0f);
    EXPECT_EQ(screen.h, 776.0f);
    InputBridge otherBridge;
    ZQ_AGG_ViewMan unparented(&otherBridge, 0, nullptr, 0);
    EXPECT_EQ(unparented.getScreenRect().w, 0.0f) << "no monitor holds no window";
}

TEST_F(AGGViewManTest, TheStatusDisplayHearsTheCurrentPresetName)
{
    struct Display : TestControl
    {
        using TestControl::TestControl;
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_PresetName) heard.push_back(static_cast<const char*>(data));
            TestControl::receiveMessage(sender, message, param, data);
        }
        std::vector<std::string> heard;
    };
    viewMan->announcePresetFolder(); // no display yet: nothing to tell
    auto* display = new Display(viewMan.get(), {0, 0, 10, 10}, ZQ_GuiObject::flagStatusDisplay);
    viewMan->getRootControl()->addChildControl(display);
    viewMan->findStatusDisplays();
    bridge.presets.name = "Warm Echo";
    viewMan->announcePresetFolder();
    EXPECT_EQ(display->heard, std::vector<std::string>{"Warm Echo"});
}

TEST_F(AGGViewManTest, CommitAndCancelReachOnlyTheInlineField)
{
    struct Target : TestControl
    {
        using TestControl::TestControl;
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_TextInputDone) flags.push_back(param);
            TestControl::receiveMessage(sender, message, param, data);
        }
        std::vector<int32_t> flags;
    };
    auto* field = new Target(viewMan.get(), {0, 0, 10, 10});
    viewMan->getRootControl()->addChildControl(field);
    char text[8] = "old";
    viewMan->startTextInput(field, int32_t(sizeof text), text, nullptr); // a dialog, not the inline field
    viewMan->commitTextInput();
    viewMan->cancelTextInput();
    EXPECT_TRUE(field->flags.empty());
    EXPECT_EQ(viewMan->getTextInputNesting(), 1);
    viewMan->abortTextInput(1);
    EXPECT_EQ(field->flags, (std::vector<int32_t>{1}));
    EXPECT_EQ(viewMan->getTextInputNesting(), 0);
    EXPECT_STREQ(text, "old");
    // Without a window the question cannot be shown: nothing is saved.
    std::optional<int32_t> answered;
    viewMan->askOverwritePreset("Warm Echo", [&](int32_t answer) { answered = answer; });
    EXPECT_EQ(answered, 0);
}
