// The preset inspector of the preset views' script, on the third layer of 'Main': a preset with author,
// bank, a two-line description and tags, a tag removed through its menu from the preset file's meta
// block, and what the inspector shows at GUI scale 1 and 2.
#include "TagViewsFixture.h"

#include "gui/core/ZQ_View_Pane.h"
#include "gui/presets/ZQ_View_PresetInspector.h"

namespace
{
class InspectorInScriptTest : public TagViewsFixture
{
  protected:
    void SetUp() override
    {
        TagViewsFixture::SetUp();
        openEditor();
        auto* main = dynamic_cast<ZQ_View_Pane*>(editor.findControl("Main"));
        ASSERT_NE(main, nullptr);
        main->selectLayer(2);
        inspector = dynamic_cast<ZQ_View_PresetInspector*>(editor.findControl("Info"));
        ASSERT_NE(inspector, nullptr);
        ASSERT_TRUE(inspector->isVisible());
        showFolder("Bank A");
        presets().loadPresetFile(bankA(3));
        paint();
        const int64_t preset = presets().getCurrentPresetID().value_or(-1);
        for (const auto& [group, tag] : {std::pair{"Echo", "Tape"}, std::pair{"Ambient", "Shimmer"},
                                         std::pair{"Features", "Vocals"}, std::pair{"Features", "Guitar"},
                                         std::pair{"Character", "Warm"}})
            presets().setCategoryTag(preset, tagID(group, tag), 2);
        EditorBridge& bridge = editor.getBridge();
        bridge.setStringParameter(bridge.findParameter("PCore", "MetaD"),
                                  "A slow tape echo with a shimmering tail.\nBest on pads and vocals.");
        paint();
        paint();
    }
    // A right press on the tag button and the entry of its menu.
    void chooseOnTag(int32_t section, const char* caption, const std::string& entry)
    {
        const ZQ_StateButton::Control* button = item(inspector->getTagSection(section), caption);
        ASSERT_NE(button, nullptr) << caption;
        editor.chooseInNextMenu({entry});
        clickOn(button, 2);
    }

    ZQ_View_PresetInspector* inspector = nullptr;
};

class InspectorPictureTest : public InspectorInScriptTest, public testing::WithParamInterface<int>
{
};
} // namespace

TEST_F(InspectorInScriptTest, ARemovedTagLeavesThePresetFilesMetaBlock)
{
    const std::string before = readFile(bankA(3));
    ASSERT_NE(before.find("Features:\n'Vocals, Guitar'"), std::string::npos) << before.substr(0, 300);
    chooseOnTag(ZQ_View_PresetInspector::sectionFeatures, "Vocals", "Remove Tag 'Vocals'");
    const std::string after = readFile(bankA(3));
    EXPECT_NE(after.find("Features:\n'Guitar'"), std::string::npos) << after.substr(0, 300);
    EXPECT_NE(after.find("Categories:\n'Echo:Tape, Ambient:Shimmer'"), std::string::npos) << after.substr(0, 300);
    EXPECT_NE(after.find("\n#cm=ZOF2\n"), std::string::npos) << "the rest of the file is the preset as it was";
    paint();
    EXPECT_EQ(item(inspector->getTagSection(ZQ_View_PresetInspector::sectionFeatures), "Vocals"), nullptr);
}

TEST_P(InspectorPictureTest, TheInspector)
{
    editor.getViewMan().setGUIScale(float(GetParam()));
    paint();
    paint();
    EXPECT_TRUE(editor.matchesPicture("preset-inspector-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, InspectorPictureTest, testing::Values(1, 2));
