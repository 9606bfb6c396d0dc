#include "gui/core/ZQ_ModalMessageBoxKinds.h"

#include "foundation/ZQ_Log.h"

#include <cstdio>

ZQ_View_SimpleMessageBox::ZQ_View_SimpleMessageBox(ZQ_ViewMan* viewMan, std::string headline,
                                                   std::string message)
    : ZQ_View_BaseModalMessageBox(std::move(headline), std::move(message), "OK",
                                  &ZQ_ModalMessageBoxLayout::confirmOnly, viewMan)
{
}

void ZQ_View_SimpleMessageBox::onConfirmButtonClicked()
{
    done = true;
    ZQ_STD::logPrintf("onConfirmButtonClicked");
}

void ZQ_View_SimpleMessageBox::onAbortButtonClicked()
{
    done = true;
    ZQ_STD::logPrintf("onAbortButtonClicked");
}

void ZQ_View_SimpleMessageBox::onDisagreeButtonClicked()
{
    ZQ_STD::logPrintf("onDisagreeButtonClicked");
}

namespace
{
std::string wavetableMessage(const char* fileName)
{
    char text[ZQ_View_WavetableFileMissingMessageBox::messageSize];
    std::snprintf(
        text, sizeof text,
        "Wavetable file '%s' could not be found in preset or wavetable directory. Maybe it was moved or "
        "renamed.\nPlease check wavetable settings.",
        fileName ? fileName : "");
    return text;
}
} // namespace

ZQ_View_WavetableFileMissingMessageBox::ZQ_View_WavetableFileMissingMessageBox(ZQ_ViewMan* viewMan,
                                                                               const char* fileName)
    : ZQ_View_SimpleMessageBox(viewMan, "File Missing", wavetableMessage(fileName))
{
}

ZQ_View_BaseLatencyEmergencyMessageBox::ZQ_View_BaseLatencyEmergencyMessageBox(ZQ_ViewMan* viewMan)
    : ZQ_View_SimpleMessageBox(
          viewMan, "Base Latency Reset",
          "'Base Latency' was reset to the default setting of '16 samples' due to your host "
          "sending irregular buffer sizes.\n\nFor more information refer to the manual "
          "section Configuration > Audio > Base Latency\n")
{
}

ZQ_View_InitPlugiStateMessageBox::ZQ_View_InitPlugiStateMessageBox(ZQ_ViewMan* viewMan,
                                                                   std::function<void()> loadInitPreset)
    : ZQ_View_SimpleMessageBox(viewMan, "Load Init Preset?", "Beware, current setting will be lost!"),
      loadInitPreset(std::move(loadInitPreset))
{
    layout = &ZQ_ModalMessageBoxLayout::confirmAndAbort;
}

void ZQ_View_InitPlugiStateMessageBox::onConfirmButtonClicked()
{
    done = true;
    if (loadInitPreset) loadInitPreset();
}
