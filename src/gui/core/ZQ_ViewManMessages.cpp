// What reaches the view manager as InterCom messages from the audio side and as object messages inside
// the editor, and the queue of modal message boxes the timer shows.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ModalMessageBoxKinds.h"
#include "gui/core/ZQ_ViewControl.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t maxPreferenceText = 63;

bool is(const char* subject, const char* name)
{
    return std::strcmp(subject, name) == 0;
}
} // namespace

void ZQ_ViewMan::receiveCom(const char* subject, const char* text)
{
    if (!subject) return;
    const std::string content = text ? text : "";
    if (is(subject, "COM_AUDIO_PREF_STATE_REPORT"))
    {
        const size_t colon = content.find(':');
        if (colon == std::string::npos)
        {
            ZQ_STD::logPrintf(
                "error: ZQ_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage no delimiter "
                "':' found");
            ZQ_STD::logPrintf("ZQ_ViewMan::receiveCom failed to parse %s %s", subject, content.c_str());
            return;
        }
        const std::string name = content.substr(0, std::min(colon, maxPreferenceText));
        const std::string value = content.substr(colon + 1, maxPreferenceText);
        storePreference("AudioPrefs", name.c_str(), value.c_str(), 0, 3, true);
    }
    else if (is(subject, "COM_LATENCY_EMERGENCY"))
    {
        queueMessageBox(new ZQ_View_BaseLatencyEmergencyMessageBox(this));
        storePreference("AudioPrefs", "BaseLatencyBuffer16", "YES", 0, 3, true);
    }
    else if (is(subject, "COM_WAVETABLE_MISSING"))
        queueMessageBox(new ZQ_View_WavetableFileMissingMessageBox(this, content.c_str()));
    else if (is(subject, "COM_WARNING_DIALOG"))
        queueMessageBox("Warning", content);
    else if (is(subject, "REQUEST_STRING_FROM_CLIPBOARD"))
    {
        std::string clipboardText = getClipboardText();
        if (clipboardText.size() > maxClipboardReply)
        {
            ZQ_STD::logPrintf(
                "Error: got more text from clipboard than i can handle (%d chars). Will cut after %d "
                "chars.",
                int(clipboardText.size()), int(maxClipboardReply));
            clipboardText.resize(maxClipboardReply);
        }
        if (viewInterface)
            viewInterface->sendInterComMessage(content.c_str(), "STRING_FROM_CLIPBOARD_PASTED",
                                               clipboardText.c_str());
    }
    else if (is(subject, "COPY_STRING_TO_CLIPBOARD"))
    {
        if (!copyTextToClipboard(content.c_str())) ZQ_STD::logPrintf("copyTextToClipboard didn't work");
    }
}

void ZQ_ViewMan::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_Identify:
        if (data) *static_cast<ZQ_Object**>(data) = this;
        return;
    case ZQ_Message_PresetChanged:
        requestParameterRefresh();
        return;
    case ZQ_Message_KeyText:
    {
        const char* text = static_cast<const char*>(data);
        if (!text) return;
        int32_t flags = 0;
        for (; *text == '@' || *text == '^'; ++text)
            flags |= *text == '@' ? 8 : 1;
        input.busy = false;
        handleKeyEvent(uint8_t(*text), flags, text);
        return;
    }
    case ZQ_Message_NoGuiQuery:
        // The message control is what the no-GUI-resources pane leaves while it is shown.
        if (data) *static_cast<int32_t*>(data) = anchors.messageControl ? 1 : 0;
        return;
    default:
        ZQ_Object::receiveMessage(sender, message, param, data);
    }
}

ZQ_ViewControl* ZQ_ViewMan::showModalBlockerPane()
{
    constexpr const char* name = ZQ_View_BaseModalMessageBox::blockerPaneName;
    if (!root) return nullptr;
    if (auto* existing = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, name))) return existing;
    ZQ_ViewControl* first = root->getFirstChildControl();
    if (!first) return nullptr;
    ZQ_ViewControl* pane = createControl("Pane", &first->getBounds());
    if (!pane) return nullptr;
    pane->setOrigin(false, true, false);
    pane->setEditMode(false);
    pane->setProperty("hideOnInit", 0, "YES");
    pane->setColour(findColour("trans black"), 0);
    pane->setZOrder(40);
    pane->setName(name);
    root->addChildControl(pane);
    // Adding shows a child as its parent is shown.
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    root->redraw();
    return pane;
}


void ZQ_ViewMan::queueMessageBox(const std::string& title, const std::string& text)
{
    queueMessageBox(new ZQ_View_SimpleMessageBox(this, title, text));
}
