#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "gui/graphics/ZQ_PngGraphic.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct FrameDrawCall
{
    std::string frame;
    float value, angle, opacity;
    bool simple;
};

// A frame that records how it is drawn; it counts as loaded once its size is asked for.
class RecordingFrame : public ZQ_PngGraphic
{
  public:
    RecordingFrame(const char* frameName, std::vector<FrameDrawCall>* calls, ZQ_GuiOwner* owner = nullptr)
        : ZQ_PngGraphic(owner, 0, frameName), calls(calls)
    {
        setName(frameName);
    }
    bool isLoaded() const override { return loaded; }
    bool ensureLoaded() override { return false; }
    void load() override { ++loads; }
    float getWidth() const override
    {
        loaded = true;
        return 40.0f;
    }
    void draw(ZQ_Context&, const ZQ_Rect&, float value, float angle, float opacity, const ZQ_Colour*,
              const ZQ_Colour*) override
    {
        if (calls) calls->push_back({getName(), value, angle, opacity, false});
    }
    void drawSimple(ZQ_Context&, const ZQ_Rect&, float value) override
    {
        if (calls) calls->push_back({getName(), value, 0.0f, 1.0f, true});
    }
    int32_t loads = 0;
    mutable bool loaded = false;

  private:
    std::vector<FrameDrawCall>* calls;
};

// A shape-like graphic with the base's behaviour and one named int property besides the adjustments.
class PlainGraphic : public ZQ_Graphic
{
  public:
    explicit PlainGraphic(ZQ_GuiOwner* owner = nullptr, int32_t theme = 0) : ZQ_Graphic(owner, theme) {}
    void draw(ZQ_Context&, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) override {}
    int getProperties(ZQ_ViewProperty* records) override
    {
        static constexpr char styles[3][ZQ_ViewProperty::nameSize] = {"Flat", "Bent", ""};
        const int count = ZQ_Graphic::getProperties(records);
        records[count] = {};
        records[count].type = ZQ_ViewProperty::typeInt;
        std::strcpy(records[count].name, "Style");
        records[count].value = &style;
        records[count].enumerationNames = styles;
        records[count].maximum = 1;
        records[count].defaultValue = 1;
        return count + 1;
    }
    int style = 1;
};

std::string scriptOf(ZQ_Graphic& graphic, int32_t message)
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&bytes, &size);
    graphic.receiveMessage(nullptr, message, 0, file);
    std::fclose(file);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

std::unique_ptr<ZQ_MultiFrameGraphic> strip(const char* name, int32_t frames, std::vector<FrameDrawCall>* calls)
{
    auto made = std::make_unique<ZQ_MultiFrameGraphic>(nullptr, 0);
    made->setName(name);
    for (int32_t i = 0; i < frames; ++i)
    {
        char frameName[16];
        std::snprintf(frameName, sizeof frameName, "f%03d", int(i));
        made->add(new RecordingFrame(frameName, calls));
    }
    return made;
}

std::vector<std::string> frameNames(const ZQ_MultiFrameGraphic& frames)
{
    std::vector<std::string> names;
    for (ZQ_Tree* child = frames.getFirstChild(); child; child = child->getNext())
        names.emplace_back(child->getName());
    return names;
}
} // namespace

TEST(GraphicObjectTest, NewGraphicsCountTheirNamesAndTakeAnIdFromTheirOwner)
{
    ImageOwner owner;
    owner.ids = 40;
    PlainGraphic first(&owner, 3);
    PlainGraphic second;
    int number = -1;
    ASSERT_EQ(std::sscanf(first.getName(), "Shape %d", &number), 1) << first.getName();
    EXPECT_EQ(std::string(second.getName()), "Shape " + std::to_string(number + 1));
    EXPECT_EQ(first.getId(), 41);
    EXPECT_EQ(second.getId(), 0);
    EXPECT_EQ(first.getThemeIndex(), 3);
    EXPECT_NE(first.getObjectFlags() & ZQ_GuiObject::flagGraphic, 0u);
    EXPECT_EQ(first.getWidth(), 256.0f);
    EXPECT_EQ(first.getHeight(), 256.0f);
    EXPECT_TRUE(first.isScalable());
    EXPECT_EQ(first.getKind(), 0);
    EXPECT_EQ(first.getPath(), 0);
}

TEST(GraphicObjectTest, LookupFindsNameAndThemeThroughChildrenAndSiblings)
{
    auto head = std::make_unique<PlainGraphic>(nullptr, 0);
    head->setName("knob");
    auto* themed = new PlainGraphic(nullptr, 2);
    themed->setName("knob");
    auto* parent = new PlainGraphic(nullptr, 0);
    auto* child = new PlainGraphic(nullptr, 1);
    child->setName("dial");
    parent->add(child);
    head->addSibling(parent);
    head->addSibling(themed);
    // The menu group is not the theme.
    themed->setPath(5);
    EXPECT_EQ(head->findGraphic("knob", 0), head.get());
    EXPECT_EQ(head->findGraphic("knob", 2), themed);
    EXPECT_EQ(head->findGraphic("dial", 1), child);
    EXPECT_EQ(head->findGraphic("dial", 0), nullptr);
    EXPECT_EQ(head->findGraphic("Knob", 0), nullptr);
}

TEST(GraphicObjectTest, AdjustmentsArePublishedWrittenWhenTheyDifferAndSummedAlongParents)
{
    PlainGraphic graphic;
    graphic.setName("ring");
    graphic.retain(nullptr, 0);
    // All zero: every record but "Saturation" differs from its default.
    EXPECT_EQ(scriptOf(graphic, ZQ_Message_WriteScript),
              "\n\nGRAPHIC name='ring' path='0' type='no type'"
              "\nGR_PROPERTY graphic='ring' name='width' id='0' value='256.00'"
              "\nGR_PROPERTY graphic='ring' name='height' id='0' value='256.00'"
              "\nGR_PROPERTY graphic='ring' name='scalable' id='0' value='yes'"
              "\nGR_PROPERTY graphic='ring' name='Exposure' id='0' value='0.00'"
              "\nGR_PROPERTY graphic='ring' name='Offset' id='0' value='0.00'"
              "\nGR_PROPERTY graphic='ring' name='Gamma' id='0' value='0.00'"
              "\nGR_PROPERTY graphic='ring' name='Hue' id='0' value='0.00'");
    graphic.setAdjustment(ZQ_Graphic::adjustExposure, 10.0f);
    graphic.setAdjustment(ZQ_Graphic::adjustSaturation, 1.5f);
    graphic.setScalable(false);
    const std::string text = scriptOf(graphic, ZQ_Message_WriteScript);
    EXPECT_NE(text.find("name='Saturation' id='0' value='1.50'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='scalable' id='0' value='no'"), std::string::npos) << text;
    // An adjustment at its record's default is not at the value a graphic starts with: written too.
    graphic.setAdjustment(ZQ_Graphic::adjustGamma, 0.5f);
    EXPECT_NE(scriptOf(graphic, ZQ_Message_WriteScript).find("name='Gamma' id='0' value='0.50'"),
              std::string::npos);
    EXPECT_EQ(scriptOf(graphic, ZQ_Message_WriteProperties), "");

    // An included graphic writes nothing.
    graphic.setOrigin(false, true, false);
    EXPECT_EQ(scriptOf(graphic, ZQ_Message_WriteScript), "");

    auto* child = new PlainGraphic;
    graphic.add(child);
    child->setAdjustment(ZQ_Graphic::adjustExposure, 5.0f);
    graphic.setAdjustment(ZQ_Graphic::adjustBrightness, -2.0f);
    EXPECT_EQ(getEffectiveAdjustment(child, ZQ_Graphic::adjustExposure), 15.0f);
    EXPECT_EQ(getEffectiveAdjustment(child, ZQ_Graphic::adjustBrightness), -2.0f);
    EXPECT_EQ(getEffectiveAdjustment(child, ZQ_Graphic::adjustOffset), 0.0f);
    startLogCapture();
    EXPECT_TRUE(hasAdjustments(child));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Adjustment 5 = -2.00"), std::string::npos) << log;
    EXPECT_FALSE(hasAdjustments(nullptr));
}

TEST(GraphicObjectTest, PropertyLinesSetSizeFlagAndRecords)
{
    struct Case
    {
        const char* name;
        const char* value;
        float width;
        bool scalable;
        float gamma;
        int style;
    } cases[] = {
        {"width", "31.5", 31.5f, true, 0.0f, 1},
        {"width", "wide", 0.0f, true, 0.0f, 1}, // the scanner reads no digits as 0
        {"scalable", "yes", 256.0f, true, 0.0f, 1},
        {"scalable", "YES", 256.0f, false, 0.0f, 1},
        {"Gamma", "3.25", 256.0f, true, 3.25f, 1}, // floats take any value
        {"Style", "Flat", 256.0f, true, 0.0f, 0},
        {"Style", "7x", 256.0f, true, 0.0f, 1}, // neither a name nor a number: the default
        {"Style", "9", 256.0f, true, 0.0f, 1},  // out of range: the default
        {"nothing", "1", 256.0f, true, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        PlainGraphic graphic;
        graphic.style = 0;
        if (std::strcmp(c.name, "Style") != 0) graphic.style = 1;
        graphic.readProperty(c.name, 3, c.value);
        EXPECT_EQ(graphic.getWidth(), c.width) << c.name << "=" << c.value;
        EXPECT_EQ(graphic.isScalable(), c.scalable) << c.name << "=" << c.value;
        EXPECT_EQ(graphic.getAdjustment(ZQ_Graphic::adjustGamma), c.gamma) << c.name << "=" << c.value;
        EXPECT_EQ(graphic.style, c.style) << c.name << "=" << c.value;
    }
}

TEST(GraphicObjectTest, OnlyGraphicsBecomeChildrenAndTheFirstUserRetainsThem)
{
    ZQ_MultiFrameGraphic frames(nullptr, 0);
    std::vector<FrameDrawCall> calls;
    auto* frame = new RecordingFrame("a", &calls);
    frames.add(frame);
    ZQ_Colour colour;
    startLogCapture();
    frames.add(&colour);
    EXPECT_NE(capturedLog().find("TROUBLE in ZQ_Graphic::add! you can only add ZQ_Graphics as children of "
                                 "ZQ_Graphic.. right? call will be ignored"),
              std::string::npos);
    EXPECT_EQ(frames.getFrameCount(), 1);
    EXPECT_EQ(frames.getFirstChild(), frame);
    EXPECT_EQ(frame->getNext(), nullptr);
    EXPECT_EQ(colour.getParent(), nullptr);

    // The strip takes the size of its first frame, which loads to answer it.
    frames.retain(nullptr, 0);
    frames.retain(nullptr, 1);
    EXPECT_EQ(frames.getUseCount(), 2);
    EXPECT_EQ(frame->getUseCount(), 1);
    EXPECT_EQ(frames.getWidth(), 40.0f);
    EXPECT_EQ(frames.getHeight(), 256.0f);
}

TEST(GraphicObjectTest, FramesAreKeptInNameOrder)
{
    struct Case
    {
        std::vector<const char*> added;
        std::vector<std::string> order;
    } cases[] = {
        {{"b", "a", "c"}, {"a", "b", "c"}},
        {{"c", "b", "a"}, {"a", "b", "c"}},
        {{"b", "a", "c", "b"}, {"a", "b", "b", "c"}},
        {{"f10", "f09", "f1"}, {"f09", "f1", "f10"}},
    };
    for (const Case& c : cases)
    {
        ZQ_MultiFrameGraphic frames(nullptr, 0);
        std::vector<RecordingFrame*> made;
        for (const char* name : c.added)
        {
            made.push_back(new RecordingFrame(name, nullptr));
            frames.add(made.back());
        }
        EXPECT_EQ(frameNames(frames), c.order);
        EXPECT_EQ(frames.getFrameCount(), int32_t(c.added.size()));
        for (ZQ_Tree* child = frames.getFirstChild(); child; child = child->getNext())
            EXPECT_EQ(child->getParent(), &frames);
    }
    // A second frame of an equal name goes after the first.
    ZQ_MultiFrameGraphic frames(nullptr, 0);
    auto* first = new RecordingFrame("b", nullptr);
    auto* second = new RecordingFrame("b", nullptr);
    frames.add(new RecordingFrame("a", nullptr));
    frames.add(first);
    frames.add(second);
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(frames.findFrame("b"), first);
    EXPECT_EQ(frames.indexOfFrame("b"), 1);
    EXPECT_EQ(frames.indexOfFrame("z"), -1);
    EXPECT_EQ(frames.findFrame("z"), nullptr);

    char name[ZQ_GuiObject::nameSize] = "x";
    EXPECT_EQ(frames.getFrameName(0, name), 0);
    EXPECT_STREQ(name, "a");
    frames.getFrameName(7, name);
    EXPECT_STREQ(name, "b");
    ZQ_MultiFrameGraphic empty(nullptr, 0);
    empty.getFrameName(0, name);
    EXPECT_STREQ(name, "");
}

TEST(GraphicObjectTest, StripNamesSelectRotationAndLEDMode)
{
    struct Case
    {
        const char* name;
        float span;
        bool led;
    } cases[] = {
        {"knob_rot300", 300.0f, false}, {"knob_rot-90x", -90.0f, false}, {"knob_rot0", 0.0f, false},
        {"knob_rotx", 0.0f, false},     {"meter_LED", 0.0f, true},       {"a_rot45_LED", 45.0f, true},
        {"plain", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        ZQ_MultiFrameGraphic frames(nullptr, 0);
        frames.setName(c.name);
        EXPECT_EQ(frames.getRotationSpan(), c.span) << c.name;
        EXPECT_EQ(frames.isLED(), c.led) << c.name;
    }
}

TEST(GraphicObjectTest, StripsDrawTheirFramesByValue)
{
    struct Case
    {
        const char* name;
        int32_t frames;
        float ledValue;
        float value;
        std::vector<FrameDrawCall> expected;
    } cases[] = {
        // Rotation: p = 30, k = 30, f = 0, a = -5.
        {"dial_rot300", 61, 0.0f, 0.5f, {{"f030", 0.5f, 0.0f, 1.0f, false}, {"f031", 0.5f, 5.0f, 0.0f, false}}},
        // p = 1.5: half way between frames 1 and 2, a = -100.
        {"dial_rot300", 4, 0.0f, 0.5f, {{"f001", 0.5f, -50.0f, 1.0f, false}, {"f002", 0.5f, 50.0f, 0.5f, false}}},
        // The ends are plain frames.
        {"dial_rot300", 61, 0.0f, 1.0f, {{"f060", 1.0f, 0.0f, 1.0f, true}}},
        {"dial_rot300", 61, 0.0f, 0.0f, {{"f000", 0.0f, 0.0f, 1.0f, true}}},
        {"plain", 5, 0.0f, 0.6f, {{"f002", 0.6f, 0.0f, 1.0f, true}}},
        {"plain", 5, 0.0f, 0.65f, {{"f003", 0.65f, 0.0f, 1.0f, true}}},
        // One frame for every value, none draws nothing.
        {"plain", 1, 0.0f, 0.9f, {{"f000", 0.9f, 0.0f, 1.0f, true}}},
        {"dial_rot300", 1, 0.0f, 0.5f, {{"f000", 0.5f, 0.0f, 1.0f, true}}},
        {"plain", 0, 0.0f, 0.5f, {}},
        // LED: p = 1.5 of the animated value; the drawing value is the opacity.
        {"meter_LED", 4, 0.5f, 0.8f, {{"f001", 1.0f, 0.0f, 0.8f, false}, {"f002", 1.0f, 0.0f, 0.4f, false}}},
        // The last frame has no follower; a value past the end stays on the last frame.
        {"meter_LED", 4, 1.0f, 1.0f, {{"f003", 1.0f, 0.0f, 1.0f, false}}},
        {"meter_LED", 4, 3.0f, 1.0f, {{"f003", 1.0f, 0.0f, 1.0f, false}}},
        {"meter_LED", 0, 0.5f, 1.0f, {}},
    };
    ZQ_AGG_Context context(8, 8);
    for (const Case& c : cases)
    {
        std::vector<FrameDrawCall> calls;
        auto frames = strip(c.name, c.frames, &calls);
        frames->setValue(c.ledValue);
        frames->draw(context, {0, 0, 40, 40}, c.value, 33.0f, 0.25f, nullptr, nullptr);
        const std::string label = std::string(c.name) + " of " + std::to_string(c.frames) + " at " +
                                  std::to_string(c.value) + "/" + std::to_string(c.ledValue);
        ASSERT_EQ(calls.size(), c.expected.size()) << label;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].frame, c.expected[i].frame) << label;
            EXPECT_FLOAT_EQ(calls[i].value, c.expected[i].value) << label;
            EXPECT_FLOAT_EQ(calls[i].angle + 0.0f, c.expected[i].angle) << label;
            EXPECT_FLOAT_EQ(calls[i].opacity, c.expected[i].opacity) << label;
            EXPECT_EQ(calls[i].simple, c.expected[i].simple) << label;
        }
    }
}

TEST(GraphicObjectTest, LEDStripsTellTheControlsWhenTheValueChanges)
{
    ImageOwner owner;
    ControlListener listener(&owner.host);
    auto leds = std::make_unique<ZQ_MultiFrameGraphic>(&owner, 0);
    leds->setName("meter_LED");
    auto* rotating = new ZQ_MultiFrameGraphic(&owner, 0);
    rotating->setName("dial_rot90");
    leds->addSibling(rotating);
    owner.addGraphic(leds.get());
    leds->setValue(0.75f);
    EXPECT_EQ(listener.changed, (std::vector<void*>{leds.get()}));
    EXPECT_EQ(leds->getLEDValue(), 0.75f);
    EXPECT_EQ(rotating->getLEDValue(), 0.0f);
}

TEST(GraphicObjectTest, ImageGraphicsLoadForTheImageLoaderWhileRetainedAtMostTenAPass)
{
    std::vector<std::unique_ptr<RecordingFrame>> images;
    for (int32_t i = 0; i < 12; ++i)
        images.push_back(std::make_unique<RecordingFrame>("image.png", nullptr));
    images[11]->loaded = true;
    int32_t loads = 0;
    for (auto& image : images)
    {
        if (image != images[0]) image->retain(nullptr, 0);
        image->receiveMessage(nullptr, ZQ_Message_LoadImages, 0, &loads);
    }
    EXPECT_EQ(loads, 10);
    EXPECT_EQ(images[0]->loads, 0); // not retained
    for (int32_t i = 1; i <= 10; ++i)
        EXPECT_EQ(images[size_t(i)]->loads, 1) << i;
    EXPECT_EQ(images[11]->loads, 0); // loaded already
    images[0]->receiveMessage(nullptr, ZQ_Message_LoadImages, 0, nullptr);
    EXPECT_EQ(images[0]->loads, 0);

    // Image files and strips write their lines only while retained.
    ZQ_MultiFrameGraphic frames(nullptr, 0);
    frames.setName("strip");
    EXPECT_EQ(scriptOf(frames, ZQ_Message_WriteScript), "");
    frames.retain(nullptr, 0);
    EXPECT_NE(scriptOf(frames, ZQ_Message_WriteScript).find("type='multi'"), std::string::npos);
    EXPECT_EQ(scriptOf(*images[0], ZQ_Message_WriteScript), "");
}

TEST(GraphicObjectTest, AUsedImageFileWritesItsLineAndTheAdjustmentsMadeToIt)
{
    RecordingFrame image("knob.png", nullptr);
    image.setName("knob");
    image.retain(nullptr, 0);
    image.setAdjustment(ZQ_Graphic::adjustExposure, 0.25f);
    image.setAdjustment(ZQ_Graphic::adjustSaturation, -0.5f);
    const std::string text = scriptOf(image, ZQ_Message_WriteScript);
    for (const char* line : {"\n\nGRAPHIC name='knob' path='0' type='png'",
                             "\nGR_PROPERTY graphic='knob' name='Exposure' id='0' value='0.25'",
                             "\nGR_PROPERTY graphic='knob' name='Saturation' id='0' value='-0.50'"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;

    // Read back into the image of the same name, the adjustments are those the user made.
    RecordingFrame reloaded("knob.png", nullptr);
    reloaded.readProperty("Exposure", 0, "0.25");
    reloaded.readProperty("Saturation", 0, "-0.50");
    EXPECT_FLOAT_EQ(getEffectiveAdjustment(&reloaded, ZQ_Graphic::adjustExposure), 0.25f);
    EXPECT_FLOAT_EQ(getEffectiveAdjustment(&reloaded, ZQ_Graphic::adjustSaturation), -0.5f);
}

TEST(GraphicObjectTest, ImageFilesAreFoundByTheirFileNameAlongTheChain)
{
    auto first = std::make_unique<RecordingFrame>("a.png", nullptr);
    auto* second = new RecordingFrame("b.png", nullptr);
    first->addSibling(second);
    EXPECT_EQ(first->findByFileName("b.png"), second);
    EXPECT_EQ(first->findByFileName("a.png"), first.get());
    EXPECT_EQ(second->findByFileName("a.png"), nullptr);
    EXPECT_EQ(first->findByFileName("b"), nullptr);
}

TEST(GraphicObjectTest, PreparedPixelsFollowGammaAndAdjustments)
{
    struct Case
    {
        const char* label;
        std::vector<uint8_t> pixels; // B, G, R, A
        float gamma;
        int32_t adjustment;
        float amount;
        std::vector<uint8_t> expected;
        bool alpha;
    } cases[] = {
        // Untouched at gamma 1 without adjustments, even where a colour exceeds its alpha.
        {"neutral", {10, 200, 90, 255, 250, 3, 7, 40}, 1.0f, -1, 0.0f, {10, 200, 90, 255, 250, 3, 7, 40}, true},
        {"neutral opaque", {10, 200, 90, 255}, 1.0005f, -1, 0.0f, {10, 200, 90, 255}, false},
        // Grey with saturation turns red (hue 0).
        {"saturated grey", {128, 128, 128, 255}, 1.0f, ZQ_Graphic::adjustSaturation, 50.0f, {64, 64, 128, 255}, false},
        // Gamma 2 is a square root of each channel.
        {"gamma 2", {64, 0, 255, 255}, 2.0f, -1, 0.0f, {128, 0, 255, 255}, false},
        // Exposure 3 doubles.
        {"exposure", {50, 100, 200, 255}, 1.0f, ZQ_Graphic::adjustExposure, 3.0f, {100, 200, 255, 255}, false},
        // A negative offset is black, not undefined.
        {"negative offset", {5, 100, 255, 255}, 1.0f, ZQ_Graphic::adjustOffset, -20.0f, {0, 80, 235, 255}, false},
        // Hue 120 turns red into green; brightness -50 halves the value.
        {"hue", {0, 0, 255, 255}, 1.0f, ZQ_Graphic::adjustHue, 120.0f, {0, 255, 0, 255}, false},
        {"brightness", {0, 0, 255, 255}, 1.0f, ZQ_Graphic::adjustBrightness, -50.0f, {0, 0, 128, 255}, false},
        // Premultiplied pixels are adjusted straight and premultiplied again.
        {"premultiplied", {32, 32, 64, 128}, 1.0f, ZQ_Graphic::adjustExposure, 3.0f, {63, 63, 127, 128}, true},
    };
    for (const Case& c : cases)
    {
        RecordingFrame image("image.png", nullptr);
        if (c.adjustment >= 0) image.setAdjustment(c.adjustment, c.amount);
        std::vector<uint8_t> pixels = c.pixels;
        image.preparePixels(pixels.data(), int32_t(pixels.size() / 4), c.gamma);
        EXPECT_EQ(pixels, c.expected) << c.label;
        EXPECT_EQ(image.hasAlpha(), c.alpha) << c.label;
    }
}
