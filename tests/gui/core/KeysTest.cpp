/*
 * Sends key codes to the view manager and checks where they end up: moving the active control,
 * reaching a text control, nudging or deleting the selection, toggling editor modes or driving a
 * text entry. The fixture provides a bridge, a view manager and a 400 by 300 root; add() hangs
 * connected controls below it. Most tests call handleKeyEvent directly and read both its answer,
 * which says whether the key was used, and the state left behind. The last one goes through an
 * offscreen window instead, to cover the translation of window events.
 */
#include "InputTestSupport.h"

#include "support/CapturedLog.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_UndoObject.h"
#include "platform/ZQ_ModifierKeys.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

namespace
{
// Codes as handleKeyEvent takes them. A window event carries another code for the same key: the
// last test sends 0x27 for the right arrow.
constexpr int32_t keyLeft = 28;
constexpr int32_t keyRight = 29;
constexpr int32_t keyDown = 31;

// Differs from InputControl in one answer, which makes it the receiver of keys that navigation
// does not use.
struct TextField : InputControl
{
    using InputControl::InputControl;
    bool isTextControl() const override { return true; }
};

class KeysTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 400, 300});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        // Without key control the arrows would not move the active control.
        viewMan.setKeyControlEnabled(true);
    }
    // Outside edit mode, on a parameter, so that it takes key control.
    InputControl* add(const ZQ_Rect& bounds, int32_t parameter = 0)
    {
        // The new control joins the root's tree and tests do not delete it; the returned pointer
        // is for inspection.
        auto* made = new InputControl(&viewMan, bounds);
        root->addChildControl(made);
        made->setEditMode(false);
        // Controls share parameter 0 unless a test asks for another, so bridge.sent shows how
        // often something was sent, not which control sent it.
        made->connectParameterPort(0, bridge.getParamInfo(parameter, false));
        return made;
    }

    // Declared before viewMan, which holds a pointer to it: members are built in this order and
    // destroyed in reverse.
    InputBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};
} // namespace

TEST_F(KeysTest, ArrowsSearchTheAnchorsBandAndReanchorWhenTurning)
{
    // The rows span y 0 to 40 for a and inRow, 20 to 60 for b, and 40 to 80 for nearer. Seen from
    // a, the band 0 to 40 contains b in part and inRow, but just misses nearer.
    InputControl* a = add({0, 0, 40, 40});
    InputControl* b = add({100, 20, 40, 40});
    InputControl* inRow = add({200, 0, 40, 40});   // in the band of a's row
    InputControl* nearer = add({190, 40, 40, 40}); // nearer to b, but only in b's band
    add({0, 100, 40, 40});                         // below a
    viewMan.setActiveControl(a);

    EXPECT_TRUE(viewMan.handleKeyEvent(keyRight, 0));
    EXPECT_EQ(viewMan.getActiveControl(), b);
    EXPECT_TRUE(viewMan.handleKeyEvent(keyRight, 0));
    EXPECT_EQ(viewMan.getActiveControl(), inRow);
    // Going on in the same direction keeps the first control as anchor, so passing through the
    // lower b does not make the path drift downwards.
    EXPECT_EQ(viewMan.getKeyAnchor(), a);
    // Turning down re-anchors on the control reached: the band below it, not below a.
    EXPECT_TRUE(viewMan.handleKeyEvent(keyDown, 0));
    // The band below inRow spans x 200 to 240 and nearer covers 190 to 230. The control at x 0 to
    // 40 would have been found from a.
    EXPECT_EQ(viewMan.getActiveControl(), nearer);
    EXPECT_EQ(viewMan.getKeyAnchor(), inRow);
    EXPECT_EQ(viewMan.getKeyDirection(), 4);
    // The control reached had its parameter set to its own value.
    EXPECT_EQ(bridge.sent.size(), 3u);
}

TEST_F(KeysTest, AKeyWithNoControlThatWayGoesToTheTextControl)
{
    InputControl* only = add({0, 0, 40, 40});
    // Lies straight below the other control, so nothing is to its right.
    auto* field = new TextField(&viewMan, {0, 200, 40, 10});
    root->addChildControl(field);
    viewMan.setActiveControl(only);
    // The arrow counts as used although the field answers false, its default; for other keys the
    // field's answer is passed on.
    EXPECT_TRUE(viewMan.handleKeyEvent(keyRight, 0));
    EXPECT_EQ(viewMan.getActiveControl(), only);
    EXPECT_EQ(field->calls, std::vector<std::string>{"key 29"});
    // Other keys go there too, with the text control's answer.
    field->keyAnswer = true;
    EXPECT_TRUE(viewMan.handleKeyEvent('a', 0));
    // A key that is not an arrow clears the direction.
    EXPECT_EQ(viewMan.getKeyDirection(), 0);
}

TEST_F(KeysTest, NudgesThenAClickMakeOneUndoStep)
{
    // Nudging needs the editor on, the control in edit mode and the control selected.
    viewMan.setEditorEnabled(true);
    InputControl* target = add({50, 50, 40, 40});
    target->setEditMode(true);
    InputControl* elsewhere = add({200, 200, 40, 40});
    viewMan.selectControl(target, true);
    for (int32_t key : {keyRight, keyRight, keyDown})
        EXPECT_TRUE(viewMan.handleKeyEvent(key, 0));
    // Two steps right and one down, one unit each: 50,50 becomes 52,51.
    EXPECT_EQ(target->getBounds(), (ZQ_Rect{52, 51, 40, 40}));
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr); // still collecting
    // A press on another control ends the collecting and commits the three nudges as one record,
    // so a single undo returns to 50,50.
    viewMan.handleMouseDown({210, 210}, 0);
    viewMan.handleMouseUp({210, 210});
    EXPECT_EQ(ZQ_UndoObject::chainLength(viewMan.getUndoHistory()), 1);
    viewMan.undo();
    EXPECT_EQ(target->getBounds(), (ZQ_Rect{50, 50, 40, 40}));
    (void)elsewhere;
}

TEST_F(KeysTest, AltUAndAltRUndoAndRedo)
{
    viewMan.setEditorEnabled(true);
    InputControl* target = add({50, 50, 40, 40});
    target->setEditMode(true);
    viewMan.selectControl(target, true);
    // Moves x from 50 to 49 and leaves the nudge uncommitted, which is the state Alt+U has to deal
    // with first.
    viewMan.handleKeyEvent(keyLeft, 0);
    EXPECT_TRUE(viewMan.handleKeyEvent('u', modifierAlt)); // commits the pending nudge, then undoes it
    EXPECT_EQ(target->getBounds().x, 50.0f);
    EXPECT_TRUE(viewMan.handleKeyEvent('r', modifierAlt));
    EXPECT_EQ(target->getBounds().x, 49.0f);
}

TEST_F(KeysTest, BackspaceDeletesTheSelectionAndTabStepsToTheNextShownSibling)
{
    viewMan.setEditorEnabled(true);
    InputControl* first = add({0, 0, 40, 40});
    InputControl* hidden = add({50, 0, 40, 40});
    InputControl* third = add({100, 0, 40, 40});
    // The hidden control sits between the other two, so Tab must step over it.
    hidden->setVisible(false, ZQ_ViewControl::allLayers, false);
    // Codes 8 and 9 are Backspace and Tab. With nothing selected neither has a target, and both
    // are reported as unused.
    EXPECT_FALSE(viewMan.handleKeyEvent(8, 0));
    EXPECT_FALSE(viewMan.handleKeyEvent(9, 0));

    viewMan.selectControl(first, true);
    EXPECT_TRUE(viewMan.handleKeyEvent(9, 0));
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(viewMan.handleKeyEvent(9, 0)); // wraps to the first
    EXPECT_EQ(viewMan.getFirstSelected(), first);

    EXPECT_TRUE(viewMan.handleKeyEvent(8, 0));
    // With the first control gone its next sibling heads the list.
    EXPECT_EQ(root->getFirstChild(), hidden);
    EXPECT_EQ(viewMan.getFirstSelected(), nullptr);
    viewMan.undo();
    // Compares pointers: undo must bring back the same object at its old place, so deleting may
    // not free it while the record exists.
    EXPECT_EQ(root->getFirstChild(), first);
}

TEST_F(KeysTest, ShortcutsToggleModesAndToolPanes)
{
    viewMan.setEditorEnabled(true);
    testing::internal::CaptureStdout();
    // No pane is named "*i*Colours" yet, so the key is refused with a message.
    EXPECT_FALSE(viewMan.handleKeyEvent('C', 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no ColoursPane detected!\n");

    InputControl* colours = add({0, 0, 100, 100});
    // Added after the pane, so that showing the pane has to change the sibling order to draw it
    // last.
    InputControl* later = add({200, 0, 10, 10});
    colours->setName("*i*Colours");
    colours->setVisible(false, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(viewMan.handleKeyEvent('C', 0));
    EXPECT_TRUE(colours->isVisible());
    EXPECT_EQ(colours->getZOrder(), 100);
    EXPECT_EQ(later->getNext(), colours); // drawn last
    EXPECT_TRUE(viewMan.handleKeyEvent('C', 0));
    EXPECT_FALSE(colours->isVisible());

    // The start value is read rather than assumed; the test is about the toggle.
    const bool firstClick = viewMan.isFirstClick();
    EXPECT_TRUE(viewMan.handleKeyEvent('f', 0));
    EXPECT_NE(viewMan.isFirstClick(), firstClick);
    EXPECT_TRUE(viewMan.handleKeyEvent('h', 0));
    EXPECT_TRUE(viewMan.isConstructionHistory());
    EXPECT_FALSE(viewMan.handleKeyEvent('x', 0));
}

TEST_F(KeysTest, KeysAreRefusedWhileTheMouseTracks)
{
    InputControl* target = add({0, 0, 40, 40});
    // The key arrives between press and release, while the mouse is still being tracked.
    viewMan.handleMouseDown({5, 5}, 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(viewMan.handleKeyEvent(keyRight, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no key events while mousing please!\n");
    viewMan.handleMouseUp({5, 5});
    (void)target;
}

TEST_F(KeysTest, TextInputNestsAndTakesOnlyItsOwnKeys)
{
    InputControl* target = add({0, 0, 40, 40});
    // The temporary string is gone after this statement, yet the text is read further down, so the
    // request must keep a copy.
    viewMan.requestTextInput(target, 1, std::string("first").data(), nullptr);
    viewMan.requestTextInput(target, 1, std::string("second").data(), nullptr); // one runs already
    EXPECT_EQ(viewMan.getTextInputNesting(), 1);
    EXPECT_EQ(viewMan.getTextInputText(), "first");
    // An ordinary character is left unused here: the entry claims just the keys that end it.
    EXPECT_FALSE(viewMan.handleKeyEvent('a', 0));
    EXPECT_TRUE(viewMan.handleKeyEvent(13, 0)); // Return commits a line entry
    EXPECT_FALSE(viewMan.isTextInputActive());
    EXPECT_EQ(viewMan.getTextInputNesting(), 0);
    // Aborting when nothing runs must leave the nesting at 0 and not take it below.
    viewMan.abortTextInput(0);
    EXPECT_EQ(viewMan.getTextInputNesting(), 0);

    viewMan.startTextInput(target, 1, std::string("other").data(), nullptr);
    // In mode 4 Return does not end the entry, unlike in the line entry above; 27, Escape, does,
    // and the mode falls back to 0.
    viewMan.setTextInputMode(4);
    EXPECT_FALSE(viewMan.handleKeyEvent(13, 0));
    EXPECT_TRUE(viewMan.isTextInputActive());
    EXPECT_TRUE(viewMan.handleKeyEvent(27, 0));
    EXPECT_FALSE(viewMan.isTextInputActive());
    EXPECT_EQ(viewMan.getTextInputMode(), 0);
}

TEST_F(KeysTest, EventsAfterTheTreeIsReplacedTouchNoFreedControl)
{
    // The GUI below the root, as a theme switch replaces it.
    auto* surface = new InputControl(&viewMan, {0, 0, 400, 300});
    root->addChildControl(surface);
    surface->setEditMode(false);
    auto* knob = new InputControl(&viewMan, {10, 10, 40, 40});
    surface->addChildControl(knob);
    knob->setEditMode(false);
    knob->connectParameterPort(0, bridge.getParamInfo(0, false));
    // Needed for the wheel event below to be taken by the knob.
    knob->setWheelAccepted(true);
    auto* field = new TextField(&viewMan, {100, 10, 40, 10});
    surface->addChildControl(field);
    // From here to the undo record, each step makes the view manager or its records remember the
    // knob in another way: hover, wheel, active control, selection, text entry and undo.
    viewMan.handleMouseMoved({20, 20});
    viewMan.handleMouseWheel({20, 20}, 0, 1.0f);
    viewMan.setActiveControl(knob);
    viewMan.handleKeyEvent(keyRight, 0);
    viewMan.selectControl(knob, true);
    viewMan.startTextInput(knob, 1, std::string("x").data(), nullptr);
    // Marks the entry inactive without committing or aborting it, so its target is not cleared by
    // the normal ending.
    viewMan.setTextInputActive(false);
    viewMan.addUndoObject(new ZQ_UndoObject("open"));
    knob->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);

    // Taken out of the tree before it is deleted; the knob and the field go with it. The events
    // that follow would reach freed memory if one of the remembered pointers survived.
    surface->unlink();
    delete surface;
    EXPECT_FALSE(viewMan.handleKeyEvent(keyRight, 0));
    viewMan.handleMouseWheel({20, 20}, 0, 1.0f);
    viewMan.handleMouseDown({20, 20}, 0);
    viewMan.handleMouseUp({20, 20});
    viewMan.abortTextInput(0);
    // The root survives the switch and takes over as active control.
    EXPECT_EQ(viewMan.getActiveControl(), root);
}

TEST_F(KeysTest, TheEditorWindowsKeysAndPressesReachTheControls)
{
    ZQ_OffscreenWindows windows;
    // The backend is a local object, so it must be unset before the test returns. The checks below
    // use EXPECT, which does not leave early, so that line is reached.
    ZQ_WindowBackend::setCurrent(&windows);
    const uintptr_t host = windows.createHostWindow(0, 400, 300);
    {
        // The inner scope destroys the window while its backend is still current.
        ZQ_WindowsWindow window(400, 300, host, &viewMan);
        InputControl* a = add({0, 0, 40, 40});
        InputControl* b = add({100, 0, 40, 40});
        ZQ_WindowEvent press;
        press.type = ZQ_WindowEvent::ButtonDown;
        press.x = 10;
        press.y = 10;
        press.state = ZQ_WindowEvent::LeftButton;
        press.button = ZQ_WindowEvent::Left;
        windows.inject(window.getHandle(), press);
        // Same position and button as the press; just the type changes.
        ZQ_WindowEvent release = press;
        release.type = ZQ_WindowEvent::ButtonUp;
        windows.inject(window.getHandle(), release);
        EXPECT_EQ(a->calls, (std::vector<std::string>{"down 10,10", "up 10,10"}));

        ZQ_WindowEvent key;
        key.type = ZQ_WindowEvent::KeyDown;
        key.key = 0x27; // the right arrow
        windows.inject(window.getHandle(), key);
        // No setActiveControl here: after the press on a, the translated arrow has to arrive at b
        // by itself.
        EXPECT_EQ(viewMan.getActiveControl(), b);
    }
    ZQ_WindowBackend::setCurrent(nullptr);
}
