#pragma once
// A synthesizer-like test product for the XY controls: ZOF2 renamed "Pendra2" (the product the XY
// pad's wizards are made for) with eight meta rows of eight links in "PCore" and modules of its own:
//   "VCF1" .. "VCF4": "Res" 0..100, "Cut" 0..127, "FM1" and "FM2" -100..100;
//   "ENV1" .. "ENV4": "Dec" and "Rel" 0..10, "Vel" and "Sus" 0..1;
//   "PMas": the pads' labels "XY1L" .. "XY4L" and titles "XY1T" .. "XY4T" (texts of 32 bytes);
//   "MXY" for the multi XY: "Focus" (0..3), "S1" .. "S4" (0..1), "X1" .. "X4" and "Y1" .. "Y4"
//   (-100..100), "Menu" (a table of 6 menu records), "Cmd" (4 bytes), "Cmd8" (8 bytes), "CmdI" (integer),
//   "X_5" (-100..100), whose key names a fifth pad, and "ML05" and "ML91" (-100..100), link keys of
//   meta rows that do not exist.
// Without cutoffs the filters lack "Cut", the first wizard's Y targets.
#include "effect/ZOF2_AudioMan.h"

#include <string>

class XYTestProduct : public ZOF2_AudioMan
{
  public:
    // Named "ZOF2" it is ZOF2 with the extra modules.
    explicit XYTestProduct(const char* productName = "Pendra2", bool withCutoffs = true);
    void createModules() override;

  private:
    bool withCutoffs;
};

// The first control under the root sizes the editor, so tests place their controls in this pane.
inline std::string inMainPane(const std::string& controls)
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n" + controls;
}
