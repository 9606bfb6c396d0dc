#pragma once
// The message boxes of the editor: a plain warning, a missing wavetable, a reset base latency, and the
// question before the init preset is loaded.
#include "gui/core/ZQ_ModalMessageBox.h"

#include <functional>

// "OK" alone; confirm and abort end the box.
class ZQ_View_SimpleMessageBox : public ZQ_View_BaseModalMessageBox
{
  public:
    ZQ_View_SimpleMessageBox(ZQ_ViewMan* viewMan, std::string headline, std::string message);
    void onConfirmButtonClicked() override;
    void onAbortButtonClicked() override;
    void onDisagreeButtonClicked() override;
};

class ZQ_View_WavetableFileMissingMessageBox : public ZQ_View_SimpleMessageBox
{
  public:
    static constexpr size_t messageSize = 1024;
    ZQ_View_WavetableFileMissingMessageBox(ZQ_ViewMan* viewMan, const char* fileName);
};

class ZQ_View_BaseLatencyEmergencyMessageBox : public ZQ_View_SimpleMessageBox
{
  public:
    explicit ZQ_View_BaseLatencyEmergencyMessageBox(ZQ_ViewMan* viewMan);
};

// "OK" and "Cancel"; confirm runs the loader it was given (the display's init state).
class ZQ_View_InitPlugiStateMessageBox : public ZQ_View_SimpleMessageBox
{
  public:
    ZQ_View_InitPlugiStateMessageBox(ZQ_ViewMan* viewMan, std::function<void()> loadInitPreset);
    void onConfirmButtonClicked() override;

  private:
    std::function<void()> loadInitPreset;
};
