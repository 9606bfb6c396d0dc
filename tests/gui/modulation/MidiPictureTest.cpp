// The gallery's MIDI page at GUI scales 1 and 2: the assign table with two assignments, a Last Clicked
// Control one and the add row, its toolbar, and the learn pane dimming two knobs, one of them assigned.
#include "MidiAssignTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void showMidiPage(float scale, const char* reference)
{
    MidiAssignFolders folders;
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    openGallery(editor, "MIDI", scale);
    editor.getAudioMan().clearMidiAssigns();
    editor.tick();
    auto* table = dynamic_cast<ZQ_View_MidiAssignMenu*>(editor.findControl("MidiAssignMenu"));
    ASSERT_NE(table, nullptr);
    auto send = [&](const MidiAssignItem& item)
    {
        char line[ZQ_MidiAssign::lineCapacity];
        formatMidiAssignLine(line, sizeof line, item, &editor.getBridge());
        editor.getBridge().sendInterComMessage("Preferences", "ADD_MIDI_ASSIGN", line);
    };
    const ZQ_ParameterInfo* res = editor.getBridge().find("ZOFc1", "Res");
    ASSERT_NE(res, nullptr);
    send({1, 7, res->ParamID, 1, 0, 3, 1, 0, 0});
    send({2, 74, 0, ZQ_View_MidiAssignMenu::modeSelected, 0, 2, 1, 0, 0});
    editor.tick();
    ASSERT_EQ(table->getNumRows(), 2);
    table->showAddRow(true);
    ZQ_ViewControl* pane = editor.findControl("MidiLearnPane");
    ASSERT_NE(pane, nullptr);
    pane->setVisible(true, ZQ_ViewControl::allLayers, false);
    editor.tick(2);
    EXPECT_TRUE(editor.matchesPicture(reference, 1));
}
} // namespace

TEST(MidiPictureTest, TheMidiPageAtScaleOne)
{
    showMidiPage(1.0f, "gallery-MIDI-x1");
}

TEST(MidiPictureTest, TheMidiPageAtScaleTwo)
{
    showMidiPage(2.0f, "gallery-MIDI-x2");
}
