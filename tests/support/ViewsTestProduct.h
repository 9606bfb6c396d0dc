#pragma once
// The product the tests of the views libraries (editors, displays, modulation, preset views) open the
// editor on: the kinds product (ZOF2 with its MSEG, LFO and matrix modules, and "Kinds") with one
// module more per view family, each made from a parameter table (support/TableModule.h). A family's
// module is one block at the end of createModules; its header comment lists the parameters.
//
// Modulation: the matrix modules "MM1: MM1" and "MM2: MM2", each with the source selectors "Source" and
// "Via" (the whole source list) and for the slots 1 to 4 the integers "Dest<n>" (-1..100000, the target's
// index), the floats "Depth<n>" (-100..100), "Curve<n>" (-1..1), "Slew<n>" (0..1) and the integers
// "Qntze<n>" (0..16), "Rect<n>" and "SH<n>" (0..1), all 0 at first; "Tgt: Target" with the modulatable
// floats "T1" to "T4" (0..100, default 50) and the source selector "Src".
//
// "EQ" (EQ displays): "F1".."F8" floats 0..100 (default 50), "G1".."G8" -24..24 (0), "Q1".."Q8" 0..100
// (20), "OG" -36..36 (0); a meter of the same range for each, its key followed by "M" ("F1M", "OGM");
// "Mode" 0..5 named "4 Peaks", "LS-Peak-Peak-HS", "LP-BP-BP-HP", "4 Bandpasses", "Panned Bandpasses"
// and "Tilt", a name no filter configuration has. For the six- and four-band displays "E6F1".."E6F6",
// "E6G1".., "E6Q1".., "E6OG" and "E4F1".."E4F4", "E4G1".., "E4Q1".., "E4OG" of the same ranges but for the
// gains (-100..100, room for the paste buffer's start), each with its meter ("E6F1M"), and the EQ Modes
// "M3" (0..3) and "M4" (0..4); for the spline EQ "SF1".."SF8"
// (semitones above 55 Hz, -24..108, the first four 12, 36, 60 and 84), "SG1".."SG8" (-12..12, 0),
// "SQ1".."SQ8" (0..100, 20) and the global gain "SGG" (-12..12, 0).
//
// "Graph" (data graphs): the blocks an engine publishes, written by the tests: "Crv" (type word 0x104,
// 4 curves of 256 values), "Scp" (0x104, 512 bytes), "Spec" (8200 bytes), "Spec2" (8192), "Pts" (0x704,
// 1024 pairs), "Recs" (8192 bytes), "Cfg" (24 bytes); the meters "Upd" 0..1000, "MOn" and "MOff" 0..1;
// "Src1".."Src4" scope selectors 0..12 named "Off", "LFO1:Out" .. "Tap D", "Graph:Out"; "Whl" a float 0..4
// (2); "Out" a meter -1..1 of source class 1 (flag 0x10000), the scope source "Graph:Out".
//
// "Stp" (step editor): the integers "SMode" (0..3, a step mode beyond the three styles), "NTab" (0..17,
// so a step count through the count table), "NT20" (0..20, a table index past the table) and "NBig"
// (0..300, a count past the 128 steps), the meter "Ph" (0..1, the wave display's position) and the step
// chunks (kind 9) "S512" (512 bytes) and "Big" (600 bytes); the rest of its ports go to LFO1.
//
// "Mods" (modulation table): the source selectors "S1".."S4" (the whole source list, "Lfo1" at 11), the
// first three with the depths "D1".."D3" (-100..100, default 0) as their linked keys; "S4" has none.
//
// "Seg" (segment envelope): "Env" a plain data block of 904 bytes (all zero at first) and the switches
// "Saw", "Sq" and "Tri" (0..1) for the shape buttons the scripts link to the view's listener ports.
//
// "SegSel" (segment selector): the row masks "SA".."SD" (0..255), the meters "MA".."MD" (0..7) and the row
// switches "R1".."R4" (0..1) for the buttons the scripts link to the selector's listener ports.
//
// "MP" (multipoint editor): the wave set "Crv" (kind 2, 8196 bytes), the wave tables "Tab" (kind 4, 8192
// bytes) and "Tab2" (kind 4, 4000 bytes, short of a whole table record), the morph position "Sel" (a
// float -2..20, default -2) and the edit mode "Mode" (0..7, past the three modes).
//
// "Wires" (patch wires): the source selectors "W1".."W4" (the whole source list, so their Wire Outs are
// "Wire@Lfo1" and so on), "W21" and "W22" with 21 and 22 values named "Item0", "Item1" and on, the source
// selectors "W5" and "W6" of one long name, "Twin Source", and the Wireboss's texts "WSeq" (long name
// "WireSequence", 16384 bytes) and "WCol" ("WireColorMap", 2048 bytes). WiresWithoutTextsProduct has the
// module without "W5", "W6" and the texts.
//
// "WT" (wavetable selector): "File" the wavetable file record (binary, 624 bytes, all zero at first) and
// "Status" the loading progress (a meter 0..1). The selector's Wavetables folder is the test's own.
//
// "Sav" (preset saver): "Kinds" the preset name of module "Kinds" (a text of 16 bytes, named after the
// module whose presets it names), "Tuning" a tuning name (64 bytes) in a module without a tuning table,
// and "Fmt" a save format (0..4) named "native", "nksf", "nksfx", "qmp", "qmp extended".
//
// The gallery (tests/data/gui/gallery.txt) shows one page per view family on this product under the
// layer selector "pages"; openGallery opens it on one page. The control types of the tests' own that the
// gallery shows (support/TestTableControl.h) are registered by openGallery; a views test program
// (zq_add_views_test) builds them.
#include "support/EditorFixture.h"

#include <memory>
#include <string>

class ViewsTestProduct : public KindsProduct
{
  public:
    static constexpr int32_t viewsID = ZQ_FourCC("ZQvw");
    ViewsTestProduct() : KindsProduct(viewsID, "Views") {}
    void createModules() override;
};

// The kinds product with the patch wires' selectors and no Wireboss texts.
class WiresWithoutTextsProduct : public KindsProduct
{
  public:
    static constexpr int32_t wiresID = ZQ_FourCC("ZQwn");
    WiresWithoutTextsProduct() : KindsProduct(wiresID, "WiresWithoutTexts") {}
    void createModules() override;
};

// An editor on the views test product, and the product it was opened on.
struct ViewsEditor
{
    ViewsEditor();
    ViewsTestProduct* product;
    EditorFixture editor;

  private:
    explicit ViewsEditor(std::unique_ptr<ViewsTestProduct> made);
};

// The gallery's script text.
std::string galleryScript();
// Opens the gallery at its size (800 x 600 points) and the GUI scale, showing the page of that name
// (the layer of the pane "Gallery"); images the page reads are written before.
void openGallery(EditorFixture& editor, const std::string& page, float guiScale = 1.0f);
