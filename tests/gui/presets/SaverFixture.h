#pragma once
// The preset savers of a script in the preset views' editor: presses in their middle, their menus and a
// drag of files over them.
#include "PresetViewsFixture.h"

#include "formats/common/ZQ_DragDrop.h"
#include "foundation/ZQ_PathBridge.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PresetSaver.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SaverFixture : public PresetViewsFixture
{
  protected:
    using PresetViewsFixture::PresetViewsFixture;

    ZQ_View_PresetSaver* saver(const char* name)
    {
        auto* found = dynamic_cast<ZQ_View_PresetSaver*>(editor.findControl(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A click of its own in the saver's middle (never the second of a double click).
    void click(const char* name, int32_t modifiers = 0)
    {
        const ZQ_Rect& r = saver(name)->getBounds();
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2, r.y + r.h / 2, modifiers);
        editor.tick();
    }
    // The entries of the menu a press shows, by text with their flags.
    std::map<std::string, uint32_t> menuOf(const char* name, int32_t modifiers = modifierSecondary)
    {
        return entriesOfMenu([&] { click(name, modifiers); });
    }
    void choose(const char* name, const std::string& entry, int32_t modifiers = modifierSecondary)
    {
        editor.chooseInNextMenu({entry});
        click(name, modifiers);
    }
    static bool enabled(uint32_t flags) { return (flags & ZQ_Menu::flagDisabled) == 0; }
    static bool checked(uint32_t flags) { return (flags & ZQ_Menu::flagChecked) != 0; }

    // A drag from outside the editor of the files as one item of that clipboard type.
    ZQ_DragDrop::Session& dragOf(const std::vector<Path>& files, int32_t type, const std::string& moduleType = {})
    {
        ZQ_DragDrop::Session& session = editor.getViewMan().getDragSession();
        ZQ_DragDrop::SessionCore& core = *session.getCore();
        core.reset();
        ZQ_Clipboard::Paths paths;
        for (const Path& file : files)
            paths.push_back(ZQ_FilesystemSupport::toStdPath(file));
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, paths, type);
        item.setUserData("DropSource", ZQ_Clipboard::DropSource(0));
        item.setUserData("ShortModuleType", moduleType);
        core.clipboard.items.push_back(std::move(item));
        core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
        core.state = ZQ_DragDrop::SessionCore::Dragging;
        return session;
    }
    // The text a drag over the saver shows, its "%1" replaced.
    std::string feedbackOver(const char* name, ZQ_DragDrop::Session& session)
    {
        const ZQ_DragDrop::Feedback feedback = saver(name)->dragOver(session);
        std::string text = feedback.message;
        if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, feedback.insert);
        return text;
    }
    // The text of a text parameter.
    std::string text(const char* module, const char* key)
    {
        const auto* value = static_cast<const char*>(editor.data(module, key));
        return value ? value : "";
    }
};
