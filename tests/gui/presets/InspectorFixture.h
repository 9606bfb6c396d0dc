#pragma once
// The preset inspector beside a tag filter, over the tag views' fixture: the inspector's ports on the
// meta parameters of "PCore", its tag and header backgrounds in colours of their own, the tag menu read
// as the view manager's table while it is shown, and entries chosen as the user does.
#include "TagViewsFixture.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/presets/ZQ_View_PresetInspector.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "support/MenuInput.h"

#include <string>
#include <vector>

class InspectorFixture : public TagViewsFixture
{
  protected:
    // One entry of the shown menu's table.
    struct Entry
    {
        std::string text;
        uint32_t flags = 0;
        bool operator==(const Entry&) const = default;
    };

    static std::string inspectorScript(const std::string& properties = {})
    {
        return "COLOUR name='tagBack' rgba='204060ff'\n"
               "COLOUR name='headBack' rgba='602040ff'\n"
               "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' "
               "layerMask='ffffffff'\n"
               "CONTROL type='PresetInspector' name='Inspector' bounds='10.00 10.00 300.00 380.00' parent='Main' "
               "layerMask='ffffffff'\n"
               "PROPERTY control='Inspector' name='colours' id='2' value='headBack'\n"
               "PROPERTY control='Inspector' name='colours' id='6' value='tagBack'\n" +
               properties +
               "PARAMETER control='Inspector' port='Author' module='PCore' parameter='MetaA'\n"
               "PARAMETER control='Inspector' port='Description' module='PCore' parameter='MetaD'\n"
               "PARAMETER control='Inspector' port='Usage' module='PCore' parameter='MetaH'\n"
               "PARAMETER control='Inspector' port='Category' module='PCore' parameter='MetaCat'\n"
               "PARAMETER control='Inspector' port='Features' module='PCore' parameter='MetaF'\n"
               "PARAMETER control='Inspector' port='Character' module='PCore' parameter='MetaCha'\n"
               "PARAMETER control='Inspector' port='Bank' module='PCore' parameter='MetaB'\n"
               "CONTROL type='TagFilter' name='Filter' bounds='320.00 10.00 270.00 380.00' parent='Main' "
               "layerMask='ffffffff'\n";
    }

    void open(const std::string& properties = {}) { openScript(inspectorScript(properties)); }
    void openScript(const std::string& script)
    {
        openEditor(script);
        inspector = dynamic_cast<ZQ_View_PresetInspector*>(editor.findControl("Inspector"));
        filter = dynamic_cast<ZQ_View_TagFilter*>(editor.findControl("Filter"));
        ASSERT_TRUE(inspector && filter);
        paint();
        paint();
        ASSERT_NE(inspector->getContentStack(), nullptr);
    }
    // Makes the preset current; its database ID.
    int64_t load(const boost::filesystem::path& file)
    {
        presets().loadPresetFile(file);
        paint();
        paint();
        return presets().getCurrentPresetID().value_or(-1);
    }
    void setMetaText(const char* key, const std::string& text)
    {
        EditorBridge& bridge = editor.getBridge();
        bridge.setStringParameter(bridge.findParameter("PCore", key), text.c_str());
        paint();
    }
    std::string metaText(const char* key) { return static_cast<const char*>(editor.data("PCore", key)); }
    ZQ_Presets::Database::Impl& database() { return presets().getDatabase()->getImpl(); }

    static std::string textOf(const ZQ_View_Label* label) { return label ? label->getText() : "<none>"; }
    ZQ_View_Header* section(int32_t which) { return inspector->getTagSection(which); }
    // The captions of a tag section's buttons, in order.
    std::vector<std::string> captions(int32_t which)
    {
        std::vector<std::string> found;
        ZQ_ViewControl* flow = section(which) ? section(which)->getFirstChildControl() : nullptr;
        for (ZQ_ViewControl* child = flow ? flow->getFirstChildControl() : nullptr; child;
             child = child->getNextControl())
            if (auto* button = dynamic_cast<ZQ_StateButton::Control*>(child)) found.push_back(button->caption);
        return found;
    }
    // The title row of a header.
    static ZQ_Point rowOf(const ZQ_View_Header* header)
    {
        const ZQ_Rect r = header->getBounds();
        return {r.x + r.w / 2.0f, r.y + header->getHeaderHeight() / 2.0f};
    }
    static ZQ_Point middleOf(const ZQ_ViewControl* control)
    {
        const ZQ_Rect r = control->getBounds();
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }

    // The table of the menu a right press at the point shows, left with Escape; under shows the
    // entries of one submenu (by its title), else the menu's own.
    std::vector<Entry> menuAt(ZQ_Point at, const std::string& under = {})
    {
        std::vector<Entry> shown;
        press(at);
        if (!editor.shownMenu()) return shown;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        int32_t parent = 0;
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            if (entries[i].text && under == entries[i].text && (entries[i].flags & ZQ_Menu::flagSubMenu))
                parent = entries[i].value;
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            if (entries[i].text && int32_t(entries[i].flags & 0xFFFF) == parent &&
                (under.empty() || parent != 0))
                shown.push_back({entries[i].text, entries[i].flags & ~uint32_t(0xFFFF)});
        editor.closeMenu();
        return shown;
    }
    // Chooses the entry (through the submenus before it) of the menu a right press at the point shows.
    void choose(ZQ_Point at, std::vector<std::string> path)
    {
        editor.chooseInNextMenu(std::move(path));
        press(at);
    }
    static std::vector<std::string> textsOf(const std::vector<Entry>& entries)
    {
        std::vector<std::string> texts;
        for (const Entry& entry : entries)
            texts.push_back(entry.text);
        return texts;
    }
    static bool checked(uint32_t flags) { return (flags & ZQ_Menu::flagChecked) != 0; }
    static bool disabled(uint32_t flags) { return (flags & ZQ_Menu::flagDisabled) != 0; }

    ZQ_View_PresetInspector* inspector = nullptr;
    ZQ_View_TagFilter* filter = nullptr;

  private:
    void press(ZQ_Point at)
    {
        editor.advanceClock(1000);
        editor.click(at.x, at.y, 2);
        paint();
    }
};
