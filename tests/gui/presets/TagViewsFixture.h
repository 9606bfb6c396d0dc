#pragma once
// The tag views over the preset views' library: the product's tags (Scripts/ZOF2_Presets.tags, whose
// "Character" tags are pairs) or the tests' own text below, looked up by group and tag name, and the
// state buttons of the tag filter found by caption and clicked as the user does.
#include "PresetViewsFixture.h"

#include "gui/controls/ZQ_StateButton.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/operations.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

class TagViewsFixture : public PresetViewsFixture
{
  protected:
    // A paired group, favourites and no display groups: one flow of category tags by their other names.
    static constexpr const char* ownTags = "Favourites: 3\n"
                                           "CategoriesHidden:\n"
                                           "'Echo:Tape/Cassette, Digital,\n"
                                           "Space:Hall/Large Hall, Room'\n"
                                           "Features:\n'Vocals, Guitar, Drums'\n"
                                           "Character:\n'Dark, Bright, Soft, Hard'\n";

    // Before openEditor: the library's tag text, with an empty NKS mapping in place of the product's,
    // which names its tags (without a mapping the tags database holds the favourites alone).
    void useTags(const std::string& text)
    {
        const boost::filesystem::path scripts = (editor.getDataFolder() / "Scripts").native();
        std::ofstream((scripts / "ZOF2.nksmap").native(), std::ios::binary | std::ios::trunc) << "\n";
        std::ofstream((scripts / "ZOF2_Presets.tags").native(), std::ios::binary | std::ios::trunc) << text;
    }

    // "Bank B/Full.qmp" with ten category tags, as many as a preset takes; before openEditor.
    boost::filesystem::path writeFullPreset()
    {
        const boost::filesystem::path full = local / "Bank B/Full.qmp";
        writePreset(full, 60, "Bank B");
        std::string text = readFile(full);
        text.insert(text.find("\n\n") + 2, "Categories:\n'Echo:Analog, Echo:Digital, Echo:Slapback, Rhythmic:Dotted, "
                                           "Rhythmic:Triplet, Rhythmic:Stutter, Ambient:Wash, Ambient:Swell, "
                                           "Ambient:Shimmer, Texture:Lo-Fi'\n\n");
        std::ofstream(full.native(), std::ios::binary | std::ios::trunc) << text;
        return full;
    }

    static std::string readFile(const boost::filesystem::path& file)
    {
        std::ifstream stream(file.native(), std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // Draws the editor now; the tick is a layout pass.
    void paint()
    {
        editor.tick();
        editor.getViewMan().repaintAll();
    }

    const ZQ_Tags::Description& tags()
    {
        const auto* model = static_cast<const ZQ_Tags::Description*>(editor.getViewMan().getPresetsBrowserData());
        EXPECT_NE(model, nullptr);
        return *model;
    }
    const ZQ_Tags::TagGroup& group(const char* name)
    {
        const ZQ_Tags::TagGroup* found = tags().findGroupByName(name, std::strcmp);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    int64_t tagID(const char* groupName, const char* tagName)
    {
        const ZQ_Tags::Tag* tag = group(groupName).findTagByName(tagName, std::strcmp);
        EXPECT_NE(tag, nullptr) << groupName << ":" << tagName;
        return tag ? tag->tagID : -1;
    }

    // The first state button below the control with that caption, or null.
    static ZQ_StateButton::Control* item(ZQ_ViewControl* under, const std::string& caption)
    {
        for (ZQ_ViewControl* child = under ? under->getFirstChildControl() : nullptr; child;
             child = child->getNextControl())
        {
            auto* button = dynamic_cast<ZQ_StateButton::Control*>(child);
            if (button && button->caption == caption) return button;
            if (ZQ_StateButton::Control* found = item(child, caption)) return found;
        }
        return nullptr;
    }
    // A click of its own in the middle of the control, then a layout pass.
    void clickOn(const ZQ_ViewControl* control, int32_t modifiers = 0)
    {
        ASSERT_NE(control, nullptr);
        const ZQ_Rect r = control->getBounds();
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f, modifiers);
        paint();
    }
};
