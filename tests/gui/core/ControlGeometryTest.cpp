#include "PaintTestControls.h"

#include "gui/core/ZQ_View_ControlsRegistrar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The "Label" type as the tests need it: it keeps its text and takes the parentLabel record.
class TestLabel : public TestControl
{
  public:
    using TestControl::TestControl;
    const char* getControlType() const override { return "Label"; }
    void setText(const char* label) override { text.assign(label ? label : "", 0, 254); }
    const char* getText() const override { return text.c_str(); }
    void setProperty(const char* name, int32_t id, const char* value) override
    {
        if (std::strcmp(name, "parentLabel") == 0 && std::strcmp(value, "yes") == 0) parentLabel = true;
        TestControl::setProperty(name, id, value);
    }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new TestLabel(viewMan, bounds);
    }
    std::string text;
    bool parentLabel = false;
};

class ControlGeometryTest : public ControlTreeTest
{
  protected:
    ZQ_ViewControl* hit(ZQ_Point p)
    {
        return root->getFirstChildControl()->getControlInPoint(p, false, nullptr);
    }
};
} // namespace

TEST_F(ControlGeometryTest, GrowByMovesEdgesAndKeepsTheLeastSize)
{
    struct Case
    {
        float left, top, right, bottom;
        ZQ_Rect expected;
    } cases[] = {
        {10, 0, -30, 0, {90, 100, 6, 20}},    // narrower than 6: 6 wide, left edge 10 further left
        {5, 5, 5, 5, {95, 95, 30, 30}},       // outward on every side
        {-2, -2, -2, -2, {102, 102, 16, 16}}, // inward
        {0, -40, 0, 0, {100, 140, 20, 6}},    // the top edge past the bottom
    };
    for (const Case& c : cases)
    {
        FillControl* control = add(root, {100, 100, 20, 20});
        control->growBy(c.left, c.top, c.right, c.bottom, false);
        EXPECT_EQ(control->getBounds(), c.expected) << c.left << " " << c.top;
    }
}

TEST_F(ControlGeometryTest, ClonesRepeatAGrowthWhileConstructionHistoryIsOn)
{
    FillControl* original = add(root, {100, 100, 20, 20});
    FillControl* clone = add(root, {200, 100, 20, 20});
    FillControl* stranger = add(root, {300, 100, 20, 20});
    clone->setPrototype(original);
    original->growBy(1, 2, 3, 4, false);
    EXPECT_EQ(clone->getBounds(), (ZQ_Rect{200, 100, 20, 20}));
    viewMan.setConstructionHistory(true);
    original->growBy(1, 2, 3, 4, false);
    EXPECT_EQ(clone->getBounds(), (ZQ_Rect{199, 98, 24, 26}));
    EXPECT_EQ(stranger->getBounds(), (ZQ_Rect{300, 100, 20, 20}));
}

TEST_F(ControlGeometryTest, ScalingAContainerScalesItsChildrensSizesAndOffsets)
{
    FillControl* box = add(root, {100, 100, 50, 40}, true);
    FillControl* child = add(box, {110, 120, 10, 10});
    FillControl* grandchild = add(child, {112, 121, 2, 3});
    box->scaleBy(2, 2, false, false);
    EXPECT_EQ(box->getBounds(), (ZQ_Rect{100, 100, 100, 80}));
    EXPECT_EQ(child->getBounds(), (ZQ_Rect{120, 140, 20, 20}));
    EXPECT_EQ(grandchild->getBounds(), (ZQ_Rect{124, 142, 4, 6}));
}

TEST_F(ControlGeometryTest, MovesCarryTheSubtreeTheSiblingsAndTheSelection)
{
    FillControl* a = add(root, {10, 10, 10, 10});
    FillControl* inner = add(a, {12, 12, 2, 2});
    FillControl* b = add(root, {50, 10, 10, 10});
    FillControl* selected = add(root, {90, 10, 10, 10});
    a->moveBy(5, 1, false, false);
    EXPECT_EQ(inner->getBounds(), (ZQ_Rect{17, 13, 2, 2}));
    EXPECT_EQ(b->getBounds().x, 50);
    a->moveBy(1, 0, true, false);
    EXPECT_EQ(b->getBounds().x, 51);
    EXPECT_EQ(selected->getBounds().x, 91);

    a->setEditFlags(a->getEditFlags() | ZQ_ViewControl::editSelected);
    a->setNextSelected(selected);
    a->moveTo({0, 0}, true);
    EXPECT_EQ(a->getBounds(), (ZQ_Rect{0, 0, 10, 10}));
    EXPECT_EQ(selected->getBounds(), (ZQ_Rect{75, -1, 10, 10}));
    EXPECT_EQ(b->getBounds().x, 51);

    // Aligning centres it on the reference (3 = centred, horizontally code / 6, vertically code % 6).
    b->alignTo({100, 100, 50, 50}, 3 * 6 + 3, false);
    EXPECT_EQ(b->getBounds(), (ZQ_Rect{120, 120, 10, 10}));
}

TEST_F(ControlGeometryTest, RelativeChildrenBecomeAbsoluteAndTakeTheirParentsVisibility)
{
    FillControl* parent = add(root, {100, 50, 50, 50});
    auto* child = new FillControl(&viewMan, {5, 6, 10, 10});
    parent->addChildControl(child, 0x4, true);
    EXPECT_EQ(child->getBounds(), (ZQ_Rect{105, 56, 10, 10}));
    EXPECT_EQ(child->getRelativeX(), 5);
    EXPECT_EQ(child->getRelativeY(), 6);
    EXPECT_EQ(child->getLayerMask(), 0x4u);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->getHost(), viewMan.getObjectHost());

    auto* hidden = new FillControl(&viewMan, {});
    FillControl* shut = add(root, {});
    shut->setVisible(false, ZQ_ViewControl::allLayers, false);
    shut->addChildControl(hidden);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ControlGeometryTest, VisibilityFollowsTheLayerMaskAndAlwaysRedraws)
{
    root->setEditMode(false);
    FillControl* layered = add(root, {10, 10, 20, 20});
    layered->setLayerMask(0x2);
    FillControl* child = add(layered, {12, 12, 5, 5});
    FillControl* otherLayer = add(root, {50, 10, 20, 20});
    otherLayer->setLayerMask(0x4);
    FillControl* everyLayer = add(root, {80, 10, 20, 20});
    layered->setEditFlags(layered->getEditFlags() | ZQ_ViewControl::editSelected);
    const int32_t before = layered->getRedrawCount();
    layered->setVisible(false, 0x1, false); // no shared bit
    EXPECT_TRUE(layered->isVisible());
    EXPECT_TRUE(layered->isSelected());
    EXPECT_EQ(layered->getRedrawCount(), before + 1);

    layered->setVisible(false, 0x3, true);
    EXPECT_FALSE(layered->isVisible());
    EXPECT_FALSE(layered->isSelected());
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(otherLayer->isVisible());
    EXPECT_FALSE(everyLayer->isVisible());

    // Hidden in edit mode only when asked to respect it.
    otherLayer->setEditFlags(otherLayer->getEditFlags() | ZQ_ViewControl::editHiddenInEditMode);
    EXPECT_TRUE(otherLayer->isVisible());
    EXPECT_FALSE(otherLayer->isVisible(true));
}

TEST_F(ControlGeometryTest, VisibleBoundsAreClippedByAContainerAndEnclosingBoundsGrowInEditMode)
{
    root->setEditMode(false);
    FillControl* box = add(root, {100, 100, 50, 50}, true);
    FillControl* across = add(box, {140, 90, 20, 20});
    FillControl* outside = add(box, {200, 200, 10, 10});
    FillControl* plain = add(root, {0, 0, 10, 10});
    FillControl* stray = add(plain, {300, 0, 5, 5});
    ZQ_Rect r;
    across->getVisibleBounds(r);
    EXPECT_EQ(r, (ZQ_Rect{140, 100, 10, 10}));
    outside->getVisibleBounds(r);
    EXPECT_EQ(r, (ZQ_Rect{200, 200, 0, 0}));
    stray->getVisibleBounds(r); // a plain parent clips nothing
    EXPECT_EQ(r, (ZQ_Rect{300, 0, 5, 5}));

    plain->getEnclosingBounds(r, false);
    EXPECT_EQ(r, (ZQ_Rect{0, 0, 10, 10}));
    plain->setEditMode(true);
    plain->getEnclosingBounds(r, false);
    EXPECT_EQ(r, (ZQ_Rect{0, 0, 305, 10}));
    plain->getVisibleBounds(r);
    EXPECT_EQ(r, (ZQ_Rect{0, 0, 305, 10}));
    ZQ_Rect all = box->getBounds();
    box->getEnclosingBounds(all, true); // with the following sibling, plain
    EXPECT_EQ(all, (ZQ_Rect{0, 0, 305, 150}));
}

TEST_F(ControlGeometryTest, HitTestsFollowZOrderAndEditMode)
{
    root->setEditMode(false);
    FillControl* lifted = add(root, {0, 0, 100, 100});
    FillControl* later = add(root, {50, 50, 100, 100});
    FillControl* laterChild = add(later, {60, 60, 20, 20});
    const ZQ_Point both{70, 70};
    EXPECT_EQ(hit(both), laterChild);
    lifted->setZOrder(40);
    EXPECT_EQ(hit(both), lifted);
    EXPECT_EQ(hit({120, 120}), later);
    // Equal lifts: the later overlay entry is on top.
    later->setZOrder(40);
    viewMan.setOverlayControl(lifted, true, 0);
    EXPECT_EQ(hit(both), lifted);
    viewMan.setOverlayControl(later, true, 0);
    EXPECT_EQ(hit(both), laterChild); // above its lifted parent
    EXPECT_EQ(hit({55, 55}), later);
    viewMan.setOverlayControl(lifted, false, 0);
    viewMan.setOverlayControl(later, false, 0);
    lifted->setZOrder(0);
    later->setZOrder(0);

    // A child outside its parent: hit only in edit mode.
    FillControl* parent = add(root, {200, 200, 20, 20});
    FillControl* away = add(parent, {300, 250, 20, 20});
    EXPECT_EQ(hit({310, 260}), nullptr);
    parent->setEditMode(true);
    EXPECT_EQ(hit({310, 260}), away);
    EXPECT_EQ(hit({390, 290}), nullptr);

    // Hidden controls are not hit; the previous sibling under a point is found.
    later->setVisible(false, ZQ_ViewControl::allLayers, false);
    EXPECT_EQ(hit(both), lifted);
    EXPECT_EQ(parent->getPreviousControlInPoint({10, 10}), lifted);
    EXPECT_EQ(parent->getPreviousControlInPoint({70, 70}), lifted);
    later->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_EQ(parent->getPreviousControlInPoint({120, 120}), later);

    // A rectangle finds the deepest first control it meets.
    EXPECT_EQ(root->getFirstChildControl()->getControlInRect({65, 65, 2, 2}, false), lifted);
    EXPECT_EQ(later->getControlInRect({65, 65, 2, 2}, false), laterChild);
    EXPECT_EQ(later->getControlInRect({305, 255, 2, 2}, false), away);
    EXPECT_EQ(later->getControlInRect({390, 0, 2, 2}, false), nullptr);

    // The centre of lifted, (50, 50), lies on the edge of later.
    std::vector<ZQ_ViewControl*> reachable;
    root->collectReachableControls(reachable, 0);
    EXPECT_EQ(reachable, (std::vector<ZQ_ViewControl*>{root, later, laterChild, parent, away}));
}

TEST_F(ControlGeometryTest, TypeAndRackSearches)
{
    struct Rack : FillControl
    {
        using FillControl::FillControl;
        const char* getControlType() const override { return "Rack"; }
    };
    struct Untyped : FillControl
    {
        using FillControl::FillControl;
        const char* getControlType() const override { return nullptr; }
    };
    auto* rack = new Rack(&viewMan, {});
    root->addChildControl(rack);
    FillControl* inRack = add(rack, {});
    FillControl* deep = add(inRack, {});
    auto* untyped = new Untyped(&viewMan, {});
    rack->addChildControl(untyped);
    FillControl* belowUntyped = add(untyped, {});
    EXPECT_EQ(deep->findParentRack(), rack);
    EXPECT_EQ(belowUntyped->findParentRack(), nullptr);
    EXPECT_EQ(rack->findParentRack(), nullptr);

    std::vector<ZQ_ViewControl*> found;
    rack->findControlsByType("FillControl", found);
    EXPECT_EQ(found, (std::vector<ZQ_ViewControl*>{inRack, deep, belowUntyped}));
    found.clear();
    root->findControlsByType("Rack", found);
    EXPECT_EQ(found, (std::vector<ZQ_ViewControl*>{rack}));
}

TEST_F(ControlGeometryTest, MakeVisibleAsksTheParentsUntilOneIsShown)
{
    struct Pane : FillControl
    {
        using FillControl::FillControl;
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_Reveal) asked.push_back(sender);
            FillControl::receiveMessage(sender, message, param, data);
        }
        std::vector<ZQ_Object*> asked;
    };
    auto* outer = new Pane(&viewMan, {});
    root->addChildControl(outer);
    auto* inner = new Pane(&viewMan, {});
    outer->addChildControl(inner);
    FillControl* leaf = add(inner, {});
    inner->setVisible(false, ZQ_ViewControl::allLayers, false);
    leaf->makeVisible();
    // Inner, hidden, passes it on; outer is shown and stops there.
    EXPECT_EQ(inner->asked, (std::vector<ZQ_Object*>{leaf}));
    EXPECT_EQ(outer->asked, (std::vector<ZQ_Object*>{inner}));
    inner->setVisible(true, ZQ_ViewControl::allLayers, false);
    leaf->makeVisible();
    EXPECT_EQ(inner->asked.size(), 1u);
}

TEST_F(ControlGeometryTest, LabelsNeedTheLabelTypeAndCarryTheirParentsName)
{
    FillControl* knob = add(root, {100, 100, 40, 40});
    knob->setName("Cutoff");
    const int32_t children = knob->getNumChildren();
    EXPECT_EQ(knob->createLabel(0), nullptr);
    EXPECT_EQ(knob->getNumChildren(), children);
    EXPECT_EQ(knob->getLabelText(), nullptr);

    ZQ_View_ControlsRegistrar::getInstance()->registerControlType(
        {"Label", 60, 12, 0, TestLabel::make, nullptr, 0}, 90);
    // Below the control, centred: horizontal code 3, vertical code 5 (after).
    auto* label = dynamic_cast<TestLabel*>(knob->createLabel((3 * 6 + 5) << 8));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParentControl(), knob);
    EXPECT_EQ(label->text, "Cutoff");
    EXPECT_TRUE(label->parentLabel);
    EXPECT_EQ(label->getBounds(), (ZQ_Rect{90, 140, 60, 12}));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->getEditFlags() & ZQ_ViewControl::editMode);

    knob->setLabelText("Resonance");
    EXPECT_STREQ(knob->getLabelText(), "Resonance");
    EXPECT_STREQ(label->getLabelText(), "Resonance");
    FillControl* box = add(root, {}, true);
    auto* boxed = new TestLabel(&viewMan, {});
    box->addChildControl(boxed);
    box->setLabelText("ignored");
    EXPECT_EQ(boxed->text, "");
    EXPECT_EQ(box->getLabelText(), nullptr);
}
