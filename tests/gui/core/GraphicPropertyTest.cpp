/*
 * Checks how graphic properties travel between script lines and the fields of an element. An
 * element publishes records that point into its own fields; the writer compares these with their
 * defaults, and the reader finds a record by name and stores the value through it. The last test
 * turns to bitmap graphics: their type names, their frame counts and the way a value runs along a
 * chain of siblings.
 */
#include "support/CapturedLog.h"

#include "gui/base/ZQ_View_Property.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A stack element with one property of every kind and one of a kind no routine knows.
struct Element : iView_PropertyInterface
{
    // Fills the caller's array and returns how many records it used. The array must have room for
    // six.
    int getProperties(ZQ_ViewProperty* records) override
    {
        static constexpr char shapes[3][ZQ_ViewProperty::nameSize] = {"Flat", "Bent", ""};
        // Clears the record first, so fields not set here do not keep values from an earlier use,
        // and returns it so that the caller can add what only its kind needs.
        auto add = [&](int i, int type, const char* name, void* value, float defaultValue)
        {
            records[i] = {};
            records[i].type = type;
            std::strcpy(records[i].name, name);
            // The record holds a pointer to the element's field, so storing through it changes the
            // element directly. Records must not be used after their element has gone.
            records[i].value = value;
            records[i].defaultValue = defaultValue;
            return &records[i];
        };
        // The step decides how many decimals are written: 0.05 gives two, so 1.234 becomes 1.23,
        // while 0.001 gives five, so 0.25 becomes 0.25000.
        add(0, ZQ_ViewProperty::typeFloat, "coarse", &coarse, 0)->step = 0.05f;
        add(1, ZQ_ViewProperty::typeFloat, "fine", &fine, 0)->step = 0.001f;
        ZQ_ViewProperty* named = add(2, ZQ_ViewProperty::typeInt, "shape", &shape, 1);
        named->enumerationNames = shapes;
        named->maximum = 9;
        add(3, ZQ_ViewProperty::typeBool, "lit", &lit, 0.5f);
        // The capacity counts the terminator. With 6 bytes, "longer text" is stored as "longe".
        add(4, ZQ_ViewProperty::typeText, "caption", caption, 0)->capacity = sizeof caption;
        // Type 7 matches no known kind, so this record must be neither written nor changed.
        add(5, 7, "odd", &odd, 0);
        ++fetches;
        return 6;
    }
    float coarse = 1.234f;
    float fine = 0.0f;
    int shape = 1;
    bool lit = false;
    char caption[6] = "cap";
    float odd = 3.0f;
    int fetches = 0;
};

// Returns the script lines for one element. The stream allocates the buffer, and bytes and size
// are dependable only after fclose; the buffer is copied and then freed here.
std::string written(Element& element)
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&bytes, &size);
    ZQ_View_Property::writeScriptLine(file, &element, "stack", 2);
    std::fclose(file);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}
} // namespace

TEST(GraphicPropertyTest, WritesWhatDiffersFromItsDefault)
{
    Element element;
    element.fine = 0.25f;
    // The shape equals its default of 1 and the flag is false, so neither gets a line.
    EXPECT_EQ(written(element), "\nGR_PROPERTY graphic='stack' name='coarse' id='2' value='1.23'"
                                "\nGR_PROPERTY graphic='stack' name='fine' id='2' value='0.25000'"
                                "\nGR_PROPERTY graphic='stack' name='caption' id='2' value='cap'");
    // A flag whose default is 0.5 counts it as false; a named int writes its name.
    element.lit = true;
    element.shape = 0;
    const std::string text = written(element);
    EXPECT_NE(text.find("name='lit' id='2' value='YES'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='shape' id='2' value='Flat'"), std::string::npos) << text;
    EXPECT_EQ(text.find("odd"), std::string::npos);
}

TEST(GraphicPropertyTest, ReadsEachLineIntoItsRecord)
{
    struct Case
    {
        const char* name;
        const char* value;
        int shape;
        bool lit;
        const char* caption;
    };
    const Case cases[] = {
        {"shape", "Flat", 0, false, "cap"},
        {"shape", "7", 7, false, "cap"},         // a number in the range
        {"shape", "12", 1, false, "cap"},        // outside: the default
        {"shape", "7x", 1, false, "cap"},        // trailing characters: -1, below the minimum
        {"lit", "YES", 1, true, "cap"},
        {"lit", "yes", 1, false, "cap"},
        {"caption", "longer text", 1, false, "longe"},
        {"unknown", "1", 1, false, "cap"},
    };
    for (const Case& c : cases)
    {
        // A new element for each row, so a value stored by one case cannot hide a failure in the
        // next.
        Element element;
        // "YES" is matched by case, so "yes" leaves the flag false, and a name without a record
        // changes nothing.
        ZQ_View_Property::Property_string(&element, c.name, c.value);
        EXPECT_EQ(element.shape, c.shape) << c.name << "=" << c.value;
        EXPECT_EQ(element.lit, c.lit) << c.name << "=" << c.value;
        EXPECT_STREQ(element.caption, c.caption) << c.name << "=" << c.value;
    }
    Element element;
    ZQ_View_Property::Property_string(&element, "coarse", "0.5");
    ZQ_View_Property::Property_string(&element, "fine", "0.125");
    ZQ_View_Property::Property_string(&element, "odd", "9");
    EXPECT_EQ(element.coarse, 0.5f);
    EXPECT_EQ(element.fine, 0.125f);
    EXPECT_EQ(element.odd, 3.0f);
}

TEST(GraphicPropertyTest, BitmapGraphicsNameTheirTypeAndPassValuesOn)
{
    // Overrides only draw, so getTypeName answers with the base class's "no type".
    struct Plain : ZQ_Graphic
    {
        Plain() : ZQ_Graphic(nullptr, 0) {}
        void draw(ZQ_Context&, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) override {}
    } plain;
    auto* bitmap = new ZQ_AGG_Graphic(nullptr, "/images/knob.png", "knob.png", 1);
    auto* frames = new ZQ_MultiFrameGraphic(nullptr, 1);
    // The name matters: strips named with "_LED" keep a value, while the one called "strip" below
    // stays at 0.
    frames->setName("strip_LED");
    EXPECT_STREQ(plain.getTypeName(), "no type");
    EXPECT_STREQ(bitmap->getTypeName(), "png");
    EXPECT_STREQ(frames->getTypeName(), "multi");
    EXPECT_STREQ(bitmap->getFileName(), "knob.png");
    EXPECT_EQ(bitmap->getFrameCount(), 1);
    EXPECT_EQ(frames->getFrameCount(), 0);

    // LED strips keep the value that passes along the chain; others only pass it on.
    auto* following = new ZQ_MultiFrameGraphic(nullptr, 1);
    following->setName("second_LED");
    auto* plainStrip = new ZQ_MultiFrameGraphic(nullptr, 1);
    plainStrip->setName("strip");
    frames->addSibling(plainStrip);
    frames->addSibling(following);
    // The value passes through the plain strip in the middle and still reaches the last one.
    frames->setValue(0.5f);
    EXPECT_EQ(frames->getLEDValue(), 0.5f);
    EXPECT_EQ(following->getLEDValue(), 0.5f);
    EXPECT_EQ(plainStrip->getLEDValue(), 0.0f);
    // Values run only forward: starting at the middle strip changes the one after it, while the
    // first keeps 0.5.
    plainStrip->setValue(0.25f);
    EXPECT_EQ(frames->getLEDValue(), 0.5f);
    EXPECT_EQ(following->getLEDValue(), 0.25f);
    delete frames;
    delete bitmap;
}
