// Every shape kind as the editor draws it through the AGG context: one row per kind, at values 0, 0.5
// and 1, then at 0.5 with opacity 0.5; at GUI scale 1 and 2.
#include "ShapeTestSupport.h"

#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"
#include "support/PictureCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Side of one grid cell in unscaled units. The loop below takes 4 off each side, so a shape gets a
// 32 by 32 rectangle and neighbours stay 8 units apart.
constexpr float cell = 40.0f;

struct Setting
{
    const char* name;
    int32_t id;
    const char* value;
};

// Registers the palette before the shapes, since the "colour" settings refer to colours by name.
// The order of the add calls is the order of the rows in the picture, so a kind inserted in the
// middle moves every later row away from its reference.
std::vector<std::unique_ptr<ZQ_Shape>> makeKinds(ShapeOwner& owner)
{
    owner.colour("defaultCirc1", 0xE04030FF);
    owner.colour("defaultCirc2", 0xF0C020FF);
    owner.colour("defaultCirc3", 0x30C060FF);
    owner.colour("defaultCirc4", 0xFFFFFFFF);
    owner.colour("fill", 0x3D6E9CFF);
    owner.colour("edge", 0xF2F2F2FF);
    owner.colour("shadow", 0x000000FF);
    owner.colour("band", 0xC8A040FF);
    owner.colour("shade", 0x202020FF);
    owner.gradient("ramp", 0x40E0FFFF, 0xFF3080FF);

    std::vector<std::unique_ptr<ZQ_Shape>> kinds;
    // Applies the settings in list order, then hands the raw pointer to a unique_ptr, so callers
    // pass a fresh object and must not delete it.
    auto add = [&](ZQ_Shape* shape, const std::vector<Setting>& settings)
    {
        for (const Setting& setting : settings)
            shape->readProperty(setting.name, setting.id, setting.value);
        kinds.emplace_back(shape);
    };
    add(new ZQ_RoundRect(&owner, 0), {{"colour", 0, "fill"}, {"colour", 1, "edge"}, {"radius", 0, "0.08"}});
    // A shadowSize of 0.5 is 5 units, and the 32-unit rectangle is above the 16 that the shadow
    // needs.
    add(new ZQ_LolliRect(&owner, 0), {{"colour", 0, "fill"},
                                      {"colour", 1, "edge"},
                                      {"colour", 2, "shadow"},
                                      {"border", 0, "0.04"},
                                      {"shadowSize", 0, "0.5"},
                                      {"shadowAlpha", 0, "0.7"}});
    // With slot 3 filled, the frame is drawn as two lines in two colours. The border of 0.06 is
    // 1.5 units wide, so the band ends 0.75 + 10 = 10.75 units below the top.
    add(new ZQ_CaptionRect(&owner, 0), {{"colour", 0, "fill"},
                                        {"colour", 1, "band"},
                                        {"colour", 2, "edge"},
                                        {"colour", 3, "shade"},
                                        {"border", 0, "0.06"},
                                        {"caption", 0, "10"}});
    add(new ZQ_ShapeHexaRect(&owner, 0), {{"colour", 0, "band"}, {"hexOut", 0, "20"}});
    add(new ZQ_ShapeRotateTri(&owner, 0),
        {{"colour", 0, "edge"}, {"innerRadius", 0, "20"}, {"outerRadius", 0, "90"}});
    add(new ZQ_ShapeTickRing(&owner, 0),
        {{"colour", 0, "ramp"}, {"numDivs", 0, "1"}, {"outerRadius", 0, "95"}, {"tickWidth", 0, "6"}});
    add(new ZQ_ShapeCirc(&owner, 0), {{"radius", 2, "0.3"}, {"radius", 3, "0.48"}, {"radius", 0, "0.36"}});
    add(new ZQ_ShapeStar(&owner, 0), {{"colour", 0, "band"},
                                      {"colour", 1, "edge"},
                                      {"cornerRadius", 0, "15"},
                                      {"edgeBow", 0, "30"},
                                      {"maxAngle", 0, "72"},
                                      {"outlineWidth", 0, "1"}});
    return kinds;
}
} // namespace

TEST(ShapeKindsPictureTest, EveryKindAtThreeValuesAndHalfOpacityMatchesItsReferencesAtBothScales)
{
    ZQ_Graphic::setGraphicsCounter(0);
    // Declared before the shapes, which are given its address, so that it is destroyed after them.
    ShapeOwner owner;
    const auto kinds = makeKinds(owner);
    // Eight kinds give 160 by 320 units. The 4 must match the number of entries in columns.
    const float width = 4 * cell, height = cell * float(kinds.size());
    const struct
    {
        float value, opacity;
    } columns[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
    for (float scale : {1.0f, 2.0f})
    {
        ZQ_AGG_Context context;
        context.setBounds({0, 0, width, height});
        // The bounds stay in units while the pixel size grows with the scale: 320 by 640 at scale
        // 2.
        context.setScale(scale, width * scale, height * scale);
        context.beginDraw();
        context.setColour(0.16f, 0.17f, 0.2f, 1.0f);
        context.fillRect({0, 0, width, height});
        for (size_t row = 0; row < kinds.size(); ++row)
            for (size_t column = 0; column < std::size(columns); ++column)
            {
                const ZQ_Rect rect{float(column) * cell + 4, float(row) * cell + 4, cell - 8, cell - 8};
                kinds[row]->draw(context, rect, columns[column].value, 0.0f, columns[column].opacity, nullptr,
                                 nullptr);
            }
        // An EXPECT rather than an ASSERT, so a mismatch at scale 1 still lets scale 2 be
        // compared.
        EXPECT_TRUE(matchesPicture(context, scale == 1.0f ? "shape-kinds-1" : "shape-kinds-2", 1));
    }
}
