#pragma once
// The editor as the formats open it for the preset views: ZOF2 (or the product a fixture gives) with
// the process's list maker, drop services and preset views installed, a plug-in file and home of the
// test's own, and a generated library of the product scanned to ready:
//   Local / "Bank A" (25 presets "A01".."A25", "Wet" 1 to 25), "Bank B" ("B1", "B2", "Wet" 51 and 52),
//   "Empty" (none);
//   User / "Mine" ("U1", "Wet" 71).
// Each preset is the product's default state with its own "ZOF2" "Wet" and a meta block. The editor shows
// tests/data/gui/preset-views.txt unless a test writes its own script.
#include "platform/ZQ_OffscreenWindows.h"
#include "support/EditorFixture.h"

#include "presets/browser/ModulePresetList.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class ZQ_PresetManager;
class ZQ_View_PresetSelector;

// The entries of the menu that open shows in the editor, by text with their flags; the menu is closed
// unchosen.
std::map<std::string, uint32_t> menuEntriesShownBy(EditorFixture& editor, const std::function<void()>& open);

class PresetViewsFixture : public testing::Test
{
  protected:
    using Path = boost::filesystem::path;
    // The key that ends a text input.
    static constexpr uint32_t returnKey = 0x0D;

    PresetViewsFixture();
    explicit PresetViewsFixture(std::unique_ptr<ZQ_AudioMan> product);
    ~PresetViewsFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Opens the editor on the script (empty: preset-views.txt) and waits for the database.
    void openEditor(const std::string& script = {});
    // Ticks the editor until the list's database is ready and idle.
    void waitForDatabase();

    // Every draw from now on finishes the tree's folder counts, however busy the machine: pictures show
    // them all.
    void countFoldersInEveryDraw();
    // A preset file of the library: the default state with that "Wet", after a meta block.
    void writePreset(const Path& file, float wet, const std::string& bank);
    ModulePresetList& presets();
    PresetFolder* folder(const char* name);
    // Makes the folder current and ticks once.
    void showFolder(const char* name);
    ZQ_View_PresetSelector* selector(const char* name);
    // The path of a preset of "Bank A" by its number (1 to 25).
    Path bankA(int number) const;
    // The entries of the menu that open shows, by text with their flags; the menu is closed unchosen.
    std::map<std::string, uint32_t> entriesOfMenu(const std::function<void()>& open);
    // A press at the point and a move past the editor's right edge: the system drag it starts, or null.
    const ZQ_OffscreenWindows::Drag* dragOutOfTheEditor(ZQ_Point at);
    // The release out there, and the drag's end with the action the target performed.
    void endDragOut(ZQ_Point at, uint32_t performed);

    Path tmp;
    Path data;    // the install's data folder, beside the stand-in plug-in file
    Path library; // the user's library
    Path local;
    Path user;
    EditorFixture editor;
    std::unique_ptr<ZQ_PresetManager> manager;

  private:
    std::string defaultState;
};
