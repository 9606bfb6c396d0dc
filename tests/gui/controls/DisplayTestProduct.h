#pragma once
// ZOF2 with modules for the value display and its reference menu:
//   "DT: DispTest" (listed in the reference menu, level 0): "Hid" 0..3 whose value 1 is named
//   "#hidden"; "Msk" 0..5 allowing only 0, 2 and 5; "Cmd" 0..2, a command parameter; "Lst" 0..9 with
//   the named value list "Lst"; "Src" 0..20, a modulation-source selector; "Tgt" a float modulation
//   target 0..1; "Far" 10..12 named "Ten" .. "Twelve".
//   "MX1: Matrix1" (not listed): "Slot" a matrix-slot reference -1..1000, then its companions "Src1"
//   0..3 (default 1) named "Slot #1 Source", "Dep1" 0..4 (default 2), the float "Amt", and "Slot2",
//   a reference that ends the slot.
//   "HID: Hidden" (not listed): "Nope" a float modulation target.
// The meta rows of "PCore" have one link each ("MT11"). It keeps the state texts it is given, with the
// texts of "PCore" "PFile" and "PFold" at that moment, and the InterCom messages to "AudioMan".
#include "effect/ZOF2_AudioMan.h"

#include <string>
#include <vector>

class DisplayTestProduct : public ZOF2_AudioMan
{
  public:
    DisplayTestProduct();
    void createModules() override;
    void setStateInfo(const char* text, int32_t length, int32_t mode) override;
    void receiveCom(const char* subject, const char* text) override;

    struct LoadedState
    {
        std::string text, file, folder;
    };
    std::vector<std::string> loadedStates;
    std::vector<LoadedState> loadedWith;
    std::vector<std::pair<std::string, std::string>> audioManMessages;
};
