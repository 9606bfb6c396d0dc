#include "MessageBoxTestControls.h"

#include "gui/core/ZQ_ModalMessageBoxKinds.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
class MessagesTest : public testing::Test
{
  protected:
    InterComBridge bridge;
    MessageViewMan viewMan{&bridge};
};

struct PreferenceReport
{
    const char* text;
    const char* key;
    const char* value;
};

TEST_F(MessagesTest, AudioPreferenceReportsSplitAtTheFirstColon)
{
    const PreferenceReport reports[] = {
        {"BaseLatencyBuffer16:NO", "BaseLatencyBuffer16", "NO"},
        {"Mode:a:b", "Mode", "a:b"},
        {"Empty:", "Empty", ""},
    };
    for (const PreferenceReport& report : reports)
    {
        viewMan.receiveCom("COM_AUDIO_PREF_STATE_REPORT", report.text);
        const char* stored = viewMan.getPreference("AudioPrefs", report.key, 0);
        ASSERT_NE(stored, nullptr) << report.text;
        EXPECT_STREQ(stored, report.value) << report.text;
    }
}

TEST_F(MessagesTest, AReportWithoutAColonIsLoggedTwiceAndDropped)
{
    startLogCapture();
    viewMan.receiveCom("COM_AUDIO_PREF_STATE_REPORT", "BaseLatencyBuffer16");
    const std::string log = capturedLog();
    EXPECT_NE(
        log.find("error: ZQ_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage no delimiter ':' "
                 "found"),
        std::string::npos);
    EXPECT_NE(
        log.find("ZQ_ViewMan::receiveCom failed to parse COM_AUDIO_PREF_STATE_REPORT BaseLatencyBuffer16"),
        std::string::npos);
    EXPECT_EQ(viewMan.getPreference("AudioPrefs", "BaseLatencyBuffer16", 0), nullptr);
}

TEST_F(MessagesTest, TheLatencyEmergencyQueuesItsBoxAndSwitchesTheBaseLatencyOn)
{
    viewMan.receiveCom("COM_LATENCY_EMERGENCY", "");
    EXPECT_STREQ(viewMan.getPreference("AudioPrefs", "BaseLatencyBuffer16", 0), "YES");
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes(), 1u);
}

TEST_F(MessagesTest, SubjectsAreComparedWhole)
{
    for (const char* subject : {"COM_WARNING", "COM_WARNING_DIALOG_", "com_warning_dialog", ""})
        viewMan.receiveCom(subject, "text");
    EXPECT_EQ(viewMan.getNumQueuedMessageBoxes(), 0u);
    EXPECT_TRUE(bridge.sent.empty());
}

TEST_F(MessagesTest, TheClipboardGoesToTheRequesterCutTo959Characters)
{
    viewMan.clipboard = "short";
    viewMan.receiveCom("REQUEST_STRING_FROM_CLIPBOARD", "Tuning");
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_EQ(bridge.sent[0], "Tuning|STRING_FROM_CLIPBOARD_PASTED|short");

    viewMan.clipboard = std::string(1000, 'c');
    startLogCapture();
    viewMan.receiveCom("REQUEST_STRING_FROM_CLIPBOARD", "Presets");
    EXPECT_NE(capturedLog().find(
                  "Error: got more text from clipboard than i can handle (1000 chars). Will cut after "
                  "959 chars."),
              std::string::npos);
    ASSERT_EQ(bridge.sent.size(), 2u);
    EXPECT_EQ(bridge.sent[1], "Presets|STRING_FROM_CLIPBOARD_PASTED|" + std::string(959, 'c'));
}

TEST_F(MessagesTest, TextIsCopiedToTheClipboard)
{
    viewMan.receiveCom("COPY_STRING_TO_CLIPBOARD", "#pgm=Lead");
    EXPECT_EQ(viewMan.clipboard, "#pgm=Lead");
}

struct KeyText
{
    const char* text;
    int32_t key;
    int32_t flags;
    const char* rest;
};

TEST_F(MessagesTest, KeysTypedAsTextTakeAltAndShiftFromTheirPrefixes)
{
    const KeyText cases[] = {
        {"@^x", 'x', 9, "x"},  {"^@x", 'x', 9, "x"},      {"x", 'x', 0, "x"},
        {"@@ab", 'a', 8, "ab"}, {"^^^b", 'b', 1, "b"}, {"@", 0, 8, ""},
    };
    for (const KeyText& typed : cases)
    {
        viewMan.keys.clear();
        viewMan.keyTexts.clear();
        viewMan.receiveMessage(nullptr, ZQ_Message_KeyText, 0, const_cast<char*>(typed.text));
        ASSERT_EQ(viewMan.keys.size(), 1u) << typed.text;
        EXPECT_EQ(viewMan.keys[0], std::make_pair(typed.key, typed.flags)) << typed.text;
        EXPECT_EQ(viewMan.keyTexts[0], typed.rest) << typed.text;
    }
}

TEST_F(MessagesTest, ObjectMessagesRefreshParametersAndIdentify)
{
    viewMan.receiveMessage(nullptr, ZQ_Message_PresetChanged, 0, nullptr);
    EXPECT_TRUE(viewMan.isParameterRefreshPending());
    ZQ_Object* identified = nullptr;
    viewMan.receiveMessage(nullptr, ZQ_Message_Identify, 0, &identified);
    EXPECT_EQ(identified, &viewMan);
}

TEST_F(MessagesTest, TheBlockerPaneIsMadeOnceOverTheEditorAndHidden)
{
    EXPECT_EQ(viewMan.showModalBlockerPane(), nullptr) << "without a first child of the root";
    viewMan.addEditorPane()->setBounds({5, 6, 600, 400});
    ZQ_ViewControl* pane = viewMan.showModalBlockerPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(viewMan.showModalBlockerPane(), pane);
    EXPECT_STREQ(pane->getName(), "ModalMessageBlockerPane");
    EXPECT_EQ(pane->getParentControl(), viewMan.getRootControl());
    EXPECT_EQ(pane->getBounds(), (ZQ_Rect{5, 6, 600, 400}));
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(pane->getZOrder(), 40);
    EXPECT_FALSE(pane->isPersistent()) << "never written into a saved script";
    auto* kept = dynamic_cast<KeepingControl*>(pane);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->properties["hideOnInit"], "YES");
    EXPECT_EQ(kept->colour(0), viewMan.findColour("trans black"));
}
} // namespace
