// Drag and drop and the clipboard between the editor and other X clients: a peer of ours (a second
// connection with a window of its own) plays source or target, xclip plays another application.
#include "formats/common/DragTestViewMan.h"

#include "formats/common/ZQ_DropTarget.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_Timer.h"
#include "platform/ZQ_X11Windows.h"
#include "platform/ZQ_XcbReply.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

extern char** environ;

namespace
{
// The editor's host window at 0, 0; the peer's window at 300, 0.
constexpr int32_t editorWidth = 200, editorHeight = 150, peerX = 300;

intptr_t peerProcedure(ZQ_NativeWindow*, const ZQ_WindowEvent&)
{
    return 0;
}

// The peer's drop target: answers `answer` and notes what arrived.
struct RecordingTarget final : ZQ_NativeDropTarget
{
    uint32_t answer = ZQ_DropMove;
    int32_t enters = 0;
    int32_t drops = 0;
    int32_t leaves = 0;
    std::optional<std::string> uriList;
    bool filesExisted = false;
    uint32_t dragEnter(const std::optional<std::string>& list, uint32_t, uint32_t, int32_t, int32_t) override
    {
        ++enters;
        uriList = list;
        filesExisted = list.has_value();
        for (const auto& path : list ? ZQ_DragDrop::pathsFromUriList(*list) : ZQ_Clipboard::Paths{})
            filesExisted = filesExisted && std::filesystem::exists(path);
        return answer;
    }
    uint32_t dragOver(uint32_t, int32_t, int32_t) override { return answer; }
    void dragLeave() override { ++leaves; }
    uint32_t drop(uint32_t, int32_t, int32_t) override
    {
        ++drops;
        return answer;
    }
};

class X11DragDropTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        editorSide = std::make_unique<ZQ_X11Windows>();
        peer = std::make_unique<ZQ_X11Windows>();
        ZQ_WindowBackend::setCurrent(editorSide.get());
        host = editorSide->createTopLevel(editorWidth, editorHeight);
        ASSERT_TRUE(peer->registerClass("peer", &peerProcedure));
        peerTop = peer->createTopLevel(100, 100, peerX, 0);
        peerWindow = peer->createWindow("peer", peerTop, 100, 100);
        ASSERT_NE(peerWindow, nullptr);
        window =
            std::make_unique<ZQ_WindowsWindow>(editorWidth, editorHeight, host, &viewMan, editorSide.get());
        ASSERT_NE(window->getHandle(), 0u);
        editorSide->sync();
        peer->sync();
    }
    void TearDown() override
    {
        window.reset();
        peerWindow.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
        if (peer)
        {
            peer->destroyWindow(peerTop);
            peer->unregisterClass("peer");
        }
        if (editorSide) editorSide->destroyWindow(host);
    }
    // Runs both clients' loops until the condition holds; false after three seconds.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            editorSide->dispatchEvents();
            peer->dispatchEvents();
            if (done()) return true;
            pollfd fds[2] = {{editorSide->getFd(), POLLIN, 0}, {peer->getFd(), POLLIN, 0}};
            ::poll(fds, 2, 5);
        }
        return false;
    }
    // Every message sent so far has reached both.
    void settle()
    {
        editorSide->sync();
        peer->sync();
        editorSide->sync();
    }
    ZQ_DragDrop::SessionCore& core() { return *viewMan.getDragSession().getCore(); }
    // A view's drag of the initiator's files, out of the editor to x, y of the screen.
    void dragOutTo(int32_t x, int32_t y)
    {
        initiator.items = {{ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{"/presets/a.qmp"}}};
        core().state = ZQ_DragDrop::SessionCore::Armed;
        core().clipboard.initiator = &initiator;
        editorSide->sendMotion(window->getHandle(), x, y, XCB_BUTTON_MASK_1);
        ASSERT_TRUE(pumpUntil([&] { return editorSide->isDragging(); }));
        editorSide->sendMotion(window->getHandle(), x, y, XCB_BUTTON_MASK_1);
    }
    // Where a top-level window of any client is on the screen; none once it is gone.
    std::optional<std::pair<int32_t, int32_t>> screenPosition(uintptr_t window)
    {
        xcb_connection_t* reader = xcb_connect(nullptr, nullptr);
        ZQ_XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(reader, xcb_get_geometry(reader, uint32_t(window)), nullptr));
        xcb_disconnect(reader);
        if (!geometry) return std::nullopt;
        return std::make_pair(int32_t(geometry->x), int32_t(geometry->y));
    }
    // A peer window's property, as another client reads it.
    uint32_t windowProperty(uintptr_t window, const char* name)
    {
        xcb_connection_t* reader = xcb_connect(nullptr, nullptr);
        ZQ_XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            reader, xcb_intern_atom(reader, 1, uint16_t(std::strlen(name)), name), nullptr));
        uint32_t value = 0;
        if (atom && atom->atom != XCB_ATOM_NONE)
        {
            ZQ_XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
                reader, xcb_get_property(reader, 0, uint32_t(window), atom->atom, XCB_ATOM_WINDOW, 0, 1),
                nullptr));
            if (property && xcb_get_property_value_length(property.get()) == 4)
                std::memcpy(&value, xcb_get_property_value(property.get()), 4);
        }
        xcb_disconnect(reader);
        return value;
    }

    std::unique_ptr<ZQ_X11Windows> editorSide;
    std::unique_ptr<ZQ_X11Windows> peer;
    uintptr_t host = 0;
    uintptr_t peerTop = 0;
    std::unique_ptr<ZQ_NativeWindow> peerWindow;
    DetachedBridge bridge;
    DragTestViewMan viewMan{&bridge};
    TestInitiator initiator;
    std::unique_ptr<ZQ_WindowsWindow> window;
};

// xclip's run: its exit status and what it printed, while both loops keep answering.
struct Program
{
    pid_t pid = -1;
    int output = -1;
};

Program startXclip(const std::vector<std::string>& arguments, const std::string& input = {})
{
    Program program;
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return program;
    std::vector<std::string> words{"xclip"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawnp(&program.pid, "xclip", &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (!input.empty() && ::write(in[1], input.data(), input.size()) != ssize_t(input.size()))
        program.pid = -1;
    ::close(in[1]);
    program.output = out[0];
    ::fcntl(program.output, F_SETFL, O_NONBLOCK);
    return program;
}

bool xclipAvailable()
{
    Program probe = startXclip({"-version"});
    if (probe.pid < 0) return false;
    int status = 0;
    ::waitpid(probe.pid, &status, 0);
    ::close(probe.output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST_F(X11DragDropTest, FilesDraggedInFromAnotherClientReachTheReceiverWithTheSourcesActions)
{
    const std::string uriList = "file:///presets/Warm%20Echo.qmp\r\nfile:///presets/b.qmp\r\n";
    struct Case
    {
        uint32_t accepted;
        uint32_t performed;
    };
    for (const Case& c : {Case{4, ZQ_DropCopy}, Case{16, ZQ_DropNone}})
    {
        viewMan.accepted = c.accepted;
        viewMan.enters = viewMan.drops = viewMan.leaves = 0;
        std::optional<uint32_t> performed;
        ASSERT_TRUE(
            peerWindow->startDrag(uriList, ZQ_DropCopy, [&](uint32_t effect) { performed = effect; }, {}));
        // Over the editor: the peer's window is at 300, 0.
        peer->sendMotion(peerWindow->getHandle(), 100 - peerX, 50, XCB_BUTTON_MASK_1);
        ASSERT_TRUE(pumpUntil([&] { return viewMan.enters == 1; })) << "accepted " << c.accepted;
        settle();
        pumpUntil([] { return true; });
        EXPECT_EQ(viewMan.enteredFiles, (ZQ_Clipboard::Paths{"/presets/Warm Echo.qmp", "/presets/b.qmp"}));
        EXPECT_EQ(viewMan.offered, 1u | 4u) << "a source allowing copy only";
        EXPECT_EQ(core().x, 100.0f);
        EXPECT_EQ(core().y, 50.0f);

        peer->sendButton(peerWindow->getHandle(), 1, 0, 0, false);
        // A refused drag ends at the source at once; the editor hears the leave after.
        ASSERT_TRUE(pumpUntil([&] { return performed.has_value() && viewMan.leaves == 1; }));
        EXPECT_EQ(*performed, c.performed);
        EXPECT_EQ(viewMan.drops, c.performed ? 1 : 0) << "a refused drag is left, not dropped";
        EXPECT_EQ(viewMan.leaves, 1);
        EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
        EXPECT_FALSE(peer->isDragging());
    }
}

TEST_F(X11DragDropTest, AViewsDragLeavingTheEditorReachesTheOtherClient)
{
    RecordingTarget target;
    peerWindow->setDropTarget(&target);
    const std::filesystem::path promises =
        std::filesystem::temp_directory_path() / "com.q-vo.clipboard-promises";
    const ZQ_Clipboard::Paths files{"/presets/a.qmp"};
    struct Case
    {
        const char* name;
        ZQ_Clipboard::Item item;
        bool moved;
    };
    for (const Case& c : {Case{"promised presets", {ZQ_Clipboard::filesType, &initiator, 0, true}, false},
                          Case{"files", {ZQ_Clipboard::filesType, files}, true},
                          Case{"no files", {3, ZQ_Clipboard::Bytes{1}}, false}})
    {
        initiator.items = {c.item};
        initiator.moved.clear();
        target.enters = target.drops = 0;
        core().state = ZQ_DragDrop::SessionCore::Armed;
        core().clipboard.initiator = &initiator;
        // The button is held: the first move out of the window starts the drag, the next finds the peer.
        editorSide->sendMotion(window->getHandle(), peerX + 50, 50, XCB_BUTTON_MASK_1);
        ASSERT_TRUE(pumpUntil([&] { return editorSide->isDragging(); })) << c.name;
        editorSide->sendMotion(window->getHandle(), peerX + 50, 50, XCB_BUTTON_MASK_1);
        ASSERT_TRUE(pumpUntil([&] { return target.enters == 1; })) << c.name;
        settle();
        pumpUntil([] { return true; });

        ZQ_Clipboard::Paths dragged =
            target.uriList ? ZQ_DragDrop::pathsFromUriList(*target.uriList) : ZQ_Clipboard::Paths{};
        if (c.item.promised)
        {
            ASSERT_EQ(dragged.size(), 1u);
            EXPECT_EQ(dragged[0].filename(), "Warm Echo.qmp");
            EXPECT_EQ(dragged[0].parent_path().parent_path(), promises) << "a private folder of this drag";
            EXPECT_TRUE(target.filesExisted);
        }
        else if (c.item.type == ZQ_Clipboard::filesType)
            EXPECT_EQ(dragged, files);
        else
            EXPECT_FALSE(target.uriList) << "items without files drag with no uri-list";

        editorSide->sendButton(window->getHandle(), 1, peerX + 50, 50, false);
        ASSERT_TRUE(pumpUntil([&] { return !editorSide->isDragging(); })) << c.name;
        EXPECT_EQ(target.drops, 1);
        EXPECT_EQ(initiator.moved.size(), c.moved ? 1u : 0u) << c.name << ": the target moved them";
        if (c.item.promised)
        {
            EXPECT_FALSE(std::filesystem::exists(dragged[0].parent_path())) << "removed after the finish";
        }
        EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
    }
    peerWindow->setDropTarget(nullptr);
}

TEST_F(X11DragDropTest, TextCopiedInTheEditorPastesInAnotherClientAndBack)
{
    if (!xclipAvailable()) GTEST_SKIP() << "xclip is not installed";
    ZQ_NativeWindow& native = *window->getNativeWindow();
    // Runs xclip to its end while the editor answers; its output.
    auto run = [&](const std::vector<std::string>& arguments)
    {
        Program program = startXclip(arguments);
        std::string output;
        int status = -1;
        pumpUntil(
            [&]
            {
                char buffer[4096];
                ssize_t got;
                while ((got = ::read(program.output, buffer, sizeof buffer)) > 0)
                    output.append(buffer, size_t(got));
                return ::waitpid(program.pid, &status, WNOHANG) == program.pid;
            });
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(program.output, buffer, sizeof buffer)) > 0)
            output.append(buffer, size_t(got));
        ::close(program.output);
        return output;
    };
    ZQ_Clipboard::copyToSystem(native, {{0, std::string("Grüße")}}, false);
    ZQ_Clipboard::copyToSystem(native, {{0, std::string("selected")}}, true);
    EXPECT_EQ(run({"-selection", "clipboard", "-o"}), "Grüße");
    EXPECT_EQ(run({"-selection", "primary", "-o"}), "selected");
    EXPECT_EQ(run({"-selection", "clipboard", "-o", "-t", "TARGETS"}), "TARGETS\nUTF8_STRING\n");
    ZQ_Clipboard::copyToSystem(native, {{ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{"/a b.qmp"}}}, false);
    EXPECT_EQ(run({"-selection", "clipboard", "-o", "-t", "text/uri-list"}), "file:///a%20b.qmp\r\n");

    // Back: xclip owns the clipboard until it is taken from it. Two megabytes come in pieces (INCR).
    struct Case
    {
        std::string text;
        std::string target;
    };
    for (const Case& c :
         {Case{"Grüße zurück", "UTF8_STRING"}, Case{std::string(2 << 20, 'x') + "ü", "UTF8_STRING"},
          Case{"file:///c%20d.qmp\r\n", "text/uri-list"}})
    {
        Program owner = startXclip({"-selection", "clipboard", "-i", "-quiet", "-t", c.target}, c.text);
        ASSERT_GT(owner.pid, 0);
        std::vector<ZQ_Clipboard::Item> pasted;
        // Until xclip has taken the clipboard over, the paste finds ours or nothing.
        const bool files = c.target == "text/uri-list";
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                pasted = ZQ_Clipboard::pasteFromSystem(native, false);
                return pasted.size() == 1 &&
                       (files ? pasted[0].payload.which() == 0 : pasted[0].payload.which() == 2);
            }))
            << c.target;
        if (files)
            EXPECT_EQ(boost::get<ZQ_Clipboard::Paths>(pasted[0].payload), ZQ_Clipboard::Paths{"/c d.qmp"});
        else
            EXPECT_EQ(boost::get<std::string>(pasted[0].payload), c.text) << c.text.size() << " bytes";
        ::kill(owner.pid, SIGTERM);
        ::waitpid(owner.pid, nullptr, 0);
        ::close(owner.output);
    }
}

TEST_F(X11DragDropTest, TheEditorIsTheDropProxyOfItsHostsWindowAndTakesDragsAddressedToIt)
{
    const uintptr_t editor = window->getHandle();
    EXPECT_EQ(windowProperty(host, "XdndProxy"), editor) << "many sources look no deeper than the top-level";
    EXPECT_EQ(windowProperty(editor, "XdndProxy"), editor);

    // A peer's top-level whose target is a child covering its left half: over the right half, a drag
    // of ours finds the top-level alone and reaches the child through the proxy.
    const uintptr_t proxiedTop = peer->createTopLevel(200, 100, peerX, 200);
    std::unique_ptr<ZQ_NativeWindow> child = peer->createWindow("peer", proxiedTop, 100, 100);
    RecordingTarget target;
    child->setDropTarget(&target);
    peer->sync();
    ASSERT_EQ(windowProperty(proxiedTop, "XdndProxy"), child->getHandle());
    std::optional<uint32_t> performed;
    dragOutTo(peerX + 150, 250);
    ASSERT_TRUE(pumpUntil([&] { return target.enters == 1; }));
    settle();
    pumpUntil([] { return true; });
    editorSide->sendButton(editor, 1, peerX + 150, 250, false);
    ASSERT_TRUE(pumpUntil([&] { return !editorSide->isDragging(); }));
    EXPECT_EQ(target.drops, 1);
    EXPECT_EQ(initiator.moved.size(), 1u) << "the proxied target's move is the drag's end";

    child->setDropTarget(nullptr);
    peer->sync();
    EXPECT_EQ(windowProperty(proxiedTop, "XdndProxy"), 0u) << "withdrawn with the target";
    child.reset();
    peer->destroyWindow(proxiedTop);
    window.reset();
    editorSide->sync();
    EXPECT_EQ(windowProperty(host, "XdndProxy"), 0u);
}

TEST_F(X11DragDropTest, EscapeCancelsADragOfOursAndTheTargetHearsTheLeave)
{
    RecordingTarget target;
    peerWindow->setDropTarget(&target);
    dragOutTo(peerX + 50, 50);
    ASSERT_TRUE(pumpUntil([&] { return target.enters == 1; }));
    editorSide->sendKeyPress(window->getHandle(), XKB_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !editorSide->isDragging() && target.leaves == 1; }));
    EXPECT_EQ(target.drops, 0);
    EXPECT_TRUE(initiator.moved.empty());
    EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
    peerWindow->setDropTarget(nullptr);
}

TEST_F(X11DragDropTest, ATargetThatNeverFinishesTheDropEndsTheDragAfterFiveSeconds)
{
    RecordingTarget target;
    peerWindow->setDropTarget(&target);
    dragOutTo(peerX + 50, 50);
    ASSERT_TRUE(pumpUntil([&] { return target.enters == 1; }));
    settle();
    pumpUntil([] { return true; });
    // The peer hangs from here on: the drop reaches it unread.
    editorSide->sendButton(window->getHandle(), 1, peerX + 50, 50, false);
    editorSide->sync();
    ASSERT_TRUE(editorSide->isDragging()) << "waiting for the target's finish";
    ZQ_Timer::advance(4900);
    EXPECT_TRUE(editorSide->isDragging());
    ZQ_Timer::advance(100);
    EXPECT_FALSE(editorSide->isDragging());
    EXPECT_TRUE(initiator.moved.empty()) << "nothing is known to have moved";
    EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);
    // The late finish changes nothing.
    pumpUntil([&] { return target.drops == 1; });
    settle();
    pumpUntil([] { return true; });
    EXPECT_TRUE(initiator.moved.empty());
    peerWindow->setDropTarget(nullptr);
}

TEST_F(X11DragDropTest, ADragFromASourceThatStopsAnsweringEndsOverTheEditor)
{
    const std::string uriList = "file:///presets/a.qmp\r\n";
    viewMan.accepted = 4;
    auto enterFromPeer = [&](ZQ_NativeWindow& from)
    {
        ASSERT_TRUE(from.startDrag(uriList, ZQ_DropCopy, [](uint32_t) {}, {}));
        peer->sendMotion(from.getHandle(), 100 - peerX, 50, XCB_BUTTON_MASK_1);
    };

    // The source's files never come: after five seconds the drag goes on without them.
    enterFromPeer(*peerWindow);
    peer->sync();
    editorSide->sync();
    ZQ_Timer::advance(5000);
    ASSERT_EQ(viewMan.enters, 1);
    EXPECT_TRUE(viewMan.enteredFiles.empty());

    // The source goes without a leave: its drag ends when the watch finds it gone.
    peerWindow.reset();
    peer->sync();
    ZQ_Timer::advance(4900);
    EXPECT_EQ(viewMan.leaves, 0) << "a drag held still is not ended";
    ZQ_Timer::advance(100);
    EXPECT_EQ(viewMan.leaves, 1);
    EXPECT_EQ(core().state, ZQ_DragDrop::SessionCore::Idle);

    // Another source that went: the next drag's enter ends its drag first, and brings its own files.
    std::unique_ptr<ZQ_NativeWindow> first = peer->createWindow("peer", peerTop, 100, 100);
    enterFromPeer(*first);
    ASSERT_TRUE(pumpUntil([&] { return viewMan.enters == 2; }));
    first.reset();
    std::unique_ptr<ZQ_NativeWindow> second = peer->createWindow("peer", peerTop, 100, 100);
    enterFromPeer(*second);
    ASSERT_TRUE(pumpUntil([&] { return viewMan.enters == 3; }));
    EXPECT_EQ(viewMan.leaves, 2);
    EXPECT_EQ(viewMan.enteredFiles, ZQ_Clipboard::Paths{"/presets/a.qmp"});
    peer->sendButton(second->getHandle(), 1, 0, 0, false);
    ASSERT_TRUE(pumpUntil([&] { return !peer->isDragging() && viewMan.leaves == 3; }));
}

TEST_F(X11DragDropTest, ADragOfOursShowsThePictureOfItsItemBesideThePointerUntilItEnds)
{
    RecordingTarget target;
    peerWindow->setDropTarget(&target);
    dragOutTo(peerX + 50, 50);
    ASSERT_TRUE(pumpUntil([&] { return target.enters == 1; }));
    // The initiator pictures "a.qmp": five columns of four pixels.
    const uintptr_t picture = editorSide->getDragImageWindow();
    ASSERT_NE(picture, 0u);
    EXPECT_TRUE(editorSide->isOverrideRedirect(picture));
    EXPECT_EQ(editorSide->getImage(picture, 5, 4), std::vector<uint32_t>(20, DragTestViewMan::imageColour));
    EXPECT_EQ(screenPosition(picture), std::make_pair(peerX + 50 + 16, 50 + 16)) << "beside the pointer";
    editorSide->sendMotion(window->getHandle(), peerX + 60, 70, XCB_BUTTON_MASK_1);
    ASSERT_TRUE(
        pumpUntil([&] { return screenPosition(picture) == std::make_pair(peerX + 60 + 16, 70 + 16); }));

    editorSide->sendButton(window->getHandle(), 1, peerX + 60, 70, false);
    ASSERT_TRUE(pumpUntil([&] { return !editorSide->isDragging(); }));
    EXPECT_EQ(editorSide->getDragImageWindow(), 0u);
    editorSide->sync();
    EXPECT_EQ(screenPosition(picture), std::nullopt) << "the picture goes with the drag";
    peerWindow->setDropTarget(nullptr);
}
