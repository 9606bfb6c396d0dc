#include "gui/graphics/ZQ_Colour.h"

#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_GuiOwner.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// A view manager as far as colours need one: a host, a colour chain and ids.
class ColourOwner : public ZQ_GuiOwner
{
  public:
    ~ColourOwner() override { delete first; }
    ZQ_ObjectHost* getViewHost() override { return &host; }
    void addGraphic(ZQ_Graphic*) override {}
    void queueImageWork(ZQ_Graphic*) override {}
    void addColour(ZQ_Colour* colour) override
    {
        colour->ZQ_Object::setHost(&host);
        if (first)
            first->addSibling(colour);
        else
            first = colour;
    }
    ZQ_Colour* findColour(const char* name) override
    {
        if (!name) return first;
        return dynamic_cast<ZQ_Colour*>(findNamedNode(first, name));
    }
    int32_t nextControlID() override { return ++ids; }
    bool isEditMode() const override { return false; }
    ZQ_Context* createContext(int32_t, int32_t) override { return nullptr; }

    ZQ_ObjectHost host;
    ZQ_Colour* first = nullptr;
    int32_t ids = 0;
};

struct Rgba
{
    float r, g, b, a;
};

void expectRgba(const ZQ_Colour& colour, Rgba expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(colour.getRed(), expected.r) << what;
    EXPECT_FLOAT_EQ(colour.getGreen(), expected.g) << what;
    EXPECT_FLOAT_EQ(colour.getBlue(), expected.b) << what;
    EXPECT_FLOAT_EQ(colour.getAlpha(), expected.a) << what;
}

// What a function writes to a FILE.
template <typename Write> std::string written(Write write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    write(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

ZQ_Colour* addStop(ZQ_Colour& gradient, ColourOwner& owner, const char* name, uint32_t rgba, float at)
{
    auto* stop = new ZQ_Colour(&owner, name, rgba);
    stop->setLocation(at);
    stop->setElement(true);
    gradient.add(stop);
    return stop;
}
} // namespace

TEST(ColourTest, ScratchAndNamedColoursStartOpaqueBlack)
{
    ZQ_Colour scratch;
    EXPECT_STREQ(scratch.getName(), "plain colour");
    expectRgba(scratch, {0, 0, 0, 1}, "scratch");
    EXPECT_EQ(scratch.getObjectFlags(), 0x100400u);
    EXPECT_EQ(scratch.getId(), 0);

    ColourOwner owner;
    ZQ_Colour named(&owner, "Panel");
    expectRgba(named, {0, 0, 0, 1}, "named");
    EXPECT_EQ(named.getObjectFlags(), 0x102400u);
    EXPECT_EQ(named.getId(), 1);
    EXPECT_EQ(named.getHost(), nullptr); // the caller registers it

    ZQ_Colour word(&owner, "GRADIENT", 0xFF800040u);
    EXPECT_STREQ(word.getName(), "GRADIENT"); // the "GRADIENT" rule is the one-name constructor's
    expectRgba(word, {1.0f, 128 * 0.003921569f, 0.0f, 64 * 0.003921569f}, "0xRRGGBBAA");

    ZQ_Colour longName(&owner, "a name of forty characters, much too long");
    EXPECT_EQ(std::string(longName.getName()),
              std::string("a name of forty characters, much too long").substr(0, 31));
}

TEST(ColourTest, AutomaticNamesTakeTheCounterThenRestartAtOne)
{
    ColourOwner owner;
    ZQ_Colour::setColourCounter(5);
    auto* first = new ZQ_Colour(&owner, nullptr);
    EXPECT_STREQ(first->getName(), "Colour 5");
    EXPECT_EQ(ZQ_Colour::getColourCounter(), 6);
    owner.addColour(first);

    ZQ_Colour::setColourCounter(5);
    startLogCapture();
    ZQ_Colour second(&owner, nullptr, 0xFFu);
    std::string log = capturedLog();
    EXPECT_STREQ(second.getName(), "Colour 1");
    EXPECT_NE(log.find("Colour 'Colour 5' already exists!"), std::string::npos) << log;

    owner.addColour(new ZQ_Colour(&owner, "Colour 1"));
    ZQ_Colour::setColourCounter(5);
    startLogCapture();
    ZQ_Colour third(&owner, nullptr);
    log = capturedLog();
    EXPECT_STREQ(third.getName(), "Colour 2");
    EXPECT_NE(log.find("Colour 'Colour 1' already exists!"), std::string::npos) << log;

    ZQ_Colour::setColourCounter(3);
    ZQ_Colour gradient(&owner, "GRADIENT");
    EXPECT_STREQ(gradient.getName(), "Gradient 3");
}

TEST(ColourTest, GradientsInterpolateBetweenTheirStops)
{
    ColourOwner owner;
    ZQ_Colour gradient(&owner, "ramp", 0x00FF00FFu); // green, location 0
    addStop(gradient, owner, "red", 0xFF0000FFu, 0.5f);
    addStop(gradient, owner, "blue", 0x0000FFFFu, 1.0f);
    ASSERT_TRUE(gradient.isGradient());
    EXPECT_EQ(gradient.getNumElements(), 3);
    EXPECT_EQ(gradient.getElement(0), &gradient);
    EXPECT_STREQ(gradient.getElement(2)->getName(), "blue");
    EXPECT_EQ(gradient.getElement(3), nullptr);

    ZQ_Colour at;
    at.setFromGradient(&gradient, 0.75f);
    expectRgba(at, {0.5f, 0.0f, 0.5f, 1.0f}, "0.75 is the mean of red and blue");
    at.setFromGradient(&gradient, -1.0f);
    expectRgba(at, {0.0f, 1.0f, 0.0f, 1.0f}, "below 0 the gradient's own colour");
    at.setFromGradient(&gradient, 2.0f);
    expectRgba(at, {0.0f, 0.0f, 1.0f, 1.0f}, "beyond the last stop blue");
    at.setFromGradient(&gradient, 0.25f);
    expectRgba(at, {0.5f, 0.5f, 0.0f, 1.0f}, "between green and red");

    // Two stops at one location: at it the later one, below it towards the later one, above it from
    // the earlier one.
    ZQ_Colour pair(&owner, "pair", 0x000000FFu);
    addStop(pair, owner, "A", 0xFF0000FFu, 0.5f);
    addStop(pair, owner, "B", 0x0000FFFFu, 0.5f);
    addStop(pair, owner, "end", 0xFFFFFFFFu, 1.0f);
    at.setFromGradient(&pair, 0.5f);
    expectRgba(at, {0, 0, 1, 1}, "exactly at the pair");
    at.setFromGradient(&pair, 0.25f);
    expectRgba(at, {0, 0, 0.5f, 1}, "below runs towards B");
    at.setFromGradient(&pair, 0.75f);
    expectRgba(at, {1, 0.5f, 0.5f, 1}, "above starts from A");

    uint8_t pixel[4];
    gradient.getPixelAt(pixel, 0.75f);
    EXPECT_EQ(pixel[0], 127);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 127);
    EXPECT_EQ(pixel[3], 255);
}

TEST(ColourTest, PixelsArePremultipliedBgra)
{
    ZQ_Colour grey;
    grey.setRGBAFloat(0.5f, 0.5f, 0.5f, 1.0f);
    uint8_t pixel[4];
    grey.getPixel(pixel);
    EXPECT_EQ(pixel[0], 127);
    EXPECT_EQ(pixel[1], 127);
    EXPECT_EQ(pixel[2], 127);
    EXPECT_EQ(pixel[3], 255);

    ZQ_Colour halfRed;
    halfRed.setFromPixel(0x80800000u); // red 128 premultiplied by alpha 128
    EXPECT_FLOAT_EQ(halfRed.getRed(), 1.0f);
    EXPECT_FLOAT_EQ(halfRed.getAlpha(), 128 * 0.003921569f);

    // A clear pixel unpremultiplies to clear black and gives four zero bytes.
    ZQ_Colour clear;
    clear.setFromPixel(0u);
    expectRgba(clear, {0, 0, 0, 0}, "clear");
    clear.getPixel(pixel);
    EXPECT_EQ(pixel[0] | pixel[1] | pixel[2] | pixel[3], 0);

    // Values outside 0..1 give bytes held at the ends.
    ZQ_Colour bright;
    bright.setRGBAFloat(2.0f, -1.0f, 0.5f, 1.0f);
    bright.getPixel(pixel);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[1], 0);
}

TEST(ColourTest, HsvConversionsAndShifts)
{
    struct Case
    {
        Rgba rgb;
        float hue, saturation, value;
    } cases[] = {
        {{1, 1, 1, 1}, 0, 0, 1},
        {{0, 0, 0, 1}, 0, 0, 0},
        {{1, 0, 0, 1}, 0, 1, 1},
        {{0, 1, 0, 1}, 120, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 1},
        {{1, 0, 1, 1}, 300, 1, 1},
        {{0.5f, 0.25f, 0.25f, 1}, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        ZQ_Colour colour;
        colour.setRGBAFloat(c.rgb.r, c.rgb.g, c.rgb.b, 1);
        colour.updateHSV();
        const std::string what = std::to_string(c.hue);
        EXPECT_FLOAT_EQ(colour.getHue(), c.hue) << what;
        EXPECT_FLOAT_EQ(colour.getSaturation(), c.saturation) << what;
        EXPECT_FLOAT_EQ(colour.getValue(), c.value) << what;
        colour.updateRGB();
        EXPECT_NEAR(colour.getRed(), c.rgb.r, 1e-6) << what;
        EXPECT_NEAR(colour.getGreen(), c.rgb.g, 1e-6) << what;
        EXPECT_NEAR(colour.getBlue(), c.rgb.b, 1e-6) << what;
    }

    ZQ_Colour colour;
    colour.setHSV(10, 0.5f, 0.5f);
    colour.shiftHSV(-30, 0.7f, -0.7f);
    EXPECT_FLOAT_EQ(colour.getHue(), 340);
    EXPECT_FLOAT_EQ(colour.getSaturation(), 1);
    EXPECT_FLOAT_EQ(colour.getValue(), 0);
    colour.setHSV(10, 0.5f, 0.5f);
    colour.shiftHSV(400, 0, 0);
    EXPECT_FLOAT_EQ(colour.getHue(), 50); // one wrap only

    colour.setHSV(370, -0.5f, 1);
    colour.updateRGB();
    EXPECT_FLOAT_EQ(colour.getSaturation(), 0); // stored back
    expectRgba(colour, {1, 1, 1, 1}, "hue 360 and above counts as 0");
}

TEST(ColourTest, TintMixesByTheTintsAlphaAtTheColoursBrightness)
{
    ZQ_Colour colour;
    colour.setRGBAFloat(0.8f, 0.4f, 0.2f, 0.5f);
    ZQ_Colour black;
    black.setRGBAFloat(0, 0, 0, 0.5f);
    colour.tint(&black);
    expectRgba(colour, {0.4f, 0.2f, 0.1f, 0.5f}, "a black tint has factor 1");

    ZQ_Colour white;
    white.setRGBAFloat(1, 1, 1, 1); // magnitude sqrt(3) over the tint's 0.5
    ZQ_Colour red;
    red.setRGBAFloat(0.5f, 0, 0, 1);
    white.tint(&red);
    expectRgba(white, {1.0f, 0.0f, 0.0f, 1}, "results above 1 are held at 1");
}

TEST(ColourTest, AlphaAndTranslucencyReachTheStops)
{
    ColourOwner owner;
    ZQ_Colour gradient(&owner, "g", 0xFFFFFFFFu);
    ZQ_Colour* first = addStop(gradient, owner, "s1", 0xFFFFFFFFu, 0.5f);
    ZQ_Colour* second = addStop(gradient, owner, "s2", 0xFFFFFF80u, 1.0f);
    EXPECT_FALSE(first->isTranslucent(false));
    EXPECT_TRUE(first->isTranslucent(true));
    EXPECT_FALSE(gradient.isTranslucent(false)); // only the first stop is asked
    gradient.multiplyAlpha(0.5f);
    EXPECT_FLOAT_EQ(gradient.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(first->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(second->getAlpha(), 128 * 0.003921569f * 0.5f);
}

TEST(ColourTest, CopiesWithAndWithoutStops)
{
    ColourOwner owner;
    ZQ_Colour gradient(&owner, "Sunset", 0x102030FFu);
    gradient.setLocation(0.25f);
    owner.addColour(new ZQ_Colour(&owner, "unrelated"));
    addStop(gradient, owner, "one", 0xFF0000FFu, 0.3f);
    addStop(gradient, owner, "two", 0x00FF00FFu, 0.6f);
    addStop(gradient, owner, "three", 0x0000FFFFu, 1.0f)->setElement(false);

    startLogCapture();
    ZQ_Colour copy(gradient, &owner);
    const std::string log = capturedLog();
    EXPECT_STREQ(copy.getName(), "Copy of Sunset");
    EXPECT_NE(log.find("created Copy of Sunset"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(copy.getLocation(), 0.25f);
    ASSERT_EQ(copy.getNumElements(), 4);
    const char* names[] = {"Copy of one", "Copy of two", "Copy of three"};
    for (int32_t i = 1; i <= 3; ++i)
    {
        const ZQ_Colour* stop = copy.getElement(i);
        EXPECT_STREQ(stop->getName(), names[i - 1]);
        EXPECT_NE(stop, gradient.getElement(i));
        EXPECT_EQ(stop->isElement(), i != 3);
        EXPECT_FLOAT_EQ(stop->getLocation(), gradient.getElement(i)->getLocation());
    }

    gradient.ZQ_Object::setHost(&owner.host);
    ZQ_Colour value(gradient);
    EXPECT_STREQ(value.getName(), "Sunset");
    EXPECT_FALSE(value.isGradient());
    EXPECT_EQ(value.getHost(), &owner.host);
    EXPECT_EQ(value.getId(), gradient.getId());
    gradient.ZQ_Object::setHost(nullptr);
}

TEST(ColourTest, ScriptLinesAreWrittenOnMessage39)
{
    ColourOwner owner;
    auto* plain = new ZQ_Colour(&owner, "Panel", 0x80FF0040u);
    auto* ramp = new ZQ_Colour(&owner, "Ramp", 0x000000FFu);
    ramp->setLocation(0.5f);
    owner.addColour(plain);
    owner.addColour(ramp);
    ZQ_Colour* stop = addStop(*ramp, owner, "RampEnd", 0xFFFFFFFFu, 1.0f);
    auto* included = new ZQ_Colour(&owner, "Included", 0x123456FFu);
    owner.addColour(included);
    included->setOrigin(true, true, false);

    const std::string text =
        written([&](FILE* out) { owner.host.broadcast(nullptr, ZQ_GuiObject::flagColour, 39, 0, out); });
    EXPECT_EQ(text, "\n\nCOLOUR name='Panel' rgba='80ff0040'"
                    "\n\nCOLOUR name='Ramp' rgba='000000ff' location='0.500000'"
                    "\n\nCOL_ELEMENT name='RampEnd' parent='Ramp' rgba='ffffffff' location='1.000000'");

    stop->setRGBA(0u);
    EXPECT_EQ(written([&](FILE* out) { stop->writeScript(out); }),
              "\n\nCOL_ELEMENT name='RampEnd' parent='Ramp' rgba='00000000' location='1.000000'");
    stop->writeScript(nullptr); // nothing, and no failure
}

TEST(ColourTest, ReadingColourLines)
{
    ColourOwner owner;
    ZQ_ColourScriptLine line;
    line.name = "Panel";
    line.rgba = 0xFF0000FFu;
    ZQ_Colour* panel = readColourLine(&owner, line, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(owner.findColour("Panel"), panel);
    EXPECT_EQ(panel->getHost(), &owner.host);
    EXPECT_TRUE(panel->isPersistent());
    EXPECT_FLOAT_EQ(panel->getLocation(), 0);

    line.rgba = 0x00FF00FFu;
    line.hasLocation = true;
    line.location = 0.5f;
    EXPECT_EQ(readColourLine(&owner, line, true), panel); // changed in place
    expectRgba(*panel, {0, 1, 0, 1}, "changed");
    EXPECT_FLOAT_EQ(panel->getLocation(), 0.5f);

    ZQ_ColourScriptLine ignored[] = {{nullptr, nullptr, 0xFFu}, {"", nullptr, 0xFFu}, {"Panel", nullptr, 0u}};
    for (const auto& bad : ignored)
        EXPECT_EQ(readColourLine(&owner, bad, true), nullptr);
    expectRgba(*panel, {0, 1, 0, 1}, "rgba 0 changes nothing");

    ZQ_ColourScriptLine other{"FromInclude", nullptr, 0x123456FFu};
    ZQ_Colour* fromInclude = readColourLine(&owner, other, false);
    ASSERT_NE(fromInclude, nullptr);
    EXPECT_FALSE(fromInclude->isPersistent());
    EXPECT_TRUE(fromInclude->isUserDefined());

    ZQ_ColourScriptLine element{"PanelEnd", "Panel", 0x0000FFFFu, true, 1.0f};
    ZQ_Colour* end = readColourElementLine(&owner, element, true);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getParent(), panel);
    EXPECT_TRUE(end->isElement());
    EXPECT_EQ(end->getHost(), &owner.host); // joins with its gradient
    EXPECT_FLOAT_EQ(end->getLocation(), 1.0f);
    EXPECT_EQ(owner.findColour("PanelEnd"), end);

    element.rgba = 0xFFFFFFFFu;
    element.location = 0.75f;
    EXPECT_EQ(readColourElementLine(&owner, element, true), end);
    EXPECT_EQ(panel->getNumElements(), 2);
    EXPECT_FLOAT_EQ(end->getLocation(), 0.75f);

    ZQ_ColourScriptLine orphan{"Lost", "NoSuchParent", 0xFFu};
    EXPECT_EQ(readColourElementLine(&owner, orphan, true), nullptr);
    ZQ_ColourScriptLine noParent{"Lost", nullptr, 0xFFu};
    EXPECT_EQ(readColourElementLine(&owner, noParent, true), nullptr);
    EXPECT_EQ(owner.findColour("Lost"), nullptr);
}
