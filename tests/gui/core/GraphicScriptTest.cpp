/*
 * Checks how GRAPHIC and GR_PROPERTY script lines find, create and change graphics, and how a
 * saved setup reads back. Strips are added by hand, as a GRAPHIC line only finds them, while a
 * small shape type is registered so that lines can create it. Text is loaded into one view
 * manager, saved to a temporary file and loaded into a second one for comparison. The last test
 * covers lookup when two themes share a name.
 */
#include "ScriptTestControls.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// A graphic type that GRAPHIC lines can create, as shapes and stacks register theirs.
class ScriptShape : public ZQ_Graphic
{
  public:
    using ZQ_Graphic::ZQ_Graphic;
    const char* getTypeName() const override { return "script shape"; }
    void draw(ZQ_Context&, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) override {}
    // The factory that the view manager calls for a GRAPHIC line of this type. It only builds and
    // names the shape; the caller has to add it to the view manager's list.
    static ZQ_Graphic* make(ZQ_ViewMan* viewMan, int32_t themeIndex, const char* name)
    {
        auto* shape = new ScriptShape(viewMan, themeIndex);
        shape->setName(name);
        return shape;
    }
};

class GraphicScriptTest : public ScriptTest
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first, since the tests here use the view manager and load() it
        // provides.
        ScriptTest::SetUp();
        // Registration is static, not tied to one view manager, and must come before any script
        // that names the type is loaded.
        ZQ_ViewMan::registerShapeType("script shape", ScriptShape::make);
        folder = std::filesystem::temp_directory_path() / ("zq-graphic-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A frame strip of the "Animations" folder as the image loading makes it, retained by a control.
    ZQ_MultiFrameGraphic* addStrip(ZQ_ViewMan& to, const char* name)
    {
        auto* strip = new ZQ_MultiFrameGraphic(&to, 0);
        strip->setName(name);
        strip->setPath(4);
        // No file of this name is ever written to the folder. The frame is there so that the save
        // test can check that frames get no lines of their own.
        strip->add(new ZQ_AGG_Graphic(&to, folder / "none.png", "none.png", 0));
        to.addGraphic(strip);
        strip->retain(nullptr, 0);
        return strip;
    }

    // Saves the setup through a real file and returns its text. The script path has to be set
    // first, as saveSetup() takes no path and writes to the current one.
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

    std::filesystem::path folder;
};

// A copy of the values that properties can change, so a strip can be compared with one owned by
// another view manager.
struct StripValues
{
    float width, height;
    bool scalable;
    float adjustments[ZQ_Graphic::numPublishedAdjustments];
};

StripValues valuesOf(const ZQ_Graphic& graphic)
{
    StripValues values{graphic.getWidth(), graphic.getHeight(), graphic.isScalable(), {}};
    for (int32_t i = 0; i < ZQ_Graphic::numPublishedAdjustments; ++i)
        values.adjustments[i] = graphic.getAdjustment(i);
    return values;
}

void expectSame(const StripValues& a, const StripValues& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.scalable, b.scalable);
    for (int32_t i = 0; i < ZQ_Graphic::numPublishedAdjustments; ++i)
        EXPECT_EQ(a.adjustments[i], b.adjustments[i]) << i;
}
} // namespace

TEST_F(GraphicScriptTest, StripPropertiesLoadSaveAndLoadToTheSameValues)
{
    // The strip must exist before the script is loaded, because its GRAPHIC line has to match it
    // by name and path.
    ZQ_MultiFrameGraphic* strip = addStrip(viewMan, "dial_rot300");
    load("GRAPHIC name='dial_rot300' path='4' type='multi'\n"
         "GR_PROPERTY graphic='dial_rot300' name='width' id='0' value='48.50'\n"
         "GR_PROPERTY graphic='dial_rot300' name='height' id='0' value='40.00'\n"
         "GR_PROPERTY graphic='dial_rot300' name='scalable' id='0' value='no'\n"
         "GR_PROPERTY graphic='dial_rot300' name='Exposure' id='0' value='10.00'\n"
         "GR_PROPERTY graphic='dial_rot300' name='Gamma' id='0' value='0.50'\n"
         "GR_PROPERTY graphic='dial_rot300' name='Saturation' id='0' value='0.25'\n");
    // The line found the strip of the image folder and made nothing new.
    EXPECT_EQ(viewMan.getFirstGraphic(), strip);
    // Together with the check above this proves that the list holds one graphic, so the line added
    // no second strip.
    EXPECT_EQ(strip->getNext(), nullptr);
    const StripValues loaded = valuesOf(*strip);
    EXPECT_EQ(loaded.width, 48.5f);
    EXPECT_FALSE(loaded.scalable);
    EXPECT_EQ(loaded.adjustments[ZQ_Graphic::adjustExposure], 10.0f);
    EXPECT_EQ(loaded.adjustments[ZQ_Graphic::adjustSaturation], 0.25f);

    const std::string text = saved(viewMan);
    EXPECT_NE(text.find("\n\nGRAPHIC name='dial_rot300' path='4' type='multi'"), std::string::npos) << text;
    // At its record's default, which a new graphic does not have.
    EXPECT_NE(text.find("name='Gamma' id='0' value='0.50'"), std::string::npos) << text;
    EXPECT_EQ(text.find("none.png"), std::string::npos) << text;     // frames are image files

    TestPlatformViewMan other{&bridge};
    other.makeRoot();
    // The second view manager needs its own strip of the same name before the text is loaded,
    // otherwise the property lines would have nothing to act on.
    ZQ_MultiFrameGraphic* again = addStrip(other, "dial_rot300");
    other.loadSetupFromText(text.c_str(), 1, nullptr);
    // Compares with the values taken after the first load, so a property lost or altered by saving
    // shows up here.
    expectSame(valuesOf(*again), loaded);
}

TEST_F(GraphicScriptTest, GraphicLinesCreateOnlyRegisteredTypes)
{
    // Theme 2 differs from the path of 1 in the ring's line, so the checks below can tell the two
    // numbers apart.
    viewMan.setCurrentGraphicPath(2);
    load("GRAPHIC name='knob' path='2' type='png'\n"
         "GR_PROPERTY graphic='knob' name='width' id='0' value='10'\n"
         "GRAPHIC name='blob' path='7' type='no such type'\n"
         "GR_PROPERTY graphic='blob' name='width' id='0' value='10'\n"
         "GRAPHIC name='ring' path='1' type='script shape'\n"
         "GR_PROPERTY graphic='ring' name='height' id='0' value='12.5'\n"
         "GR_PROPERTY graphic='ring' name='Hue' id='0' value='0.75'\n",
         0);
    auto* ring = dynamic_cast<ScriptShape*>(viewMan.getFirstGraphic());
    ASSERT_NE(ring, nullptr);
    // The ring is the only graphic made. The png line and the unknown type create nothing, and the
    // property lines that follow them are passed over without disturbing the ring's.
    EXPECT_EQ(ring->getNext(), nullptr);
    EXPECT_STREQ(ring->getName(), "ring");
    EXPECT_EQ(ring->getPath(), 1);
    // Made in the current theme, where it is found; the menu group is its own.
    EXPECT_EQ(ring->getThemeIndex(), 2);
    EXPECT_EQ(viewMan.findGraphicAnyPath("ring"), ring);
    // The second argument is a theme, not a path: the ring has path 1 but lives in theme 2, so
    // this lookup finds nothing.
    EXPECT_EQ(viewMan.findGraphic("ring", 1), nullptr);
    EXPECT_EQ(ring->getHeight(), 12.5f);
    EXPECT_EQ(ring->getAdjustment(ZQ_Graphic::adjustHue), 0.75f);
    // An included script's graphics are not written back.
    EXPECT_FALSE(ring->isPersistent());
    EXPECT_EQ(viewMan.findGraphicAnyPath("knob"), nullptr);
    EXPECT_EQ(viewMan.findGraphicAnyPath("blob"), nullptr);
}

TEST_F(GraphicScriptTest, ANameOfTwoThemesResolvesToTheCurrentThemeElseTheDefault)
{
    struct Case
    {
        int32_t current;
        int32_t expectedTheme;
    } cases[] = {{0, 0}, {3, 3}, {5, 0}};
    auto* base = ScriptShape::make(&viewMan, 0, "knob");
    auto* themed = ScriptShape::make(&viewMan, 3, "knob");
    viewMan.addGraphic(base);
    viewMan.addGraphic(themed);
    // Makes the path differ from the theme. A lookup that compared the current theme 3 with the
    // path would miss this graphic.
    themed->setPath(4);
    for (const Case& c : cases)
    {
        viewMan.setCurrentGraphicPath(c.current);
        ZQ_Graphic* found = viewMan.findGraphicAnyPath("knob");
        ASSERT_NE(found, nullptr) << c.current;
        EXPECT_EQ(found->getThemeIndex(), c.expectedTheme) << c.current;
    }
}
