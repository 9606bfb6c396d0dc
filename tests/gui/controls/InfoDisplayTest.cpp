// The info display through the editor: its views by priority, the preset name's sizes, the status lock
// after a preset change, a soundset job's progress, the init state and its confirmation, and drops.
#include "DisplayTestProduct.h"
#include "TextRecordingContext.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_DropTarget.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/controls/ZQ_View_InfoDisplay.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_View_IModalMessageBox.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using View = ZQ_View_InfoDisplay::View;

// An editor of the test product with an info display named "info".
struct InfoEditor
{
    InfoEditor()
    {
        auto made = std::make_unique<DisplayTestProduct>();
        product = made.get();
        editor = std::make_unique<EditorFixture>(std::move(made));
    }

    ZQ_View_InfoDisplay* open(const std::string& properties = "", const char* bounds = "10 10 200 40")
    {
        editor->writeScript(std::string("CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
                                        "CONTROL type='InfoDisplay' name='info' bounds='") +
                            bounds + "' parent='Main'\n" + properties);
        editor->open();
        auto* info = dynamic_cast<ZQ_View_InfoDisplay*>(editor->findControl("info"));
        EXPECT_NE(info, nullptr);
        return info;
    }
    void presetNamed(ZQ_View_InfoDisplay& info, const std::string& name)
    {
        info.receiveMessage(nullptr, ZQ_Message_PresetName, 0, const_cast<char*>(name.c_str()));
    }
    std::vector<std::string> drawnLines(ZQ_View_InfoDisplay& info)
    {
        TextRecordingContext context;
        info.draw(&context);
        return context.lines;
    }
    std::string pcoreText(const char* key) { return static_cast<const char*>(editor->data("PCore", key)); }
    int32_t undoSteps()
    {
        int32_t steps = 0;
        for (ZQ_UndoObject* step = editor->getViewMan().getUndoHistory(); step; step = step->getNextUndo()) ++steps;
        return steps;
    }

    DisplayTestProduct* product = nullptr;
    std::unique_ptr<EditorFixture> editor;
};

class InfoDisplayTest : public testing::Test, protected InfoEditor
{
};
} // namespace

TEST_F(InfoDisplayTest, TheProductTextShowsWithoutAPresetNameOrForTheInitNames)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getProductText(), "ZOF 2.5.0");
    for (const char* name : {"", "initialize", "-- INIT --"})
    {
        SCOPED_TRACE(name);
        presetNamed(*info, name);
        EXPECT_EQ(info->currentView(), View::idle);
        EXPECT_THAT(drawnLines(*info), Contains("ZOF 2.5.0"));
    }
    presetNamed(*info, "Warm Pad");
    EXPECT_EQ(info->currentView(), View::presetName);
    EXPECT_THAT(drawnLines(*info), Contains("Warm Pad"));
}

// Where the script names the sound an unnamed state is, that name stands in for the product's text.
TEST_F(InfoDisplayTest, AnIdleNameShowsForAnUnnamedStateInPlaceOfTheVersion)
{
    ZQ_View_InfoDisplay* info = open("PROPERTY control='info' name='idleName' id='0' value='Init'\n");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"", "initialize", "-- INIT --"})
    {
        SCOPED_TRACE(name);
        presetNamed(*info, name);
        EXPECT_EQ(info->currentView(), View::presetName);
        EXPECT_EQ(info->getShownName(), "Init");
        EXPECT_THAT(drawnLines(*info), Contains("Init"));
        EXPECT_THAT(drawnLines(*info), Not(Contains("ZOF 2.5.0")));
    }
    presetNamed(*info, "Warm Pad");
    EXPECT_EQ(info->getShownName(), "Warm Pad");
    EXPECT_THAT(drawnLines(*info), Contains("Warm Pad"));
    FILE* file = std::tmpfile();
    info->outputProperties(file);
    std::rewind(file);
    std::string written;
    for (int c; (c = std::fgetc(file)) != EOF;) written += char(c);
    std::fclose(file);
    EXPECT_THAT(written, HasSubstr("PROPERTY control='info' name='idleName' id='0' value='Init'"));
}

// With a client pane a plain click shows the pane or hides it, and opens no menu; the secondary button
// keeps its menu.
TEST_F(InfoDisplayTest, AClientPaneIsShownAndHiddenByAPlainClick)
{
    ZQ_View_InfoDisplay* info = open("CONTROL type='Pane' name='over' bounds='0 100 600 300' parent='Main'\n"
                                     "PROPERTY control='over' name='hideOnInit' id='0' value='YES'\n"
                                     "PROPERTY control='info' name='clientpane' id='1' value='over'\n");
    ASSERT_NE(info, nullptr);
    ZQ_ViewControl* over = editor->findControl("over");
    ASSERT_EQ(info->getClientPane(), over);
    editor->tick();
    EXPECT_FALSE(over->isVisible());
    editor->click(50, 20);
    EXPECT_TRUE(over->isVisible());
    EXPECT_EQ(editor->getViewMan().getShownMenu(), nullptr);
    editor->advanceClock(1000);
    editor->click(50, 20);
    EXPECT_FALSE(over->isVisible());
    editor->advanceClock(1000);
    editor->click(50, 20, 2);
    ASSERT_NE(editor->shownMenu(), nullptr) << "the secondary click's menu";
    EXPECT_GT(editor->getViewMan().getMenuItemCount(), 0);
    editor->closeMenu();
    EXPECT_FALSE(over->isVisible());
}

TEST_F(InfoDisplayTest, ThePresetNameTakesItsSizeByLengthAndWidth)
{
    // The recording context measures 6 px a character; the line is 200 px wide.
    const float size = 9.0f, large = 2.4f * size, medium = large * 2.0f / 3.0f, small = 1.15f * size;
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    struct Case
    {
        size_t length;
        float expected;
    } cases[] = {{15, large}, {16, medium}, {26, medium}, {27, small}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        presetNamed(*info, std::string(c.length, 'n'));
        drawnLines(*info);
        EXPECT_FLOAT_EQ(info->getMessageFontSize(), c.expected);
    }
    EditorFixture narrowEditor;
    narrowEditor.writeScript("CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
                             "CONTROL type='InfoDisplay' name='info' bounds='10 10 50 40' parent='Main'\n");
    narrowEditor.open();
    auto* narrow = dynamic_cast<ZQ_View_InfoDisplay*>(narrowEditor.findControl("info"));
    ASSERT_NE(narrow, nullptr);
    narrow->receiveMessage(nullptr, ZQ_Message_PresetName, 0, const_cast<char*>("ten chars!"));
    TextRecordingContext context;
    narrow->draw(&context);
    EXPECT_FLOAT_EQ(narrow->getMessageFontSize(), small) << "too wide for the line at both larger sizes";
}

// The name keeps a blank of the font size from the display's sides: 15 characters that only fit edge to
// edge take a smaller size. A long name in the smallest size sits in the middle like the medium one.
TEST_F(InfoDisplayTest, ThePresetNameKeepsAMarginAndALongNameItsMiddle)
{
    const float size = 9.0f;
    ZQ_View_InfoDisplay* info = open("", "10 10 95 40"); // 15 characters are 90 px
    ASSERT_NE(info, nullptr);
    presetNamed(*info, std::string(15, 'n'));
    TextRecordingContext context;
    info->draw(&context);
    EXPECT_FLOAT_EQ(info->getMessageFontSize(), 1.15f * size);
    ASSERT_EQ(context.lineRects.size(), 1u);
    EXPECT_GE(context.lineRects[0].x, 10.0f + size);
    EXPECT_LE(context.lineRects[0].x + context.lineRects[0].w, 10.0f + 95.0f - size);
    EXPECT_EQ(context.lineCentred[0], 1) << "first drawn in the smallest size";
}

TEST_F(InfoDisplayTest, AParameterStatusRightAfterAPresetChangeIsIgnoredAnEditStatusIsNot)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    editor->tick(20);
    presetNamed(*info, "Warm Pad");
    ZQ_ViewMan& viewMan = editor->getViewMan();
    viewMan.setStatusInfoState(0, true);
    EXPECT_EQ(info->currentView(), View::presetName) << "within the lock";
    viewMan.setStatusInfoState(1, true);
    EXPECT_EQ(info->currentView(), View::status);
    presetNamed(*info, "Warm Pad");
    editor->tick(10);
    viewMan.setStatusInfoState(0, true);
    EXPECT_EQ(info->currentView(), View::status) << "after the lock";
}

TEST_F(InfoDisplayTest, TheInfoDisplayTypeChoosesTheStatusKindsShown)
{
    struct Case
    {
        const char* type;
        bool parameterInfo, editInfo;
    } cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"FFFF", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        InfoEditor fresh;
        ZQ_View_InfoDisplay* info =
            fresh.open(std::string("PROPERTY control='info' name='infodisplaytype' id='0' value='") + c.type + "'\n");
        ASSERT_NE(info, nullptr);
        fresh.editor->tick(20);
        for (int32_t kind : {0, 1})
        {
            fresh.presetNamed(*info, "");
            fresh.editor->tick(11);
            fresh.editor->getViewMan().setStatusInfoState(kind, true);
            EXPECT_EQ(info->currentView() == View::status, kind == 0 ? c.parameterInfo : c.editInfo) << kind;
        }
    }
}

TEST_F(InfoDisplayTest, AOneStepJobShowsItsTitleAloneAndLeavesOnTheFirstTickPastFiveSeconds)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    auto job = std::make_shared<ZQ_FileArchive::SharedProgress>();
    job->addMessage("Installing Bells");
    job->setTotal(1);
    job->setCurrent(1);
    job->setProgress(49.6f);
    info->receiveMessage(nullptr, ZQ_Message_JobProgress, 0, &job);
    editor->tick();
    EXPECT_EQ(info->currentView(), View::progress);
    const std::vector<std::string> lines = drawnLines(*info);
    EXPECT_THAT(lines, Contains("Installing Bells"));
    EXPECT_THAT(lines, Contains(" 50%"));
    job->setFinished();
    editor->tick();
    editor->advanceClock(5000);
    editor->tick();
    EXPECT_EQ(info->currentView(), View::progress) << "5 whole seconds are not more than 5";
    editor->advanceClock(1000);
    editor->tick();
    EXPECT_NE(info->currentView(), View::progress);
}

TEST_F(InfoDisplayTest, AJobOfSeveralStepsPrefixesItsStep)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    auto job = std::make_shared<ZQ_FileArchive::SharedProgress>();
    job->addMessage("Bells");
    job->setTotal(3);
    job->setCurrent(2);
    info->receiveMessage(nullptr, ZQ_Message_JobProgress, 0, &job);
    editor->tick();
    EXPECT_THAT(drawnLines(*info), Contains("2/3:Bells"));
}

TEST_F(InfoDisplayTest, TheChannelPropertyExtendsTheHitAreaTwelvePixelsDown)
{
    ZQ_View_InfoDisplay* info = open("PROPERTY control='info' name='channel' id='0' value='x'\n");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isChannelInfo());
    EXPECT_EQ(info->getControlInPoint({100, 62}, false, nullptr), info);
    EXPECT_NE(info->getControlInPoint({100, 63}, false, nullptr), info);
}

TEST_F(InfoDisplayTest, InitLoadsTheInitStateAsOneUndoStepAndTellsTheAudioSide)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    editor->getViewMan().setAuthor("");
    const int32_t stepsBefore = undoSteps();
    product->loadedStates.clear();
    info->loadInitPreset();
    // The folder's restore may load the state again afterwards.
    ASSERT_GE(product->loadedStates.size(), 1u);
    EXPECT_EQ(product->loadedStates.front(), "\n#cm=main\nCcOp=100.00\n \n");
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    editor->tick();
    EXPECT_THAT(product->audioManMessages, Contains(std::make_pair(std::string("SET_PLUGIN_INIT_STATE"), std::string())));
}

TEST_F(InfoDisplayTest, TheAuthorJoinsTheInitStateOnlyWhenItCannotLeaveItsComment)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    struct Case
    {
        const char* author;
        const char* state;
    } cases[] = {
        {"Ann", "\n/*@meta\nAuthor:\n'Ann'\n*/\n#cm=main\nCcOp=100.00\n \n"},
        {"x*/y", "\n#cm=main\nCcOp=100.00\n \n"},
        {"a<?b", "\n#cm=main\nCcOp=100.00\n \n"},
        {"\\@AudioMan", "\n#cm=main\nCcOp=100.00\n \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.author);
        editor->getViewMan().setAuthor(c.author);
        product->loadedStates.clear();
        product->audioManMessages.clear();
        startLogCapture();
        info->loadInitPreset();
        const std::string log = capturedLog();
        ASSERT_GE(product->loadedStates.size(), 1u);
        EXPECT_EQ(product->loadedStates.front(), c.state);
        const bool kept = std::string(c.author) == "Ann";
        EXPECT_EQ(log.find("The author is left out of the init state") == std::string::npos, kept);
        editor->tick();
        const auto sent = std::find_if(product->audioManMessages.begin(), product->audioManMessages.end(),
                                       [](const auto& m) { return m.first == "SET_PLUGIN_INIT_STATE"; });
        ASSERT_NE(sent, product->audioManMessages.end());
        EXPECT_EQ(sent->second, kept ? c.author : "");
    }
}

TEST_F(InfoDisplayTest, TheConfirmationBoxLoadsOnOKOnlyAndForgetsADisplayThatWent)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    std::unique_ptr<ZQ_View_InitPlugiStateMessageBox> box(info->makeConfirmationBox());
    EXPECT_EQ(box->getHeadline(), "Load Init Preset?");
    EXPECT_EQ(box->getMessage(), "Beware, current setting will be lost!");
    EXPECT_EQ(box->getConfirmText(), "OK");
    EXPECT_EQ(box->getAbortText(), "Cancel");
    product->loadedStates.clear();
    startLogCapture();
    box->onAbortButtonClicked();
    EXPECT_THAT(capturedLog(), HasSubstr("onAbortButtonClicked"));
    EXPECT_TRUE(box->isDone());
    EXPECT_TRUE(product->loadedStates.empty());
    box->onConfirmButtonClicked();
    ASSERT_GE(product->loadedStates.size(), 1u);
    EXPECT_EQ(product->loadedStates.front(), "\n#cm=main\nCcOp=100.00\n \n");
    const size_t loaded = product->loadedStates.size();

    auto* gone = new ZQ_View_InfoDisplay(&editor->getViewMan(), {0, 0, 10, 10});
    std::unique_ptr<ZQ_View_InitPlugiStateMessageBox> late(gone->makeConfirmationBox());
    delete gone;
    late->onConfirmButtonClicked();
    EXPECT_EQ(product->loadedStates.size(), loaded) << "nothing loads for a destroyed display";
}

namespace
{
ZQ_DragDrop::SessionCore presetDrag(std::vector<std::filesystem::path> files, uint32_t keys)
{
    ZQ_DragDrop::SessionCore core;
    core.state = ZQ_DragDrop::SessionCore::Dragging;
    core.keyFlags = keys;
    core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
    core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths(std::move(files)), 3);
    return core;
}
} // namespace

TEST_F(InfoDisplayTest, TwoDroppedFilesAreNotAllowed)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    ZQ_DragDrop::SessionCore core = presetDrag({"/tmp/a.qmp", "/tmp/b.qmp"}, 0);
    ZQ_DragDrop::Session session(&core);
    const ZQ_DragDrop::Feedback feedback = info->dragOver(session);
    EXPECT_EQ(feedback.code, 0);
    EXPECT_EQ(feedback.message, "Not Allowed");
}

TEST_F(InfoDisplayTest, WhileTheDatabaseIsBusyNothingIsOfferedOrTaken)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(editor->getViewMan().isPresetDatabaseBusy()) << "the editor's database is not scanned here";
    ZQ_DragDrop::SessionCore core = presetDrag({"/tmp/a.qmp"}, 0);
    ZQ_DragDrop::Session session(&core);
    EXPECT_EQ(info->dragOver(session).message, "Not Allowed");
    EXPECT_FALSE(info->drop(session));
}

// A drag over the editor's window: the feedback of the place under the pointer shows in the display
// until the drag leaves.
TEST_F(InfoDisplayTest, TheDropFeedbackOfADragOverTheWindowShowsUntilItLeaves)
{
    ZQ_View_InfoDisplay* info = open();
    ASSERT_NE(info, nullptr);
    presetNamed(*info, "Warm Pad");
    ZQ_DropTarget* target = editor->getWindow().getDropTarget();
    ASSERT_NE(target, nullptr);
    target->dragEnter(std::string("file:///tmp/a.txt\r\n"), ZQ_DropCopy, 0, 300, 300);
    target->dragOver(0, 300, 300);
    EXPECT_EQ(info->currentView(), View::drop);
    EXPECT_THAT(drawnLines(*info), Contains("Not Allowed"));
    EXPECT_EQ(target->getDropDescription().text, "Not Allowed");
    target->dragLeave();
    EXPECT_EQ(info->currentView(), View::presetName);
    EXPECT_THAT(drawnLines(*info), Not(Contains("Not Allowed")));
}

TEST_F(InfoDisplayTest, AButtonBoundToTheConfirmedInitQueuesTheQuestionAndOneBoundToTheInitLoads)
{
    ZQ_View_InfoDisplay* info =
        open("CONTROL type='Button On-Off' name='ask' bounds='10 100 40 20' parent='Main'\n"
             "PROPERTY control='ask' name='buttonAction' id='0' value='info->init plugin state confirm'\n"
             "CONTROL type='Button On-Off' name='now' bounds='60 100 40 20' parent='Main'\n"
             "PROPERTY control='now' name='buttonAction' id='0' value='info->init plugin state'\n");
    ASSERT_NE(info, nullptr);
    std::vector<View_ButtonAction*> offered;
    info->getActions(offered);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0]->getIdText(), "InfoDisplay:init plugin state");
    EXPECT_EQ(offered[1]->getIdText(), "InfoDisplay:init plugin state confirm");
    ZQ_ViewMan& viewMan = editor->getViewMan();
    product->loadedStates.clear();
    const size_t boxes = viewMan.getNumQueuedMessageBoxes() + (viewMan.getCurrentMessageBox() ? 1u : 0u);

    editor->click(70, 110);
    ASSERT_GE(product->loadedStates.size(), 1u);
    EXPECT_EQ(product->loadedStates.front(), "\n#cm=main\nCcOp=100.00\n \n");
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes() + (viewMan.getCurrentMessageBox() ? 1u : 0u), boxes);

    product->loadedStates.clear();
    editor->advanceClock(1000);
    editor->click(20, 110);
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes() + (viewMan.getCurrentMessageBox() ? 1u : 0u), boxes + 1);
    EXPECT_TRUE(product->loadedStates.empty()) << "nothing before the answer";
}
