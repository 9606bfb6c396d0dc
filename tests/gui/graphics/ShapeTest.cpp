// What every shape shares: identity at creation, colour references and their change messages, and the
// one record buffer behind the parameter operations.
#include "ImageTestSupport.h"
#include "ShapeTestSupport.h"

#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Each test gets its own owner, whose constructor also forgets the shared parameter records. SetUp
// then puts the static graphics count back to 0, so a name such as "Shape 0" does not depend on
// which tests ran before.
class ShapeTest : public testing::Test
{
  protected:
    void SetUp() override { ZQ_Graphic::setGraphicsCounter(0); }
    ShapeOwner owner;
};
} // namespace

TEST_F(ShapeTest, EveryKindStartsNamedAsAShapeWithItsSlots)
{
    const struct
    {
        // Builds the kind on the owner it is handed; the caller takes ownership of the returned
        // shape.
        std::function<ZQ_Shape*(ZQ_GuiOwner*)> make;
        const char* type;
        const char* name; // with the graphic's id 1, or the graphics count 0
        int32_t colours;
        int32_t params;
    } kinds[] = {
        {[](ZQ_GuiOwner* o) { return new ZQ_RoundRect(o, 0); }, "rounded rect", "Rounded Rect 1", 2, 2},
        {[](ZQ_GuiOwner* o) { return new ZQ_LolliRect(o, 0); }, "lolli rect", "Lolli Rect 1", 4, 4},
        {[](ZQ_GuiOwner* o) { return new ZQ_CaptionRect(o, 0); }, "captioned rect", "Captioned Rect 1", 4, 3},
        {[](ZQ_GuiOwner* o) { return new ZQ_ShapeHexaRect(o, 0); }, "hexarect", "Shape 0", 1, 1},
        {[](ZQ_GuiOwner* o) { return new ZQ_ShapeRotateTri(o, 0); }, "rotate tri", "Shape 0", 1, 5},
        {[](ZQ_GuiOwner* o) { return new ZQ_ShapeTickRing(o, 0); }, "tick ring", "Tick Ring 1", 1, 10},
        {[](ZQ_GuiOwner* o) { return new ZQ_ShapeCirc(o, 0); }, "circ", "Circ 1", 9, 8},
        {[](ZQ_GuiOwner* o) { return new ZQ_ShapeStar(o, 0); }, "star shape", "Star Shape 1", 2, 6},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.type);
        // Both sources of the number in a name start over for each kind: the count goes to 0, and
        // a new owner hands out id 1 first. Without this the second row would already be named
        // with a later number.
        ZQ_Graphic::setGraphicsCounter(0);
        ShapeOwner fresh;
        // Declared after the owner, so the shape is destroyed while its owner still exists.
        std::unique_ptr<ZQ_Shape> shape(kind.make(&fresh));
        EXPECT_STREQ(shape->getTypeName(), kind.type);
        EXPECT_STREQ(shape->getName(), kind.name);
        EXPECT_EQ(shape->getKind(), ZQ_Graphic::kindShape);
        // Masking with both flags and comparing with both requires the two together; other flags
        // the kind may set are ignored.
        EXPECT_EQ(shape->getObjectFlags() & (ZQ_Shape::flagShape | ZQ_GuiObject::flagGraphic),
                  ZQ_Shape::flagShape | ZQ_GuiObject::flagGraphic);
        EXPECT_EQ(shape->getNumColours(), kind.colours);
        EXPECT_EQ(shape->getNumParams(), kind.params);
        EXPECT_FLOAT_EQ(shape->getWidth(), 256.0f);
        // Runs over all slots, not just those the kind uses, so slots past getNumColours must
        // start null as well.
        for (int32_t slot = 0; slot < ZQ_Shape::maxColours; ++slot)
            EXPECT_EQ(shape->getColour(slot), nullptr) << slot;
    }
}

TEST_F(ShapeTest, ColourChangesReachTheControlsAsGraphicChanged)
{
    ControlListener control(&owner.host);
    ZQ_RoundRect shape(&owner, 0);
    owner.addGraphic(&shape);
    ZQ_Colour* fill = owner.colour("fill", 0x102030FF);
    ZQ_Colour* unused = owner.colour("unused", 0x405060FF);
    ZQ_Colour* other = owner.colour("other", 0x708090FF);

    // Assigning a colour to a used slot is itself a change, so the listener hears of the shape
    // once before any colour broadcasts.
    shape.setColour(0, fill);
    EXPECT_EQ(control.changed, std::vector<void*>{&shape});
    // A rounded rect uses 2 colours, slots 0 and 1, so slot 3 stores the reference without taking
    // part in change messages.
    shape.setColour(3, unused); // kept, but not a slot the kind uses

    // A colour's change message, once per change and only for the colours of used slots.
    control.changed.clear();
    fill->broadcast(0, ZQ_Message_ColourChanged, 0, fill);
    unused->broadcast(0, ZQ_Message_ColourChanged, 0, unused);
    other->broadcast(0, ZQ_Message_ColourChanged, 0, other);
    // Three broadcasts leave one entry: fill sits in a used slot, unused in an unused one, and
    // other in none.
    EXPECT_EQ(control.changed, std::vector<void*>{&shape});
    EXPECT_EQ(shape.getColour(3), unused);
}

TEST_F(ShapeTest, TheSharedRecordsFollowTheShapeAskedAndForgetOneThatGoes)
{
    auto tri = std::make_unique<ZQ_ShapeRotateTri>(&owner, 0);
    ZQ_ShapeTickRing ring(&owner, 0);
    // The two shapes are asked in turn, so the one buffer must be refilled at each switch. Index 9
    // shows it: the ring has a tenth record, "shape", while the triangle has only 5, so stale ring
    // records would answer "shape" instead of "none".
    EXPECT_STREQ(tri->getParamName(0), "minAngle");
    EXPECT_STREQ(ring.getParamName(9), "shape");
    EXPECT_STREQ(tri->getParamName(9), "none");

    // Delta times the step, held within the record's range, no message.
    ControlListener control(&owner.host);
    // The ring joins the listened host before its parameters change; otherwise an empty list would
    // not prove that changeParam sends nothing.
    owner.addGraphic(&ring);
    ring.changeParam(6, 3.0f);   // tickWidth 2 + 3 x 0.1
    ring.changeParam(2, -10.0f); // numTicks held at 2
    ring.changeParam(0, 1000.0f);
    EXPECT_TRUE(control.changed.empty());
    EXPECT_EQ(owner.statusCalls, 0);

    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    // Asserted, because the lines below follow value pointers that are filled in only for the
    // records returned.
    ASSERT_EQ(ring.getProperties(records), 10);
    EXPECT_NEAR(*static_cast<float*>(records[6].value), 2.3f, 1e-5f);
    EXPECT_FLOAT_EQ(*static_cast<float*>(records[2].value), 2.0f);
    EXPECT_FLOAT_EQ(*static_cast<float*>(records[0].value), 360.0f);

    // A shape made where a destroyed one was must not see that one's records.
    EXPECT_EQ(tri->getNumParams(), 5);
    // The triangle was the last shape asked, so the records describe it when it goes. If the new
    // shape lands at the same address, leftover records would give 5 parameters instead of 1.
    tri.reset();
    auto hexa = std::make_unique<ZQ_ShapeHexaRect>(&owner, 0);
    EXPECT_EQ(hexa->getNumParams(), 1);
    hexa->changeParam(0, 5.0f);
    ASSERT_EQ(hexa->getProperties(records), 1);
    EXPECT_FLOAT_EQ(*static_cast<float*>(records[0].value), 5.0f);
}
