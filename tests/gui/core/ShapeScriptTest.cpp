// Shapes in GUI scripts: every kind made by its GRAPHIC line with its colours and parameters, saved and
// read back the same; the rounded panes' shared shape; the status line of a shape being edited.
#include "ScriptTestControls.h"

#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Colours stand first so that the shapes below can refer to them by name. A property line names
// its shape in graphic, the parameter in name and the slot in id; the arc's angles line, for
// example, sets slot 3 to 300. Numeric values carry two decimals, as in 0.40 or 15.00, because the
// round-trip test looks for the same spelling in the saved text.
constexpr const char* shapesScript = "COLOUR name='ink' rgba='102030ff'\n"
                                     "COLOUR name='paper' rgba='f0e0d0ff'\n"
                                     "COLOUR name='glow' rgba='ff800080'\n"
                                     "GRAPHIC name='panel' path='1' type='rounded rect'\n"
                                     "GR_PROPERTY graphic='panel' name='colour' id='0' value='paper'\n"
                                     "GR_PROPERTY graphic='panel' name='colour' id='1' value='ink'\n"
                                     "GR_PROPERTY graphic='panel' name='radius' id='0' value='0.25'\n"
                                     "GRAPHIC name='card' path='1' type='lolli rect'\n"
                                     "GR_PROPERTY graphic='card' name='colour' id='2' value='glow'\n"
                                     "GR_PROPERTY graphic='card' name='shadowSize' id='0' value='0.40'\n"
                                     "GR_PROPERTY graphic='card' name='shadowAlpha' id='0' value='0.60'\n"
                                     "GRAPHIC name='group' path='1' type='captioned rect'\n"
                                     "GR_PROPERTY graphic='group' name='colour' id='3' value='ink'\n"
                                     "GR_PROPERTY graphic='group' name='caption' id='0' value='18.00'\n"
                                     "GRAPHIC name='tab' path='1' type='hexarect'\n"
                                     "GR_PROPERTY graphic='tab' name='colour' id='0' value='glow'\n"
                                     "GR_PROPERTY graphic='tab' name='hexOut' id='0' value='15.00'\n"
                                     "GRAPHIC name='pointer' path='1' type='rotate tri'\n"
                                     "GR_PROPERTY graphic='pointer' name='colour' id='0' value='ink'\n"
                                     "GR_PROPERTY graphic='pointer' name='arrowAngle' id='0' value='40.00'\n"
                                     "GRAPHIC name='scale' path='1' type='tick ring'\n"
                                     "GR_PROPERTY graphic='scale' name='colour' id='0' value='ink'\n"
                                     "GR_PROPERTY graphic='scale' name='numDivs' id='0' value='2.00'\n"
                                     "GR_PROPERTY graphic='scale' name='divLen' id='0' value='80.00'\n"
                                     "GRAPHIC name='arc' path='1' type='circ'\n"
                                     "GR_PROPERTY graphic='arc' name='colour' id='2' value='glow'\n"
                                     "GR_PROPERTY graphic='arc' name='angles' id='3' value='300.00'\n"
                                     "GR_PROPERTY graphic='arc' name='radius' id='0' value='0.30'\n"
                                     "GRAPHIC name='badge' path='1' type='star shape'\n"
                                     "GR_PROPERTY graphic='badge' name='colour' id='1' value='paper'\n"
                                     "GR_PROPERTY graphic='badge' name='cornerRadius' id='0' value='12.00'\n"
                                     "GR_PROPERTY graphic='badge' name='outlineWidth' id='0' value='1.50'\n";

// Fixture that adds saving to the script loading of its base. A save goes through a real file in a
// temporary folder that exists for one test, and the helpers turn that file back into text which
// can be searched or compared.
class ShapeScriptTest : public ScriptTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so its state is ready before this fixture adds the folder.
        ScriptTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the name, which works because TearDown removes
        // the folder with everything in it.
        folder = std::filesystem::temp_directory_path() / ("zq-shape-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Saves the manager to saved.txt and returns the whole text. The manager's current script path
    // is left pointing at that file. Every call uses the same file, so an earlier result stays
    // usable only because it is returned as a string of its own. If no file was written, the
    // result is empty and the searches that follow fail.
    std::string saved(ZQ_ViewMan& from)
    {
        const std::filesystem::path script = folder / "saved.txt";
        from.setCurrentScriptPath(script);
        from.saveSetup();
        std::ifstream in(script, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The saved lines of graphics, in their order.
    static std::string graphicLines(const std::string& script)
    {
        // rfind with position 0 can match only at the start of the line, so it works as a
        // starts-with test. The space after each keyword keeps out longer words that begin the
        // same way. A COLOUR line is dropped, and so is a line that is indented. getline strips
        // the line end, so it is put back.
        std::istringstream lines(script);
        std::string line, kept;
        while (std::getline(lines, line))
            if (line.rfind("GRAPHIC ", 0) == 0 || line.rfind("GR_PROPERTY ", 0) == 0) kept += line + "\n";
        return kept;
    }

    // The cast gives null when the graphic found is of another class, so a null check in a test
    // also proves that the type text in the script produced the right kind of shape.
    template <class Shape> Shape* shape(ZQ_ViewMan& in, const char* name)
    {
        return dynamic_cast<Shape*>(in.findGraphicAnyPath(name));
    }

    std::filesystem::path folder;
};
} // namespace

TEST_F(ShapeScriptTest, EveryKindLoadsSavesAndReloadsTheSame)
{
    load(shapesScript);
    // Colours are compared by pointer below: a shape must refer to the manager's own colour
    // object, and an equal value in another object would not pass.
    ZQ_Colour* ink = viewMan.findColour("ink");
    ZQ_Colour* glow = viewMan.findColour("glow");
    auto* panel = shape<ZQ_RoundRect>(viewMan, "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getColour(1), ink);
    EXPECT_FLOAT_EQ(panel->getRadius(), 0.25f);
    EXPECT_EQ(panel->getPath(), 1);
    ASSERT_NE(shape<ZQ_LolliRect>(viewMan, "card"), nullptr);
    EXPECT_EQ(shape<ZQ_LolliRect>(viewMan, "card")->getColour(2), glow);
    ASSERT_NE(shape<ZQ_CaptionRect>(viewMan, "group"), nullptr);
    EXPECT_EQ(shape<ZQ_CaptionRect>(viewMan, "group")->getColour(3), ink);
    ASSERT_NE(shape<ZQ_ShapeHexaRect>(viewMan, "tab"), nullptr);
    ASSERT_NE(shape<ZQ_ShapeRotateTri>(viewMan, "pointer"), nullptr);
    ASSERT_NE(shape<ZQ_ShapeTickRing>(viewMan, "scale"), nullptr);
    ASSERT_NE(shape<ZQ_ShapeCirc>(viewMan, "arc"), nullptr);
    EXPECT_EQ(shape<ZQ_ShapeCirc>(viewMan, "arc")->getColour(2), glow);
    ASSERT_NE(shape<ZQ_ShapeStar>(viewMan, "badge"), nullptr);

    // The full text is kept as well as the shape lines, because the reload needs the COLOUR lines
    // too.
    const std::string first = saved(viewMan);
    const std::string lines = graphicLines(first);
    for (const char* expected :
         {"GRAPHIC name='panel' path='1' type='rounded rect'", "name='radius' id='0' value='0.25'",
          "GRAPHIC name='card' path='1' type='lolli rect'", "name='shadowAlpha' id='0' value='0.60'",
          "GRAPHIC name='tab' path='1' type='hexarect'", "name='hexOut' id='0' value='15.00'",
          "GR_PROPERTY graphic='pointer' name='arrowAngle' id='0' value='40.00'",
          "GR_PROPERTY graphic='scale' name='divLen' id='0' value='80.00'",
          "GR_PROPERTY graphic='arc' name='angles' id='3' value='300.00'",
          "GR_PROPERTY graphic='arc' name='colour' id='2' value='glow'",
          "GR_PROPERTY graphic='badge' name='outlineWidth' id='0' value='1.50'"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;

    // A second manager starts without the first one's shapes, so whatever it saves must have come
    // from the text. Its root is made before the load.
    TestPlatformViewMan other{&bridge};
    other.makeRoot();
    other.loadSetupFromText(first.c_str(), 1, nullptr);
    // Only the shape lines are compared, so other content of the two saves may differ without
    // failing the test. Their order counts, since the lines are compared as one string.
    EXPECT_EQ(graphicLines(saved(other)), lines);
    ASSERT_NE(shape<ZQ_ShapeStar>(other, "badge"), nullptr);
    // The reloaded shape must use the colour of its own manager, not the object that belongs to
    // the first one.
    EXPECT_EQ(shape<ZQ_ShapeStar>(other, "badge")->getColour(1), other.findColour("paper"));
}

TEST_F(ShapeScriptTest, RoundedPanesShareOneRoundRectInThePaneColours)
{
    // Both default colours are registered before the first pane is created, so they can be found
    // when the shared shape is set up.
    viewMan.addColour(new ZQ_Colour(&viewMan, "defaultBackground", 0x202020FF));
    viewMan.addColour(new ZQ_Colour(&viewMan, "defaultBorder", 0x808080FF));
    auto* first = dynamic_cast<ZQ_View_Pane*>(ZQ_View_Pane::createRounded(&viewMan, {0, 0, 100, 100}));
    // The second pane has another size, which shows that sharing does not depend on the pane's
    // rectangle.
    auto* second = dynamic_cast<ZQ_View_Pane*>(ZQ_View_Pane::createRounded(&viewMan, {0, 0, 50, 50}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    viewMan.getRootControl()->addChildControl(first);
    viewMan.getRootControl()->addChildControl(second);
    auto* shared = dynamic_cast<ZQ_RoundRect*>(viewMan.findGraphicAnyPath(ZQ_View_Pane::roundRectName));
    ASSERT_NE(shared, nullptr);
    // No further graphic follows the shared one, so the second pane did not add a shape of its
    // own. The use count of 2 below matches the two panes.
    EXPECT_EQ(shared->getNext(), nullptr);
    EXPECT_EQ(shared->getColour(0), viewMan.findColour("defaultBackground"));
    EXPECT_EQ(shared->getColour(1), viewMan.findColour("defaultBorder"));
    EXPECT_FLOAT_EQ(shared->getBorder(), 0.1f);
    EXPECT_FLOAT_EQ(shared->getRadius(), 0.1f);
    EXPECT_EQ(shared->getUseCount(), 2);
}

TEST_F(ShapeScriptTest, AShapeBeingEditedFillsTheEditStatus)
{
    load("GRAPHIC name='star' path='1' type='star shape'\n");
    auto* star = shape<ZQ_ShapeStar>(viewMan, "star");
    ASSERT_NE(star, nullptr);
    // Index 3 of the star is its cornerRadius, and the value 7 appears in the status text with two
    // decimals.
    star->changeParam(3, 7.0f);
    // The pointer is fetched once and read again after the second change, so the status must be
    // updated in place.
    const ZQ_StatusInfo* status = viewMan.getStatusInfo(1);
    EXPECT_STREQ(status->parameterName, "RRParam");
    EXPECT_STREQ(status->text, "cornerRadius: 7.00");
    // Changing a parameter fills in the text but does not by itself show the status.
    EXPECT_FALSE(viewMan.isStatusInfoShown(1));
    // An index outside the table keeps the text.
    star->changeParam(9, 1.0f);
    EXPECT_STREQ(status->text, "cornerRadius: 7.00");
}

TEST_F(ShapeScriptTest, AnArcRadiusOutsideTheControlIsRefusedWithItsValueLogged)
{
    // Radii within the control are taken, in any order; the refused ones keep their values.
    const std::string script = "GRAPHIC name='arc' path='0' type='circ'\n"
                               "GR_PROPERTY graphic='arc' name='radius' id='0' value='0.45'\n"
                               "GR_PROPERTY graphic='arc' name='radius' id='1' value='0.49'\n"
                               "GR_PROPERTY graphic='arc' name='radius' id='3' value='1000000'\n"
                               "GR_PROPERTY graphic='arc' name='radius' id='2' value='-0.5'\n"
                               "GR_PROPERTY graphic='arc' name='colour' id='0' value='ink'\n";
    // Capture starts before the load because the refusals are logged while the script is being
    // read.
    startLogCapture();
    load(std::string("COLOUR name='ink' rgba='102030ff'\n") + script);
    const std::string log = capturedLog();
    // The log repeats the refused number as the script wrote it, 1000000 and not 1000000.00,
    // unlike saved values with their two decimals.
    for (const char* refused : {"radius 1000000", "radius -0.5"})
        EXPECT_NE(log.find(std::string("Shape arc: ") + refused + " outside the control, line ignored"),
                  std::string::npos)
            << refused << log;
    auto* arc = shape<ZQ_ShapeCirc>(viewMan, "arc");
    ASSERT_NE(arc, nullptr);
    // The colour line comes after both refused lines, so finding it applied proves that a refusal
    // skips one line and the load carries on.
    EXPECT_EQ(arc->getColour(0), viewMan.findColour("ink"));
    const std::string lines = graphicLines(saved(viewMan));
    // Slots 0 and 1 hold what the script gave them. Slots 2 and 3 are saved as 0.45 although their
    // lines asked for -0.5 and 1000000, so neither refused number reached the shape.
    for (const char* kept : {"name='radius' id='0' value='0.45'", "name='radius' id='1' value='0.49'",
                             "name='radius' id='2' value='0.45'", "name='radius' id='3' value='0.45'"})
        EXPECT_NE(lines.find(kept), std::string::npos) << kept << lines;
}
