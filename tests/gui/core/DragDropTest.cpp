/*
 * Plays drags through the view manager's enter, over, drop and leave handlers and checks who
 * receives them. Archive drags go whole to a receiver that the drop services create, while preset
 * drags go to the control under the pointer. Receivers and controls write into one shared event
 * log, so a test can compare the exact order of calls, and a counter of living archive receivers
 * shows when the view manager lets them go. The last tests cover copying files to the clipboard,
 * the busy state of the preset database and the save dialog.
 */
#include "PresetListStandIn.h"

#include "engine/ZQ_ModuleInfo.h"
#include "formats/common/ZQ_Clipboard.h"
#include "gui/core/ZQ_DropServices.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

namespace
{
using Events = std::vector<std::string>;

// A soundset receiver that logs the drag's steps, joins its view manager's timer clients as the real
// one does, and whose job the test runs.
class ArchiveReceiverStandIn : public ZQ_IArchiveReceiver
{
  public:
    // The cast looks for the timer client list beside the view manager base and gives null when
    // the object has none. Without a list the receiver skips both joining and the check in its
    // destructor.
    ArchiveReceiverStandIn(ZQ_ViewMan& viewMan, Events& events, int32_t& alive)
        : timers(dynamic_cast<ZQ_TimerClientList*>(&viewMan)), events(events), alive(alive)
    {
        ++alive;
        if (timers) timers->addTimerClient(this);
    }
    ~ArchiveReceiverStandIn() override
    {
        --alive;
        // Does not take itself off the list, since that is left to the view manager. The list
        // holds raw pointers, so an entry that remained would dangle, and the logged event lets a
        // test notice it. The list must still exist at this point.
        if (timers && timers->hasTimerClient(this)) events.push_back("deleted while a timer client");
    }
    void dragEnter(ZQ_DragDrop::Session&) override { events.push_back("archive enter"); }
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session&) override
    {
        events.push_back("archive over");
        // The insert text tells the tests who answered: "soundset" here, the control's own name
        // for a receiving control.
        return {0, "Install %1", "soundset", ZQ_DragDrop::Copy};
    }
    void dragLeave(ZQ_DragDrop::Session&) override { events.push_back("archive leave"); }
    bool drop(ZQ_DragDrop::Session&) override
    {
        events.push_back("archive drop");
        return true;
    }
    bool timerCallback() override { return true; }
    bool isArchiveJobRunning() const override { return jobRunning; }
    bool checkArchives(const std::vector<std::filesystem::path>&) override { return true; }
    bool startInstall(const std::vector<std::filesystem::path>&) override { return true; }

    // Set by the tests to stand for an install in progress, which must keep the receiver alive
    // beyond its drag.
    bool jobRunning = false;

  private:
    ZQ_TimerClientList* timers;
    // Both references point into the drop services, which must therefore outlive the receivers
    // they create.
    Events& events;
    int32_t& alive;
};

// Files by their extension: ".qmp" plug-in presets, ".tun" tuning files, ".qvo-soundset" and folders
// ending ".pack" archives; everything else is no preset.
class DropServicesStandIn : public ZQ_DropServices
{
  public:
    // Installs itself as the instance for its own lifetime. The destructor sets null whatever is
    // installed then, so two of these must not overlap.
    DropServicesStandIn() { setInstance(this); }
    ~DropServicesStandIn() override { setInstance(nullptr); }
    FileType determineTypeFromFile(const std::filesystem::path& path, const char* product) override
    {
        // extension() returns the part from the last dot, with the dot, so "/in/Set.qvo-soundset"
        // gives ".qvo-soundset" and "/in/Plain" gives an empty string, which matches nothing
        // below.
        const std::string extension = path.extension().string();
        if (extension == ".qmp") return {ZQ_Clipboard::kTypePluginPreset, product, "main"};
        if (extension == ".tun") return {ZQ_Clipboard::kTypeTuningFile, product, "Tuning"};
        if (extension == ".qvo-soundset") return {ZQ_Clipboard::kTypeSoundSet, "", ""};
        return {};
    }
    bool archiveFileExists(const std::filesystem::path& path) override
    {
        // ".pack" is accepted here but has no type of its own above, because such folders arrive
        // already marked as folders.
        return path.extension() == ".qvo-soundset" || path.extension() == ".pack";
    }
    std::unique_ptr<ZQ_IArchiveReceiver> createArchiveReceiver(ZQ_ViewMan& viewMan) override
    {
        auto made = std::make_unique<ArchiveReceiverStandIn>(viewMan, events, alive);
        // Ownership passes to the caller, and this raw pointer is kept only for the tests to reach
        // the receiver. It is not reset when the receiver dies, so it may be used only while the
        // receiver is known to be alive.
        last = made.get();
        return made;
    }

    Events events;
    int32_t alive = 0;
    ArchiveReceiverStandIn* last = nullptr;
};

// A control that takes drags and logs their steps under its name.
class ReceivingControl : public TestControl, public ZQ_DragDrop::Receiver
{
  public:
    ReceivingControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* name, Events& events)
        : TestControl(viewMan, bounds), events(events)
    {
        setName(name);
    }
    void dragEnter(ZQ_DragDrop::Session&) override { log("enter"); }
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session&) override
    {
        log("over");
        return {0, "Load into %1", getName(), ZQ_DragDrop::Copy};
    }
    void dragLeave(ZQ_DragDrop::Session&) override { log("leave"); }
    bool drop(ZQ_DragDrop::Session&) override
    {
        log("drop");
        return true;
    }

  private:
    // Writes lines such as "left enter", so that two controls sharing one log can be told apart.
    void log(const char* step) { events.push_back(std::string(getName()) + " " + step); }
    Events& events;
};

// A view manager that keeps its timer clients in a list the test reads.
class TimerClientViewMan : public MessageViewMan
{
  public:
    using MessageViewMan::MessageViewMan;
    // As the editor's owner does, while the client list still exists.
    ~TimerClientViewMan() override { beforeDelete(); }
    bool hasTimerClient(const ZQ_TimerClient* client) const override
    {
        // Compares addresses only and never follows them, so asking about a client is harmless
        // even while it is being destroyed.
        return std::find(clients.begin(), clients.end(), client) != clients.end();
    }
    void addTimerClient(ZQ_TimerClient* client) override { clients.push_back(client); }
    // Removes every entry equal to the pointer and does nothing when there is none.
    void removeTimerClient(ZQ_TimerClient* client) override { std::erase(clients, client); }
    std::vector<ZQ_TimerClient*> clients;
};

class DragDropTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_ViewControl* editor = viewMan.addEditorPane();
        editor->setVisible(true, ZQ_ViewControl::allLayers, false);
        // The two controls touch: left covers x from 0 to 300 and right from 300 to 600. Hence x =
        // 10 hits the first, 310 the second and 700 neither.
        for (auto [name, x] : {std::pair{"left", 0.0f}, std::pair{"right", 300.0f}})
        {
            // The new control is handed to the pane and not deleted here.
            auto* control = new ReceivingControl(&viewMan, {x, 0, 300, 400}, name, services.events);
            editor->addChildControl(control);
            control->setVisible(true, ZQ_ViewControl::allLayers, false);
        }
    }
    ZQ_DragDrop::SessionCore& core() { return *session().getCore(); }
    ZQ_DragDrop::Session& session() { return viewMan.getDragSession(); }
    void enter(std::vector<ZQ_Clipboard::Item> items)
    {
        // Replaces the items of the previous drag completely, and must come before the handler,
        // which picks the receiver from them.
        core().clipboard.items = std::move(items);
        viewMan.handleDragEnter(session());
    }
    void over(float x, float y)
    {
        // The handler takes only the session, so the pointer position has to be stored in its core
        // first.
        core().x = x;
        core().y = y;
        viewMan.handleDragOver(session());
    }
    static ZQ_Clipboard::Item files(std::vector<std::filesystem::path> paths, int32_t type)
    {
        return ZQ_Clipboard::Item(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths(std::move(paths)), type);
    }

    // The order of these members matters. The view manager goes first at the end, and its
    // destructor releases archive receivers that still write to the log and the counter in
    // services. It also holds the address of bridge.
    DropServicesStandIn services;
    PresetListBridge bridge;
    TimerClientViewMan viewMan{&bridge};
};

TEST_F(DragDropTest, AnArchiveReceiverTakesEveryEventOfItsDrag)
{
    enter({files({"/in/Set.qvo-soundset"}, ZQ_Clipboard::kTypeSoundSet)});
    // The archive receiver is chosen on entering, before any pointer position is known.
    ASSERT_NE(viewMan.getDropReceiver(), nullptr);
    over(10, 10);
    // The two positions lie over the left and the right control, yet neither of them logs anything
    // while the archive receiver holds the drag.
    over(400, 10);
    EXPECT_EQ(core().feedback.insert, "soundset");
    EXPECT_TRUE(viewMan.handleDrop(session()));
    viewMan.handleDragLeave(session());
    EXPECT_EQ(services.events,
              (Events{"archive enter", "archive over", "archive over", "archive drop", "archive leave"}));
}

TEST_F(DragDropTest, APresetDragGoesToTheControlUnderThePointer)
{
    enter({files({"/in/Lead.qmp"}, ZQ_Clipboard::kTypePluginPreset)});
    // Entering finds no receiver for a preset file. The first move picks the control, which then
    // gets its enter and its over from that one call.
    EXPECT_EQ(viewMan.getDropReceiver(), nullptr);
    over(10, 10);
    EXPECT_EQ(core().feedback.insert, "left");
    EXPECT_EQ(core().feedback.operation, int32_t(ZQ_DragDrop::Copy));
    EXPECT_TRUE(viewMan.handleDrop(session()));
    EXPECT_EQ(services.events, (Events{"left enter", "left over", "left drop"}));
}

TEST_F(DragDropTest, MovingToAnotherReceiverLeavesTheFirstBeforeEnteringTheSecond)
{
    enter({files({"/in/Lead.qmp"}, ZQ_Clipboard::kTypePluginPreset)});
    over(10, 10);
    // Still inside the left control, so this adds another "left over" but no second enter.
    over(20, 10);
    over(310, 10);
    EXPECT_EQ(services.events,
              (Events{"left enter", "left over", "left over", "left leave", "right enter", "right over"}));
    over(700, 10); // outside every control
    EXPECT_EQ(services.events.back(), "right leave");
    EXPECT_EQ(core().feedback.message, "Not Allowed");
    // With no receiver under the pointer the drop is refused and the handler returns false.
    EXPECT_FALSE(viewMan.handleDrop(session()));
}

TEST_F(DragDropTest, FoldersGetTheArchiveReceiverOnlyWhenAllAreArchives)
{
    struct Case
    {
        std::vector<std::filesystem::path> folders;
        bool receiver;
    };
    for (const Case& dragged :
         {Case{{"/in/A.pack", "/in/B.pack"}, true}, Case{{"/in/A.pack", "/in/Plain"}, false}})
    {
        enter({files(dragged.folders, ZQ_Clipboard::kTypeFolder)});
        EXPECT_EQ(viewMan.getDropReceiver() != nullptr, dragged.receiver) << dragged.folders.back();
        viewMan.handleDragLeave(session());
    }
    EXPECT_EQ(services.alive, 0) << "the receiver of the first drag went with the second";
}

TEST_F(DragDropTest, AReceiverWhoseJobRunsOutlivesLaterDrags)
{
    enter({files({"/in/Set.qvo-soundset"}, ZQ_Clipboard::kTypeSoundSet)});
    // Kept aside because last will point to the next receiver. It stays valid for as long as the
    // job flag is set.
    ArchiveReceiverStandIn* installing = services.last;
    installing->jobRunning = true;
    viewMan.handleDragLeave(session());

    enter({files({"/in/Lead.qmp"}, ZQ_Clipboard::kTypePluginPreset)});
    EXPECT_EQ(viewMan.getDropReceiver(), nullptr) << "the preset drag still reaches the controls";
    // The running job keeps the first receiver alive although the drag has ended and a new one has
    // begun.
    EXPECT_EQ(services.alive, 1);
    EXPECT_TRUE(viewMan.isArchiveInstallBusy());
    enter({files({"/in/Other.qvo-soundset"}, ZQ_Clipboard::kTypeSoundSet)});
    // The busy receiver is not used again for a new archive drag. A second one is made beside it.
    EXPECT_EQ(services.alive, 2);
    EXPECT_NE(viewMan.getDropReceiver(), installing);

    installing->jobRunning = false;
    EXPECT_FALSE(viewMan.isArchiveInstallBusy());
    // The next drag clears up both: the first receiver because its job has ended, the second
    // because it never had one. From here on installing must not be used.
    enter({files({"/in/Lead.qmp"}, ZQ_Clipboard::kTypePluginPreset)});
    EXPECT_EQ(services.alive, 0) << "a finished job lets its receiver go";
    EXPECT_TRUE(viewMan.clients.empty());
    EXPECT_EQ(std::count(services.events.begin(), services.events.end(), "deleted while a timer client"), 0);
}

TEST_F(DragDropTest, ReceiversLeaveTheTimerClientsWhenTheEditorCloses)
{
    enter({files({"/in/Set.qvo-soundset"}, ZQ_Clipboard::kTypeSoundSet)});
    services.last->jobRunning = true;
    enter({files({"/in/Other.qvo-soundset"}, ZQ_Clipboard::kTypeSoundSet)});
    // The first receiver is held by its job and the second by the current drag, so both are listed
    // as timer clients.
    EXPECT_EQ(viewMan.clients.size(), 2u);
    // Releases even the receiver whose job still runs. The view manager's destructor calls this
    // again, so a second call has to find nothing left to release.
    viewMan.beforeDelete();
    EXPECT_EQ(services.alive, 0);
    EXPECT_TRUE(viewMan.clients.empty());
    EXPECT_EQ(std::count(services.events.begin(), services.events.end(), "deleted while a timer client"), 0);
}

TEST_F(DragDropTest, LeavingClearsTheFeedbackAndCountsTheFiles)
{
    // The cast gives the null pointer its type, which selects the constructor for promised files.
    ZQ_Clipboard::Item promised(ZQ_Clipboard::filesType, static_cast<ZQ_Clipboard::Promiser*>(nullptr), 3,
                                true);
    enter({files({"/in/a.qmp", "/in/b.qmp"}, ZQ_Clipboard::kTypePluginPreset), promised,
           ZQ_Clipboard::Item(0, std::string("text"))});
    over(10, 10);
    // Moving over the control has set the flag, so it is cleared by hand. Only the leave can then
    // be what sets it again.
    core().feedbackChanged = false;
    viewMan.handleDragLeave(session());
    EXPECT_EQ(core().feedback.message, "");
    EXPECT_EQ(core().feedback.insert, "");
    EXPECT_EQ(core().feedback.operation, 0);
    EXPECT_TRUE(core().feedbackChanged) << "it had a text";
    // The two paths and the promised item make three, and the text item is not a file.
    EXPECT_EQ(core().fileCount, 3);
    EXPECT_EQ(services.events.back(), "left leave");
}

TEST_F(DragDropTest, CopiedFilesMakeOneItemPerKindOfPreset)
{
    std::vector<ZQ_Clipboard::Item> items;
    // Items come in the order in which their kind first appears. a.qmp opens the first, equal.tun
    // the second, and b.qmp joins the first although it comes later. notes.txt has no preset type
    // and is left out.
    viewMan.copyFilesToClipboard({"/p/a.qmp", "/p/notes.txt", "/p/equal.tun", "/p/b.qmp"}, items);
    ASSERT_EQ(items.size(), 2u);
    const auto paths = [](const ZQ_Clipboard::Item& item)
    { return boost::get<ZQ_Clipboard::Paths>(item.payload); };
    EXPECT_EQ(paths(items[0]), (ZQ_Clipboard::Paths{"/p/a.qmp", "/p/b.qmp"}));
    EXPECT_EQ(items[0].fileType, ZQ_Clipboard::kTypePluginPreset);
    EXPECT_EQ(paths(items[1]), ZQ_Clipboard::Paths{"/p/equal.tun"});
    EXPECT_EQ(items[1].fileType, ZQ_Clipboard::kTypeTuningFile);
    for (const ZQ_Clipboard::Item& item : items)
    {
        EXPECT_EQ(item.type, ZQ_Clipboard::filesType);
        // any_cast throws unless the stored type matches exactly, so the user data must hold a
        // DropSource and real std::string objects. A char pointer in their place would fail the
        // test.
        EXPECT_EQ(boost::any_cast<ZQ_Clipboard::DropSource>(item.getUserData("DropSource")), 0);
        EXPECT_EQ(boost::any_cast<std::string>(item.getUserData("Product")),
                  viewMan.getProcessDescription().productName);
    }
    // This text is the third field of the file type that the drop services returned for ".tun".
    EXPECT_EQ(boost::any_cast<std::string>(items[1].getUserData("ShortModuleType")), "Tuning");
}

TEST_F(DragDropTest, ThePresetDatabaseIsBusyUntilItsScanIsReady)
{
    PresetListStandIn& presets = bridge.presets;
    // States 0 to 5 all count as busy, and only 6 is ready.
    for (int32_t state = 0; state < 6; ++state)
    {
        presets.scanState = state;
        EXPECT_TRUE(viewMan.isPresetDatabaseBusy()) << state;
    }
    presets.scanState = 6;
    EXPECT_FALSE(viewMan.isPresetDatabaseBusy());
    EXPECT_EQ(viewMan.getPresetsBrowserData(), &presets.browserData);
    // The scan state is still 6 here, so the missing database alone makes the answer busy and the
    // browser data null.
    presets.database = false;
    EXPECT_TRUE(viewMan.isPresetDatabaseBusy()) << "a list without a database";
    EXPECT_EQ(viewMan.getPresetsBrowserData(), nullptr);

    InterComBridge withoutLists;
    MessageViewMan other{&withoutLists};
    EXPECT_TRUE(other.isPresetDatabaseBusy());
}
TEST_F(DragDropTest, TheSavePresetDialogKeepsItsModuleAndMode)
{
    const ZQ_ModuleInfo* module = bridge.getModuleInfo(1);
    ASSERT_NE(module, nullptr);
    // The module is given by its display name, and the bridge's selection must end up at that
    // module's ID. A null name selects none, which reads back as -1.
    viewMan.showSavePresetDialog(module->displayName, 4);
    EXPECT_EQ(viewMan.getTextInputMode(), 4);
    EXPECT_EQ(bridge.getSelectedModuleIndex(), module->moduleID);
    viewMan.showSavePresetDialog(nullptr, 0);
    EXPECT_EQ(viewMan.getTextInputMode(), 0);
    EXPECT_EQ(bridge.getSelectedModuleIndex(), -1);
}
} // namespace
