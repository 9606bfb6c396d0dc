// Stack graphics: the layer tree, its selection and order, rendering, and the script lines that store it.
#include "gui/base/ZQ_View_Property.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_View_StackBlur.h"
#include "gui/graphics/ZQ_View_StackFolder.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "gui/graphics/ZQ_View_StackHSV.h"
#include "gui/graphics/ZQ_View_StackImage.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Colours are 0xAARRGGBB. Where only the colour matters, the tests mask with 0xFFFFFF to leave out
// the alpha byte.
constexpr uint32_t opaqueRed = 0xFFFF0000u;
constexpr uint32_t opaqueBlue = 0xFF0000FFu;

// One row per layer, depth first: what the script must keep of it.
std::vector<std::string> describe(ZQ_View_StackGraphic& stack)
{
    std::vector<std::string> rows;
    // Visits parents before their children. A stack without a root gives no rows, which is what
    // the refused-lines test expects when no layer was ever created.
    forEachElement(stack.getRoot(),
                   [&](ZQ_View_StackElement* element)
                   {
                       const ZQ_Rect& b = element->getBounds();
                       std::ostringstream row;
                       row << (element->isFolder() ? "Folder " : "Image ") << element->getName() << " in '"
                           << (element->getParent() ? element->getParent()->getName() : "") << "' " << b.x << ' '
                           << b.y << ' ' << b.w << ' ' << b.h << " opacity " << element->getOpacity() << " mode "
                           << element->getBlendMode();
                       rows.push_back(row.str());
                   });
    return rows;
}

class StackGraphicTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Both counters are shared by the whole process and feed the default names. Without the
        // reset, names such as "Element 1" would depend on which tests ran before. It comes before
        // the editor is made, so the editor's own graphics are numbered from the same start.
        ZQ_Graphic::setGraphicsCounter(0);
        ZQ_View_StackElement::setElementCounter(1);
        editor = makeEditor();
    }

    // Static, so it works without a current editor: the round-trip test calls it after destroying
    // the first one. The images are written before open(), so that "red" and "blue" can then be
    // found by name.
    static std::unique_ptr<EditorFixture> makeEditor()
    {
        auto made = std::make_unique<EditorFixture>();
        made->writeImage("Other/red.png", 20, 10, opaqueRed);
        made->writeImage("Other/blue.png", 30, 30, opaqueBlue);
        made->open();
        return made;
    }

    ZQ_AGG_ViewMan& viewMan() { return editor->getViewMan(); }

    ZQ_View_StackGraphic* newStack()
    {
        // addGraphic() hands the stack to the view manager, so the tests use the pointer but do
        // not delete it.
        auto* stack = new ZQ_View_StackGraphic(&viewMan(), 0);
        viewMan().addGraphic(stack);
        return stack;
    }

    // The layer takes its name from the graphic, so the image made from "red" is called "red" in
    // scripts and rows. It belongs to the caller until it is added to a folder.
    ZQ_View_StackImage* newImage(const char* graphicName, const ZQ_Rect& bounds)
    {
        auto* image = new ZQ_View_StackImage();
        image->setGraphic(viewMan().findGraphicAnyPath(graphicName), nullptr);
        image->setBounds(bounds);
        return image;
    }

    // The folder is the caller's until it is added to another folder or given to a stack. Tests
    // that build a tree without a stack delete its root themselves.
    static ZQ_View_StackFolder* newFolder(const char* name)
    {
        auto* folder = new ZQ_View_StackFolder();
        folder->setName(name);
        return folder;
    }

    // Lines for the stack named "S" read one after the other.
    static void read(ZQ_View_StackGraphic& stack, const std::vector<std::vector<std::string>>& lines)
    {
        // Each line is a property name, an id and a value. They go straight to readProperty(), so
        // these tests check the order of properties without the script's text parser. The id has
        // to be a number, as std::stoi throws otherwise.
        for (const auto& line : lines)
            stack.readProperty(line[0].c_str(), std::stoi(line[1]), line[2].c_str());
    }

    // Held by pointer so that a test can destroy the editor and make a new one. Pointers to
    // graphics and layers of the old editor must not be used after that.
    std::unique_ptr<EditorFixture> editor;
};
} // namespace

TEST_F(StackGraphicTest, StacksAreNamedByTheFirstFreeNumber)
{
    EXPECT_STREQ(newStack()->getName(), "Stack 1");
    ZQ_View_StackGraphic* second = newStack();
    EXPECT_STREQ(second->getName(), "Stack 2");
    EXPECT_EQ(second->getKind(), ZQ_Graphic::kindStack);
    EXPECT_EQ(second->getPath(), 8);
    EXPECT_STREQ(second->getTypeName(), "stack");
    // The elements are temporaries that live to the end of their statement, long enough to read
    // the name. The counter was set to 1 in SetUp, so they get 1 and 2 in this order.
    EXPECT_STREQ(ZQ_View_StackFolder().getName(), "Element 1");
    EXPECT_STREQ(ZQ_View_StackImage().getName(), "Element 2");
}

// Builds a tree with a nested folder, two images and an effect layer, writes it as script, and
// loads that text into an editor that knows nothing of it. Values are set on the stack, on a
// layer, on the graphic under a layer and on the effect, so that a value which lands on the wrong
// one shows up.
TEST_F(StackGraphicTest, AStackWritesAndReadsBackItsTreeAdjustmentsAndEffectValues)
{
    ZQ_View_StackGraphic* stack = newStack();
    stack->setAdjustment(ZQ_Graphic::adjustExposure, 90.0f);
    stack->setAdjustment(ZQ_Graphic::adjustGamma, 0.25f);
    auto* hsv = new ZQ_View_StackHSV(&viewMan(), 0);
    viewMan().addGraphic(hsv);
    // getProperties() fills the array with pointers to the effect's own fields, so writing through
    // value changes the effect at once. The indices below depend on the order of the records.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = hsv->getProperties(records);
    // Stops the test if the number of records changes, before the fixed indices are used to write
    // through them.
    ASSERT_EQ(count, 8);
    *static_cast<float*>(records[3].value) = 0.5f; // the "Hue" adjustment
    *static_cast<float*>(records[5].value) = 30.0f; // its own "Hue"
    *static_cast<float*>(records[6].value) = 20.0f; // its own "Saturation"

    ZQ_View_StackFolder* root = newFolder("Root");
    stack->setRoot(root);
    ZQ_View_StackFolder* sub = newFolder("Sub");
    root->add(sub);
    ZQ_View_StackImage* first = newImage("red", {10, 20, 30, 40});
    ZQ_View_StackImage* second = newImage("blue", {-5, 0, 60, 70});
    sub->add(first);
    sub->add(second);
    auto* effect = new ZQ_View_StackImage();
    // The effect is an ordinary image layer whose graphic is the HSV effect. It gets no bounds
    // here and so keeps the default 0 0 100 100.
    effect->setGraphic(hsv, nullptr);
    root->add(effect);
    ZQ_View_Property::Property_string(sub, "Opacity", "50");
    ZQ_View_Property::Property_string(sub, "Blendmode", "screen");
    ZQ_View_Property::Property_string(second, "Blendmode", "multiply");
    ZQ_View_Property::Property_string(second, "Opacity", "70");
    ZQ_View_Property::Property_string(second, "Name", "Blue Layer");
    // Offset is an adjustment of the graphic and not of the layer, so it ends up on "red" itself,
    // as the check after loading shows.
    ZQ_View_Property::Property_string(first, "Offset", "7");

    // The three calls write to one file, so the text holds the stack, the effect it uses and the
    // stack's extra lines, and can be loaded in one go.
    const std::string script = writtenText(
        [&](FILE* file)
        {
            stack->writeScript(file);
            hsv->writeScript(file);
            stack->writeExtraScript(file);
        });
    // Ids follow the depth-first order from the root.
    EXPECT_NE(script.find("name='Folder' id='1' value='Root'"), std::string::npos) << script;
    EXPECT_NE(script.find("name='Folder' id='2' value='Sub'"), std::string::npos);
    EXPECT_NE(script.find("name='Image' id='3' value='red'"), std::string::npos);
    EXPECT_NE(script.find("name='Image' id='4' value='Blue Layer'"), std::string::npos);
    // Copied into a string, because the graphic that holds the name goes away with the first
    // editor.
    const std::string hsvName = hsv->getName();
    EXPECT_NE(script.find("name='Image' id='5' value='" + hsvName + "'"), std::string::npos);

    // Blend modes are shown as numbers: 1 is normal, 2 multiply and 3 screen.
    const std::vector<std::string> expected = {
        "Folder Root in '' 0 0 100 100 opacity 100 mode 1",
        "Folder Sub in 'Root' 0 0 100 100 opacity 50 mode 3",
        "Image red in 'Sub' 10 20 30 40 opacity 100 mode 1",
        "Image Blue Layer in 'Sub' -5 0 60 70 opacity 70 mode 2",
        "Image " + hsvName + " in 'Root' 0 0 100 100 opacity 100 mode 1",
    };
    // Checks the tree as built before anything is loaded. A later difference must then come from
    // writing or reading, not from building.
    ASSERT_EQ(describe(*stack), expected);

    // Read into a fresh editor, where only the image files exist.
    editor.reset();
    // The stack, the effect and the layers made above went with the old editor. From here on the
    // test uses only the script, the expected rows and the copied name.
    ZQ_Graphic::setGraphicsCounter(0);
    editor = makeEditor();
    viewMan().loadSetupFromText(script.c_str(), 1, nullptr);
    auto* readBack = dynamic_cast<ZQ_View_StackGraphic*>(viewMan().findGraphicAnyPath("Stack 1"));
    ASSERT_NE(readBack, nullptr);
    EXPECT_EQ(describe(*readBack), expected);
    EXPECT_FLOAT_EQ(readBack->getAdjustment(ZQ_Graphic::adjustExposure), 90.0f);
    EXPECT_FLOAT_EQ(readBack->getAdjustment(ZQ_Graphic::adjustGamma), 0.25f);
    // The layers' adjustments stay theirs.
    EXPECT_FLOAT_EQ(readBack->getAdjustment(ZQ_Graphic::adjustOffset), 0.0f);
    // The effect's "Hue" adjustment was set to 0.5, and the stack must not pick it up.
    EXPECT_FLOAT_EQ(readBack->getAdjustment(ZQ_Graphic::adjustHue), 0.0f);
    EXPECT_FLOAT_EQ(viewMan().findGraphicAnyPath("red")->getAdjustment(ZQ_Graphic::adjustOffset), 7.0f);
    auto* hsvBack = dynamic_cast<ZQ_View_StackHSV*>(viewMan().findGraphicAnyPath(hsvName.c_str()));
    ASSERT_NE(hsvBack, nullptr);
    // The effect has two values called Hue, the adjustment inherited from graphics and its own.
    // They were set to 0.5 and 30, so a mix-up on the way through the script would show.
    EXPECT_FLOAT_EQ(hsvBack->getAdjustment(ZQ_Graphic::adjustHue), 0.5f);
    EXPECT_FLOAT_EQ(hsvBack->getHue(), 30.0f);
    EXPECT_FLOAT_EQ(hsvBack->getSaturation(), 20.0f);
    EXPECT_FLOAT_EQ(hsvBack->getAdjustment(ZQ_Graphic::adjustSaturation), 0.0f);
    // The root's first child is the folder Sub, and the element after it is the effect layer.
    auto* effectBack = dynamic_cast<ZQ_View_StackImage*>(readBack->getRoot()->getFirstChildElement()->getNextElement());
    ASSERT_NE(effectBack, nullptr);
    // Compares pointers: the layer must refer to the loaded effect itself and not to another one
    // of the same name.
    EXPECT_EQ(effectBack->getGraphic(), hsvBack);
}

TEST_F(StackGraphicTest, AnElementAtItsDefaultsWritesOnlyItsNameAmongItsProperties)
{
    ZQ_View_StackFolder* root = newFolder("Root");
    ZQ_View_StackFolder* folder = newFolder("Inner");
    ZQ_View_StackImage* image = newImage("red", {1, 2, 3, 4});
    root->add(folder);
    folder->add(image);
    // The whole text is compared, so an extra line or another order fails. Bounds are written even
    // at their default, while opacity and blend mode are left out.
    EXPECT_EQ(writtenText([&](FILE* file) { folder->writeScript(file, "S", 2); }),
              "\nGR_PROPERTY graphic='S' name='Folder' id='2' value='Inner'"
              "\nGR_PROPERTY graphic='S' name='Parent' id='2' value='Root'"
              "\nGR_PROPERTY graphic='S' name='Bounds' id='2' value='0.00 0.00 100.00 100.00'"
              "\nGR_PROPERTY graphic='S' name='Name' id='2' value='Inner'");
    // An image's graphic adds its adjustments, but the layer's own defaults stay unwritten.
    const std::string lines = writtenText([&](FILE* file) { image->writeScript(file, "S", 3); });
    EXPECT_NE(lines.find("name='Parent' id='3' value='Inner'"), std::string::npos) << lines;
    EXPECT_NE(lines.find("name='Name' id='3' value='red'"), std::string::npos);
    EXPECT_EQ(lines.find("name='Opacity'"), std::string::npos);
    EXPECT_EQ(lines.find("name='Blendmode'"), std::string::npos);
    // Deletes the root alone, as the folders own what was added to them.
    delete root;
}

// An element and a folder above it are not selected together; the later selection wins in both
// directions. Selecting beside deselects outer, which contains it, and selecting inner deselects
// deep inside it.
TEST_F(StackGraphicTest, SelectingInsideASelectedFolderDeselectsItAndClearsBelowTheSelection)
{
    ZQ_View_StackFolder* root = newFolder("Root");
    ZQ_View_StackFolder* outer = newFolder("Outer");
    ZQ_View_StackFolder* inner = newFolder("Inner");
    auto* deep = new ZQ_View_StackImage();
    auto* beside = new ZQ_View_StackImage();
    root->add(outer);
    outer->add(inner);
    outer->add(beside);
    inner->add(deep);

    outer->setSelected(true);
    beside->setSelected(true);
    EXPECT_FALSE(outer->isSelected());
    deep->setSelected(true);
    inner->setSelected(true);
    EXPECT_TRUE(inner->isSelected());
    EXPECT_FALSE(deep->isSelected());
    EXPECT_TRUE(beside->isSelected()); // siblings keep theirs

    // Called on the root, this reaches the selected elements at any depth.
    root->clearSelection();
    for (ZQ_View_StackElement* element : std::vector<ZQ_View_StackElement*>{root, outer, inner, deep, beside})
        EXPECT_FALSE(element->isSelected()) << element->getName();
    delete root;
}

TEST_F(StackGraphicTest, InsertingGoesInFrontOfTheOneSelectedLayerElseFirstUnderTheRoot)
{
    ZQ_View_StackGraphic* stack = newStack();
    auto* root = newFolder("Root");
    // The stack has no root yet, so the first element inserted becomes the root.
    stack->insertElement(root);
    ASSERT_EQ(stack->getRoot(), root);
    auto* a = new ZQ_View_StackImage();
    stack->insertElement(a);
    EXPECT_EQ(root->getFirstChild(), a);
    auto* b = new ZQ_View_StackImage();
    // Nothing is selected, so b goes in first under the root and pushes a back: the newest layer
    // comes first.
    stack->insertElement(b);
    EXPECT_EQ(root->getFirstChild(), b);
    EXPECT_EQ(b->getNext(), a);

    auto* folder = newFolder("Folder");
    root->add(folder);
    auto* inside = new ZQ_View_StackImage();
    folder->add(inside);
    inside->setSelected(true);
    auto* c = new ZQ_View_StackImage();
    stack->insertElement(c);
    // With one layer selected, the new one joins that layer's folder, directly before it. The
    // selection stays where it was.
    EXPECT_EQ(c->getParent(), folder);
    EXPECT_EQ(c->getNext(), inside);
    EXPECT_EQ(stack->getSelectedElement(), inside);

    // Several selected, or the root itself: first under the root.
    a->setSelected(true);
    // Both a and inside are selected now, and getSelectedElement() answers only for a single
    // selection.
    EXPECT_EQ(stack->getSelectedElement(), nullptr);
    auto* d = new ZQ_View_StackImage();
    stack->insertElement(d);
    EXPECT_EQ(root->getFirstChild(), d);
    // Clears the two earlier selections, so that the root is the one selected element in the next
    // step.
    root->clearSelection();
    root->setSelected(true);
    auto* e = new ZQ_View_StackImage();
    stack->insertElement(e);
    EXPECT_EQ(root->getFirstChild(), e);
    // In front of the selected root would mean beside it. The new layer went under the root
    // instead, which still has no sibling.
    EXPECT_EQ(root->getNext(), nullptr);
}

// Folder operations pass down to the children and leave the folder's own bounds alone. The image
// starts at 0 0 100 100; taking 500 off each side stops at 1, and the move then gives 3 -4 1 1.
TEST_F(StackGraphicTest, MovingAndResizingAFolderChangeItsChildrenAndSizesStayAtLeastOne)
{
    ZQ_View_StackFolder* root = newFolder("Root");
    auto* image = new ZQ_View_StackImage();
    root->add(image);
    root->resizeBy(-500.0f, -500.0f);
    root->moveBy(3.0f, -4.0f);
    EXPECT_EQ(image->getBounds(), (ZQ_Rect{3.0f, -4.0f, 1.0f, 1.0f}));
    EXPECT_EQ(root->getBounds(), (ZQ_Rect{0.0f, 0.0f, 100.0f, 100.0f}));
    delete root;
}

// The list ends at erase, number 12, so 13 and 0 are out of range and fall back to 1, normal. So
// do unknown names, and "7x", because a number counts only if the whole text is one.
TEST_F(StackGraphicTest, BlendmodeTakesANameOrANumberInsideTheListElseNormal)
{
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"multiply", 2}, {"7", 7}, {"erase", 12}, {"13", 1}, {"0", 1}, {"selected", 1}, {"purple", 1}, {"7x", 1},
    };
    for (const auto& [text, mode] : cases)
    {
        // A new stack for each text, so a mode left by the previous case can't pass for the
        // fallback.
        ZQ_View_StackGraphic* stack = newStack();
        // The Folder line comes first because a property applies to the layer being created, and
        // it must carry that layer's id.
        read(*stack, {{"Folder", "1", "Root"}, {"Blendmode", "1", text}});
        ASSERT_NE(stack->getRoot(), nullptr);
        EXPECT_EQ(stack->getRoot()->getBlendMode(), mode) << text;
    }
}

// Reading keeps one layer under construction. A Folder or Image line starts it, Parent hangs it
// into the tree, and the other lines must carry its id. Each case breaks one of these steps and
// checks both the log and the tree that is left.
TEST_F(StackGraphicTest, LinesInTheWrongOrderOrForMissingThingsAreRefusedWithTheirLogLine)
{
    struct Case
    {
        const char* what;
        // Each inner list is one line, in the form that read() takes.
        std::vector<std::vector<std::string>> lines;
        const char* logged;
        std::vector<std::string> tree;
    };
    // A refused line leaves the finished part of the tree as it was. In the first case neither red
    // nor blue arrives: red had no parent when the next layer began, and that next layer was
    // refused. Two cases are accepted: a second Parent line moves the layer, so Other ends in Sub,
    // and an image whose graphic is missing stays as a layer with its name and bounds.
    const std::vector<Case> cases = {
        {"a second layer before the first got its parent",
         {{"Folder", "1", "Root"}, {"Image", "2", "red"}, {"Image", "3", "blue"}, {"Parent", "3", "Root"}},
         "ALERT! Stack Element red has no Parent",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1"}},
        {"properties before any layer", {{"Opacity", "1", "50"}}, "ALERT, starting properties without object created", {}},
        {"a line for another id",
         {{"Folder", "1", "Root"}, {"Opacity", "2", "50"}},
         "creating->createID 1 != inID 2",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1"}},
        {"a parent that does not exist",
         {{"Folder", "1", "Root"}, {"Folder", "2", "Sub"}, {"Parent", "2", "Nowhere"}},
         "ALERT! Stack Element Sub Parent Nowhere without Stack",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1"}},
        {"the root its own parent", {{"Folder", "1", "Root"}, {"Parent", "1", "Root"}}, "",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1"}},
        {"a second parent",
         {{"Folder", "1", "Root"}, {"Folder", "2", "Sub"}, {"Parent", "2", "Root"}, {"Folder", "3", "Other"},
          {"Parent", "3", "Root"}, {"Parent", "3", "Sub"}},
         "",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1", "Folder Sub in 'Root' 0 0 100 100 opacity 100 mode 1",
          "Folder Other in 'Sub' 0 0 100 100 opacity 100 mode 1"}},
        {"an image of a missing graphic",
         {{"Folder", "1", "Root"}, {"Image", "2", "gone"}, {"Parent", "2", "Root"}, {"Bounds", "2", "1 2 3 4"}},
         "",
         {"Folder Root in '' 0 0 100 100 opacity 100 mode 1", "Image gone in 'Root' 1 2 3 4 opacity 100 mode 1"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A fresh stack for each case, so no half-made layer carries over from the previous one.
        ZQ_View_StackGraphic* stack = newStack();
        startLogCapture();
        read(*stack, test.lines);
        const std::string log = capturedLog();
        EXPECT_NE(log.find(test.logged), std::string::npos) << log;
        EXPECT_EQ(describe(*stack), test.tree);
    }
}

TEST_F(StackGraphicTest, EarlierLayersEndOnTopAndAFolderDrawsOnlyOnceItHasItsContext)
{
    ZQ_View_StackGraphic* stack = newStack();
    auto* root = newFolder("Root");
    stack->setRoot(root);
    // Red covers x 0 to 20 and y 0 to 10, blue x 10 to 40 and y 0 to 30, so they overlap from x 10
    // to 20. Red is the earlier layer and must win there.
    root->add(newImage("red", {0, 0, 20, 10}));
    root->add(newImage("blue", {10, 0, 30, 30}));
    std::unique_ptr<ZQ_Context> target(viewMan().createContext(40, 30));
    // Rows are getStride() pixels apart, which may differ from the width. The mask drops the
    // alpha, so the comparisons are on colour alone.
    auto pixel = [&](int x, int y) { return target->getPixels()[y * target->getStride() + x] & 0xFFFFFFu; };

    startLogCapture();
    stack->paint(*target, {5, 5, 40, 30}, 0.0f);
    // Ends the capture; the text itself is not needed here.
    capturedLog();
    // The folders have no contexts yet, so the first paint left the target empty.
    EXPECT_EQ(pixel(15, 5), 0u);

    stack->prepareContexts({0, 0, 40, 30});
    EXPECT_EQ(stack->getCanvas(), (ZQ_Rect{0, 0, 40, 30}));
    stack->paint(*target, {5, 5, 40, 30}, 0.0f);
    // Painting starts at (5, 5), so this pixel is (10, 0) in the stack, inside the overlap, and
    // red shows. The next two are (20, 0) and (20, 15), where only blue lies, and the last is (0,
    // 15), which no layer covers.
    EXPECT_EQ(pixel(15, 5), opaqueRed & 0xFFFFFFu);
    EXPECT_EQ(pixel(25, 5), opaqueBlue & 0xFFFFFFu);
    EXPECT_EQ(pixel(25, 20), opaqueBlue & 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 20), 0u);

    root->getFirstChildElement()->setHidden(true);
    // The earlier picture has to go first, or its red could remain and hide the effect of hiding
    // the layer.
    target->clear();
    stack->paint(*target, {0, 0, 40, 30}, 0.0f);
    // Painted at the origin this time, so the pixel is (15, 5) in the stack, again in the overlap.
    // With red hidden, the blue below it shows.
    EXPECT_EQ(pixel(15, 5), opaqueBlue & 0xFFFFFFu);
}

// A stack without a root must get through painting, baking and counting frames without a layer to
// work on, and each of the three calls leaves its own line in the log.
TEST_F(StackGraphicTest, PaintingWithoutARootOnlyLogs)
{
    ZQ_View_StackGraphic* stack = newStack();
    std::unique_ptr<ZQ_Context> target(viewMan().createContext(10, 10));
    startLogCapture();
    stack->paint(*target, {0, 0, 10, 10}, 0.0f);
    stack->bake();
    stack->setNumFrames();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("trying to paint an empty paintWorkbench"), std::string::npos) << log;
    EXPECT_NE(log.find("ZQ_View_StackGraphic::bake()"), std::string::npos);
    EXPECT_NE(log.find("ZQ_View_StackGraphic::setNumFrames()"), std::string::npos);
}

TEST_F(StackGraphicTest, EffectsWorkOnWhatIsAlreadyInTheContext)
{
    std::unique_ptr<ZQ_Context> target(viewMan().createContext(9, 9));
    auto pixel = [&](int x, int y) { return target->getPixels()[y * target->getStride() + x]; };
    target->setColourRGBA(0xFF0000FFu);
    target->fillRect({0, 0, 9, 9});
    // The effects here are local variables that are not added to the view manager, so they end
    // with the test and nothing else may own them.
    ZQ_View_StackHSV hsv(&viewMan(), 0);
    EXPECT_STREQ(hsv.getName(), ("HSV " + std::to_string(hsv.getId())).c_str());
    ZQ_View_Property::Property_string(&hsv, "Value", "-100");
    hsv.draw(*target, {}, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    // Value at -100 turns the blue to black. The alpha is masked out, as only the colour is
    // compared.
    EXPECT_EQ(pixel(4, 4) & 0xFFFFFFu, 0u);

    // Starts from an empty context for the blur. The pixel values below include the alpha, so
    // opaque black left over from the fill would not count as 0.
    target->clear();
    target->setColourRGBA(0xFFFFFFFFu);
    // One white pixel in the middle of the 9 by 9 context, so whatever shows beside it must have
    // come from the blur.
    target->fillRect({4, 4, 1, 1});
    ZQ_View_StackBlur blur(&viewMan(), 0);
    EXPECT_STREQ(blur.getName(), ("Blur " + std::to_string(blur.getId())).c_str());
    blur.draw(*target, {}, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    EXPECT_EQ(pixel(3, 4), 0u); // nothing at 0
    ZQ_View_Property::Property_string(&blur, "Blur", "50");
    blur.draw(*target, {}, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    // The four direct neighbours, to show that the blur spreads both across and down.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 4}, {5, 4}, {4, 3}, {4, 5}})
        EXPECT_NE(pixel(x, y), 0u) << x << ' ' << y;
}

TEST_F(StackGraphicTest, FolderContextsFollowTheCanvasAtTheGUIScale)
{
    // Set before the contexts are made, because their size depends on the scale.
    viewMan().setGUIScale(2.0f);
    ZQ_View_StackGraphic* stack = newStack();
    auto* root = newFolder("Root");
    stack->setRoot(root);
    auto* inner = newFolder("Inner");
    root->add(inner);
    // The second canvas has another size and origin, so the contexts made for the first must be
    // replaced: 40 by 30 gives 80 by 60 pixels, 50 by 20 gives 100 by 40.
    for (const ZQ_Rect& canvas : {ZQ_Rect{0, 0, 40, 30}, ZQ_Rect{5, 5, 50, 20}})
    {
        stack->prepareContexts(canvas);
        // Both folders are checked, since a nested folder has a context of its own, as large as
        // the root's.
        for (ZQ_View_StackFolder* folder : {root, inner})
        {
            ASSERT_NE(folder->getContext(), nullptr);
            EXPECT_EQ(folder->getContext()->getWidth(), int32_t(2 * canvas.w)) << folder->getName();
            EXPECT_EQ(folder->getContext()->getHeight(), int32_t(2 * canvas.h));
            EXPECT_FLOAT_EQ(folder->getContext()->getScale(), 2.0f);
            // Bounds stay in unscaled units and start at 0 0 even for the canvas at (5, 5): a
            // folder takes the canvas's size but not its position.
            EXPECT_EQ(folder->getBounds(), (ZQ_Rect{0, 0, canvas.w, canvas.h}));
        }
    }
}
