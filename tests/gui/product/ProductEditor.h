#pragma once
// The product's editor as it ships: the main script and the images of the source tree's data folder,
// copied into a data folder of the test's own and opened at the script's size on ZOF2.
#include "support/EditorFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ZQ_ViewControl;

namespace ProductEditor
{
constexpr int32_t width = 1000;
constexpr int32_t height = 700;
// The Modulation page's tab, and the key codes of Return and Backspace.
constexpr int32_t modulationPage = 2;
constexpr uint32_t enterKey = 0x0D;
constexpr uint32_t backspaceKey = 0x08;

std::filesystem::path sourceDataFolder();
// The committed main script.
std::string mainScript();
// The art tool's images are in the data folder.
bool hasImages();

// Writes the script (the committed one unless given) and copies the images and the scripts the editor loads
// later (the preferences) into the editor's data folder.
void prepare(EditorFixture& editor, const std::string& script = mainScript());
// prepare, then opens the editor.
void open(EditorFixture& editor, const std::string& script = mainScript());

// Start-up as a host gives it: the GUI scale, the timer's first ticks (the initial state reaches the
// controls), the image loader that the preset database's readiness starts, run to its end, and the
// repaints after it. Between ticks the window system handles its events.
void startUp(
    EditorFixture& editor, float scale, const std::function<void()>& betweenTicks = [] {});

// Every control under the root view, parents before children.
std::vector<ZQ_ViewControl*> controlsOf(EditorFixture& editor);
// The pane whose layers are the pages, and the page a control is shown on (-1: on every page).
ZQ_ViewControl* pagesOf(EditorFixture& editor);
int32_t pageOf(const ZQ_ViewControl* control, const ZQ_ViewControl* pages);
// A click on the page's tab.
void showPage(EditorFixture& editor, int32_t page);

// The texts the control draws (itself, not its children), each with its font size.
std::vector<std::pair<std::string, float>> drawnTexts(ZQ_ViewControl& control);
// The pointer moved from off the editor onto the point, as the window system reports it.
void hover(EditorFixture& editor, float x, float y);

// The names the script gives graphic slots ("PROPERTY ... name='graphics' ... value='X'").
std::vector<std::string> graphicNames(const std::string& script);
} // namespace ProductEditor
