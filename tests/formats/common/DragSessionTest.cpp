#include "formats/common/ZQ_DragDrop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using ZQ_DragDrop::Feedback;
using ZQ_DragDrop::SessionCore;

TEST(DragSessionTest, TheDropOperationIsTheFirstPreferredOneBothSidesAllow)
{
    struct Case
    {
        uint32_t accepted;
        uint32_t offered;
        uint32_t keyFlags;
        bool moveByDefault;
        int32_t chosen;
    };
    for (const Case& c :
         {Case{7, 2 | 4, 0, true, 2}, Case{7, 2 | 4, ZQ_DragDrop::ControlKey, true, 4},
          Case{7, 2 | 4, 0, false, 4}, Case{7, 2 | 4, ZQ_DragDrop::ControlKey, false, 2},
          Case{16, 1 | 2 | 4 | 8, 0, true, 0}, Case{1 | 16 | 32, 55, 0, true, 32},
          Case{1 | 16 | 32, 55, ZQ_DragDrop::ControlKey, true, 16}, Case{8 | 1, 1 | 8, 0, true, 1}})
    {
        SessionCore core;
        core.clipboard.offeredOperations = c.offered;
        core.keyFlags = c.keyFlags;
        ZQ_DragDrop::Session session(&core);
        Feedback feedback;
        feedback.message = "Drop to load %1";
        EXPECT_EQ(ZQ_DragDrop::chooseDropOperation(feedback, session, c.accepted, c.moveByDefault), c.chosen)
            << c.accepted << " against " << c.offered;
        EXPECT_EQ(feedback.operation, c.chosen);
        EXPECT_EQ(core.feedback.operation, c.chosen);
        EXPECT_EQ(feedback.message, "Drop to load %1") << "the receiver's message is kept";
    }
}

TEST(DragSessionTest, FeedbackChangesAreRaisedOnlyForAnotherTextShown)
{
    struct Case
    {
        const char* currentMessage;
        const char* currentInsert;
        const char* nextMessage;
        const char* nextInsert;
        bool changed;
    };
    for (const Case& c : {Case{"Not Allowed", "", "Not Allowed", "x", true}, Case{"", "", "", "x", false},
                          Case{"Not Allowed", "a", "Not Allowed", "a", false},
                          Case{"Copy %1", "a", "Move %1", "a", true}, Case{"Copy", "", "", "", true}})
    {
        SessionCore core;
        core.feedback.message = c.currentMessage;
        core.feedback.insert = c.currentInsert;
        Feedback next;
        next.message = c.nextMessage;
        next.insert = c.nextInsert;
        core.setFeedback(next);
        EXPECT_EQ(core.feedbackChanged, c.changed) << c.currentMessage << " -> " << c.nextMessage;
    }
}

TEST(DragSessionTest, AResetEmptiesTheSessionAndRaisesAChangeOnlyForAShownMessage)
{
    struct Initiator final : ZQ_Clipboard::Initiator
    {
        void collectItems(std::vector<ZQ_Clipboard::Item>&) override {}
        uint32_t getAllowedOperations() override { return 55; }
        void filesMovedAway(const ZQ_Clipboard::Paths&, bool) override {}
    } initiator;
    for (const char* message : {"", "Copy"})
    {
        SessionCore core;
        core.state = SessionCore::Dragging;
        core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{"/a"});
        core.clipboard.initiator = &initiator;
        core.clipboard.offeredOperations = 55;
        core.feedback = {3, message, "x", 4};
        core.reset();
        EXPECT_EQ(core.feedbackChanged, *message != 0) << '"' << message << '"';
        EXPECT_EQ(core.state, SessionCore::Idle);
        EXPECT_TRUE(core.clipboard.items.empty());
        EXPECT_EQ(core.clipboard.initiator, nullptr);
        EXPECT_EQ(core.clipboard.offeredOperations, 0u);
        EXPECT_EQ(core.feedback.message, "Not Allowed");
        EXPECT_EQ(core.feedback.insert, "");
        EXPECT_EQ(core.feedback.code, 0);
        EXPECT_EQ(core.feedback.operation, 0);
    }
}

TEST(DragSessionTest, OperationsMapToTheSystemsActionsAndImages)
{
    const int32_t operations[] = {0, 1, 2, 4, 8, 16, 32, 64};
    const uint32_t effects[] = {0, 2, 2, 1, 4, 2, 1, 0};
    const int32_t images[] = {0, 2, 2, 1, 4, 6, 6, 8};
    for (size_t i = 0; i < std::size(operations); ++i)
    {
        EXPECT_EQ(uint32_t(ZQ_DragDrop::operationToDropEffect(operations[i])), effects[i]) << operations[i];
        EXPECT_EQ(ZQ_DragDrop::dropImageType(operations[i]), images[i]) << operations[i];
    }
    EXPECT_EQ(ZQ_DragDrop::operationsFromEffects(ZQ_DragDrop::EffectCopy), 1u | 4u);
    EXPECT_EQ(ZQ_DragDrop::operationsFromEffects(ZQ_DragDrop::EffectMove | ZQ_DragDrop::EffectLink),
              1u | 2u | 8u);
    EXPECT_EQ(ZQ_DragDrop::operationsFromEffects(0), 0u);
    EXPECT_EQ(ZQ_DragDrop::effectsForOperations(55),
              uint32_t(ZQ_DragDrop::EffectMove | ZQ_DragDrop::EffectCopy | ZQ_DragDrop::EffectLink));
    EXPECT_EQ(ZQ_DragDrop::effectsForOperations(0), uint32_t(ZQ_DragDrop::EffectLink));
}

TEST(DragSessionTest, ItemsAnswerForTheirFilesAndVolumes)
{
    using ZQ_Clipboard::Item;
    using ZQ_Clipboard::Paths;
    Item unknown(ZQ_Clipboard::filesType, Paths{"/no/such/folder/a.qmp", "/no/such/b.qmp"});
    EXPECT_EQ(unknown.containsPathUnder("/no/such/place"), true) << "volumes that cannot be told are skipped";
    Item here(ZQ_Clipboard::filesType, Paths{std::filesystem::temp_directory_path()});
    EXPECT_EQ(here.containsPathUnder(std::filesystem::temp_directory_path()), true);
    EXPECT_EQ(Item(5, std::string("text")).containsPathUnder("/"), std::nullopt);
    EXPECT_THROW(Item(ZQ_Clipboard::filesType, std::string("text")).containsPathUnder("/"), boost::bad_get);

    try
    {
        Item(ZQ_Clipboard::filesType, Paths{"/a"}).getFiles("/tmp");
        ADD_FAILURE() << "an unpromised item has no promised files";
    }
    catch (const boost::bad_get& error)
    {
        EXPECT_STREQ(error.what(), "boost::bad_get: failed value get using boost::get");
    }

    struct Promiser final : ZQ_Clipboard::Promiser
    {
        int calls = 0;
        void providePromisedFiles(Paths& result, const Item&, const std::filesystem::path& folder,
                                  const ZQ_Clipboard::ProducedLater&) override
        {
            ++calls;
            result.push_back(folder / "made.qmp");
        }
    } promiser;
    Item promised(3, &promiser, 0, true);
    EXPECT_EQ(promised.getFiles("/drop"), Paths{"/drop/made.qmp"});
    promised.setUserData("PromisedPath", std::string("/drop"));
    EXPECT_EQ(promised.getFiles("/drop"), Paths{"/drop"}) << "produced there already";
    EXPECT_EQ(promiser.calls, 1);
    Item copy(promised);
    EXPECT_EQ(boost::get<ZQ_Clipboard::Promiser*>(copy.payload), &promiser);
    EXPECT_EQ(boost::any_cast<std::string>(copy.getUserData("PromisedPath")), "/drop");
}

TEST(DragSessionTest, UriListsCarryLocalPathsOnly)
{
    const ZQ_Clipboard::Paths paths{"/home/u/Grüße 100%.qmp", "/tmp/a#b?c"};
    const std::string list = ZQ_DragDrop::makeFileList(paths);
    EXPECT_EQ(list, "file:///home/u/Gr%C3%BC%C3%9Fe%20100%25.qmp\r\nfile:///tmp/a%23b%3Fc\r\n");
    EXPECT_EQ(ZQ_DragDrop::pathsFromUriList(list), paths);
    EXPECT_EQ(
        ZQ_DragDrop::pathsFromUriList("# comment\r\nhttp://x/y\r\nfile://otherhost/etc/passwd\r\n"
                                      "file://localhost/a%20b\nfile:/c\r\nfile:///bad%2\r\nfile:///nul%00x\n"
                                      "file:///last"),
        (ZQ_Clipboard::Paths{"/a b", "/c", "/last"}));
}

TEST(DragSessionTest, EachDragGetsAPrivatePromisesFolderAndRemovesOnlyItsOwn)
{
    const std::filesystem::path first = ZQ_Clipboard::createPromisesFolder();
    const std::filesystem::path second = ZQ_Clipboard::createPromisesFolder();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), std::filesystem::temp_directory_path() / "com.q-vo.clipboard-promises");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(second / "kept.qmp") << "x";
    ZQ_Clipboard::removePromisesFolder(first);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second / "kept.qmp")) << "another drag's files stay";
    ZQ_Clipboard::removePromisesFolder(second);
}
