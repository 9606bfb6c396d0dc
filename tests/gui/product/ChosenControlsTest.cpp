// What a choice shows: an effect slot the controls of its effect and no other, a line the time controls
// of its time base, and the signal flow a picture of the routing the Matrix chooses.
#include "ProductEditor.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Keys = std::set<std::string>;

// The keys of the parameters that the shown controls under the pane edit or show.
Keys shownKeys(EditorFixture& editor, const char* pane)
{
    Keys keys;
    std::function<void(ZQ_ViewControl*)> walk = [&](ZQ_ViewControl* parent)
    {
        for (ZQ_ViewControl* child = parent->getFirstChildControl(); child; child = child->getNextControl())
        {
            if (!child->isVisible()) continue;
            if (const ZQ_ParameterInfo* info = child->getParamInfo(0)) keys.insert(info->key);
            walk(child);
        }
    };
    ZQ_ViewControl* root = editor.findControl(pane);
    EXPECT_NE(root, nullptr) << pane;
    if (root) walk(root);
    return keys;
}

class ChosenControlsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, 1.0f);
    }

    void choose(const char* module, const char* key, float value)
    {
        editor.setValue(module, key, value);
        editor.tick(2);
    }

    EditorFixture editor;
};
} // namespace

TEST_F(ChosenControlsTest, EachEffectSlotShowsExactlyTheControlsOfItsEffect)
{
    struct Slot
    {
        const char* pane;
        const char* effectKey;
        const char* n;    // the slot's number in its keys
        const char* pair; // its lines in the keys of the granulator and diffusor
    };
    ProductEditor::showPage(editor, 1);
    for (const Slot& slot : {Slot{"S12Fx", "Mfx1", "1", "12"}, Slot{"S34Fx", "Mfx2", "2", "34"}})
    {
        SCOPED_TRACE(slot.pane);
        auto k = [&](const char* stem) { return std::string(stem) + slot.n; };
        auto p = [&](const char* stem) { return std::string(stem) + slot.pair; };
        const std::vector<std::pair<const char*, Keys>> effects = {
            {"Off", {}},
            {"SoftClip", {k("SC"), k("SCS"), k("SCD")}},
            {"Decimate", {k("DC"), k("DCS"), k("DCD")}},
            {"Phaser", {k("PS"), k("PSF"), k("PSS"), k("PSD")}},
            {"SideBand", {k("FS"), k("FSS"), k("FSD")}},
            {"Filter", {k("HiD"), k("LoD")}},
            {"Granular", {p("GSize"), p("GTrsp"), p("GDir"), p("GTime")}},
            {"Diffusor", {p("DFStg"), p("DFSiz"), p("Dfsn")}},
        };
        for (size_t effect = 0; effect < effects.size(); ++effect)
        {
            SCOPED_TRACE(effects[effect].first);
            choose("ZOF2", slot.effectKey, float(effect));
            EXPECT_EQ(shownKeys(editor, slot.pane), effects[effect].second);
        }
    }
    // The input stage is the slot's whatever its effect.
    EXPECT_TRUE(editor.findControl("S12InGn12")->isVisible(true));
}

TEST_F(ChosenControlsTest, ALineShowsTheTimeControlsOfItsTimeBase)
{
    const Keys sync = {"Sync1", "Rto"}, milliseconds = {"MS"}, note = {"Tune", "KeySrc"};
    const Keys byTimeBase[] = {sync, sync, milliseconds, milliseconds, note, note};
    ProductEditor::showPage(editor, 0);
    for (int32_t line = 1; line <= 4; ++line)
        for (int32_t timeBase = 0; timeBase < 6; ++timeBase)
        {
            SCOPED_TRACE(testing::Message() << "line " << line << ", time base " << timeBase);
            const std::string module = "ZOFc" + std::to_string(line);
            choose(module.c_str(), "Tbse", float(timeBase));
            EXPECT_EQ(shownKeys(editor, ("L" + std::to_string(line) + "Time").c_str()), byTimeBase[timeBase]);
        }
}

// The picture beside the Matrix menu: one of its own for every routing, the same whenever that routing
// comes back.
TEST_F(ChosenControlsTest, TheRoutingPictureFollowsTheMatrix)
{
    ProductEditor::showPage(editor, 1);
    editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    ZQ_ViewControl* picture = editor.findControl("FlowRouting");
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible(true));
    const ZQ_Rect b = picture->getBounds();
    auto pixels = [&]
    {
        const auto& screen = *editor.getViewMan().getScreenContext();
        std::vector<uint32_t> area;
        for (int32_t y = int32_t(b.y); y < int32_t(b.y + b.h); ++y)
            for (int32_t x = int32_t(b.x); x < int32_t(b.x + b.w); ++x)
                area.push_back(screen.getPixels()[size_t(y) * size_t(screen.getStride()) + size_t(x)]);
        return area;
    };
    std::vector<std::vector<uint32_t>> shown;
    for (int32_t matrix = 0; matrix < 7; ++matrix)
    {
        choose("ZOF2", "Mtrx", float(matrix));
        shown.push_back(pixels());
        for (int32_t earlier = 0; earlier < matrix; ++earlier)
            EXPECT_NE(shown[size_t(earlier)], shown.back()) << "matrices " << earlier << " and " << matrix;
    }
    choose("ZOF2", "Mtrx", 1.0f);
    EXPECT_EQ(pixels(), shown[1]) << "Dual Pingpong again";
}
