#pragma once
// ZOF2 with the parameters the rotary controls' tests need, in module "RT1":
//   "R20", "R30", "R60", "Wide" floats 0..20, 0..30, 0..60, 0..5000 (default 0);
//   "Unit" float 0..1;
//   "Hid" float 0..100 of flag 0x100; "Sym" float -100..100 (default 0);
//   "Src" selector 0..3 named "none", "LFO 1", "LFO 2", "Env"; "Src2" selector 0..1 "Left", "Right";
//   "Sel39", "Sel40" selectors 0..39 and 0..40 named "Value 0" and up; "Hide" 0..2 "Low", "#hidden", "High";
//   "Row0" .. "Row23" floats 0..100, a recorded row; "Step" a meter 0..7;
//   "Dial" float 0..8, the snapshot dial's position; "DMtr" a meter 0..8;
//   "A0" .. "A7" and "B0" .. "B7" floats 0..100 (default 0), two snapshot entries of eight slots;
//   "Ang", "Rad" meters 0..100.
// and "MM1" with "Source" (0..8, default 2) and "Depth1" .. "Depth3" (-100..100).
#include "effect/ZOF2_AudioMan.h"

class RotaryTestProduct : public ZOF2_AudioMan
{
  public:
    static constexpr const char* moduleName = "RT1";
    RotaryTestProduct();
    void createModules() override;
};
