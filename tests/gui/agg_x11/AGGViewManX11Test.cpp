// The platform view manager over a child editor in an X server: the clipboard with another client, the
// settings manager's double-click time, the desktop's work area and keys typed into a text field.
#include "X11EditorTest.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
intptr_t peerProcedure(ZQ_NativeWindow*, const ZQ_WindowEvent&)
{
    return 0;
}

// Another client of the same server, speaking X directly: a settings manager or a window manager.
class Desktop
{
  public:
    Desktop() : connection(xcb_connect(nullptr, nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~Desktop()
    {
        for (const SpareKey& key : spareKeys)
        {
            const std::vector<xcb_keysym_t> none(key.perCode, 0);
            xcb_change_keyboard_mapping(connection, 1, key.code, key.perCode, none.data());
        }
        xcb_delete_property(connection, root, atom("_NET_WORKAREA"));
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
        xcb_disconnect(connection);
    }
    // Owns the screen's settings selection with one integer setting, byte order LSB first.
    void runSettingsManager(const std::string& name, int32_t value)
    {
        std::string bytes(4, '\0');
        auto card32 = [&bytes](uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bytes += char(v >> (8 * i));
        };
        card32(1); // serial
        card32(1); // one setting
        bytes += '\0';
        bytes += '\0';
        bytes += char(name.size() & 0xff);
        bytes += char(name.size() >> 8);
        bytes += name + std::string((4 - name.size() % 4) % 4, '\0');
        card32(0); // last change
        card32(uint32_t(value));
        const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, settings, settings, 8,
                            uint32_t(bytes.size()), bytes.data());
        xcb_set_selection_owner(connection, window, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        sync();
    }
    void setWorkArea(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        const uint32_t area[4] = {x, y, width, height};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32,
                            4, area);
        sync();
    }

    // Spare key codes (no symbols yet) get these keysyms, one each; they go again with the desktop.
    void mapSpareKeys(const std::vector<xcb_keysym_t>& keysyms)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const uint8_t first = setup->min_keycode, count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
        if (!reply) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const uint8_t perCode = reply->keysyms_per_keycode;
        size_t next = 0;
        for (uint16_t code = first + count - 1u; code >= first && next < keysyms.size(); --code)
        {
            const xcb_keysym_t* row = syms + size_t(code - first) * perCode;
            if (std::any_of(row, row + perCode, [](xcb_keysym_t k) { return k != 0; })) continue;
            std::vector<xcb_keysym_t> mapped(perCode, keysyms[next++]);
            xcb_change_keyboard_mapping(connection, 1, xcb_keycode_t(code), perCode, mapped.data());
            spareKeys.push_back({xcb_keycode_t(code), perCode});
        }
        std::free(reply);
        sync();
    }

    // One spare key code gets the row of keysyms (group 1 levels 1 and 2, then group 2's); its code.
    xcb_keycode_t mapSpareKey(const std::vector<xcb_keysym_t>& row)
    {
        const std::vector<xcb_keycode_t> before = spareCodes();
        mapSpareKeys({row[0]});
        const std::vector<xcb_keycode_t> after = spareCodes();
        if (after.size() == before.size()) return 0;
        const SpareKey key = spareKeys.back();
        std::vector<xcb_keysym_t> mapped(row);
        mapped.resize(key.perCode, 0);
        xcb_change_keyboard_mapping(connection, 1, key.code, key.perCode, mapped.data());
        sync();
        return key.code;
    }
    // A key press as the server would send it, the layout group in bits 13 and 14 of the state.
    void sendKey(uint32_t window, xcb_keycode_t code, uint16_t state)
    {
        xcb_key_press_event_t key{};
        key.response_type = XCB_KEY_PRESS;
        key.detail = code;
        key.root = root;
        key.event = window;
        key.state = state;
        key.same_screen = 1;
        char event[32] = {};
        std::memcpy(event, &key, sizeof key);
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_KEY_PRESS, event);
        sync();
    }

  private:
    std::vector<xcb_keycode_t> spareCodes() const
    {
        std::vector<xcb_keycode_t> codes;
        for (const SpareKey& key : spareKeys) codes.push_back(key.code);
        return codes;
    }
    struct SpareKey
    {
        xcb_keycode_t code;
        uint8_t perCode;
    };
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t* connection;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    std::vector<SpareKey> spareKeys;
};

using AGGViewManX11Test = X11EditorTest;
} // namespace

TEST_F(AGGViewManX11Test, AnEmptyClipboardPastesNothingAndCopiedTextPastesBack)
{
    EXPECT_EQ(viewMan->getClipboardText(), "");
    EXPECT_EQ(viewMan->copyTextToClipboard("Grüße"), 1);
    EXPECT_EQ(viewMan->getClipboardText(), "Grüße");

    // Another client sees the same text.
    ZQ_X11Windows other;
    ASSERT_TRUE(other.registerClass("peer", &peerProcedure));
    const uintptr_t otherTop = other.createTopLevel(10, 10, 300, 0);
    {
        std::unique_ptr<ZQ_NativeWindow> peer = other.createWindow("peer", otherTop, 10, 10);
        ASSERT_NE(peer, nullptr);
        // The editor answers the request on its own loop, as a host's run loop would run it beside the
        // other client: its connection is served on a thread of its own while the peer waits.
        std::atomic<bool> serving = true;
        std::thread editorLoop(
            [&]
            {
                while (serving)
                {
                    backend->dispatchEvents();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        const std::optional<ZQ_ClipboardData> pasted = peer->getClipboard(false, 5000);
        serving = false;
        editorLoop.join();
        ASSERT_TRUE(pasted && pasted->text);
        EXPECT_EQ(*pasted->text, "Grüße");
    }
    other.destroyWindow(otherTop);
    other.unregisterClass("peer");
}

TEST_F(AGGViewManX11Test, TheDoubleClickTimeComesFromTheSettingsManager)
{
    EXPECT_EQ(backend->getDoubleClickTime(), 400u) << "no settings manager runs";
    Desktop desktop;
    desktop.runSettingsManager("Net/DoubleClickTime", 250);
    EXPECT_EQ(backend->getDoubleClickTime(), 250u);
}

TEST_F(AGGViewManX11Test, TheScreenRectangleIsTheWorkAreaWithinTheParentsMonitor)
{
    // Xvfb's one monitor is the 640 x 480 screen; without a window manager there is no work area.
    ZQ_Rect screen = viewMan->getScreenRect();
    EXPECT_EQ(std::make_pair(screen.w, screen.h), std::make_pair(640.0f, 480.0f));
    Desktop desktop;
    desktop.setWorkArea(0, 32, 640, 448);
    screen = viewMan->getScreenRect();
    EXPECT_EQ(std::make_pair(screen.x, screen.y), std::make_pair(0.0f, 32.0f));
    EXPECT_EQ(std::make_pair(screen.w, screen.h), std::make_pair(640.0f, 448.0f));
    // A window off every monitor has no screen rectangle.
    const uintptr_t away = backend->createTopLevel(20, 20, 2000, 2000);
    InputBridge otherBridge;
    ZQ_AGG_ViewMan offScreen(&otherBridge, 0, nullptr, away);
    EXPECT_EQ(offScreen.getScreenRect().w, 0.0f);
    backend->destroyWindow(away);
}

TEST_F(AGGViewManX11Test, AnEditorWhoseParentTheHostDestroyedStopsPresentingAndSaysNothing)
{
    backend->sync();
    testing::internal::CaptureStderr();
    backend->destroyWindow(host);
    host = 0;
    backend->sync(); // the destruction notice
    for (int32_t step = 0; step < 8; ++step)
    {
        viewMan->repaintAll();
        window->runTimerStep();
        backend->sync();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("X error"), std::string::npos) << said;
}

// Keys of letters the server's keyboard has none for (a capital without Shift among them): the desktop
// maps them before the editor reads the keyboard.
class AGGViewManX11TypingTest : public AGGViewManX11Test
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        desktop = std::make_unique<Desktop>();
        desktop->mapSpareKeys({XKB_KEY_G, XKB_KEY_udiaeresis, XKB_KEY_ssharp});
        AGGViewManX11Test::SetUp();
    }
    void TearDown() override
    {
        AGGViewManX11Test::TearDown();
        desktop.reset();
    }
    std::unique_ptr<Desktop> desktop;
};

TEST_F(AGGViewManX11TypingTest, KeysTypedIntoTheInlineFieldArriveAsUtf8)
{
    auto* target = new TestControl(viewMan.get(), {10, 10, 120, 20});
    viewMan->getRootControl()->addChildControl(target);
    char buffer[32] = "old";
    viewMan->requestTextInput(target, int32_t(sizeof buffer), buffer, nullptr);
    for (xcb_keysym_t key : {XKB_KEY_G, XKB_KEY_r, XKB_KEY_udiaeresis, XKB_KEY_ssharp, XKB_KEY_e, XKB_KEY_Return})
        backend->sendKeyPress(window->getHandle(), key);
    for (int32_t attempt = 0; attempt < 50 && viewMan->getInlineEdit(); ++attempt)
    {
        backend->sync();
        backend->dispatchEvents();
    }
    EXPECT_EQ(viewMan->getInlineEdit(), nullptr);
    EXPECT_STREQ(buffer, "Grüße");
}

// The desktop changes the keyboard while the editor is open: keys follow the new map and its second
// layout group.
class AGGViewManX11LayoutTest : public AGGViewManX11Test
{
  protected:
    void SetUp() override
    {
        AGGViewManX11Test::SetUp();
        if (IsSkipped()) return;
        desktop = std::make_unique<Desktop>();
        target = new TestControl(viewMan.get(), {10, 10, 120, 20});
        viewMan->getRootControl()->addChildControl(target);
    }
    void TearDown() override
    {
        desktop.reset();
        AGGViewManX11Test::TearDown();
    }
    // Events until the inline field has closed.
    void waitForTheField()
    {
        for (int32_t attempt = 0; attempt < 50 && viewMan->getInlineEdit(); ++attempt)
        {
            backend->sync();
            backend->dispatchEvents();
        }
    }
    std::unique_ptr<Desktop> desktop;
    TestControl* target = nullptr;
};

TEST_F(AGGViewManX11LayoutTest, KeysMappedAfterTheEditorOpenedTypeTheirNewLetters)
{
    desktop->mapSpareKeys({XKB_KEY_G, XKB_KEY_udiaeresis, XKB_KEY_ssharp});
    backend->sync(); // the mapping notice
    char buffer[32] = "old";
    viewMan->requestTextInput(target, int32_t(sizeof buffer), buffer, nullptr);
    for (xcb_keysym_t key : {XKB_KEY_G, XKB_KEY_r, XKB_KEY_udiaeresis, XKB_KEY_ssharp, XKB_KEY_e, XKB_KEY_Return})
        backend->sendKeyPress(window->getHandle(), key);
    waitForTheField();
    EXPECT_STREQ(buffer, "Grüße");
}

TEST_F(AGGViewManX11LayoutTest, TheSecondLayoutGroupTypesItsOwnLetters)
{
    const xcb_keycode_t code =
        desktop->mapSpareKey({XKB_KEY_q, XKB_KEY_Q, XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF});
    ASSERT_NE(code, 0) << "no spare key code";
    backend->sync();
    char buffer[32] = "old";
    viewMan->requestTextInput(target, int32_t(sizeof buffer), buffer, nullptr);
    const uint16_t secondGroup = 1u << 13;
    desktop->sendKey(uint32_t(window->getHandle()), code, secondGroup);
    desktop->sendKey(uint32_t(window->getHandle()), code, 0);
    desktop->sendKey(uint32_t(window->getHandle()), code, secondGroup | XCB_KEY_BUT_MASK_SHIFT);
    backend->sendKeyPress(window->getHandle(), XKB_KEY_Return);
    waitForTheField();
    EXPECT_STREQ(buffer, "фqФ");
}
