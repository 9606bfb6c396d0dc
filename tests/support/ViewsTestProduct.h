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
// and "Tilt", a name no filter configuration has.
//
// "Mods" (modulation table): the source selectors "S1".."S4" (the whole source list, "Lfo1" at 11), the
// first three with the depths "D1".."D3" (-100..100, default 0) as their linked keys; "S4" has none.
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
