#pragma once
// The wavetable selector in the editor of the views test product: a plug-in file and data folder of the
// test's own, so that the Wavetables folder is the test's; the process's tree and large-tree flag start
// fresh. The script holds the selector "wt" of 200 x 40 on "WT: File" and "WT: Status", and the
// push buttons "prevFolder", "nextFolder", "prevTable", "nextTable" at y 80 on its listener ports.
#include "gui/presets/WaveTableTree.h"
#include "gui/presets/ZQ_View_WavetableSelector.h"
#include "support/ViewsTestProduct.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class WavetableFixture : public testing::Test
{
  protected:
    using Path = boost::filesystem::path;
    static constexpr const char* buttonNames[4] = {"prevFolder", "nextFolder", "prevTable", "nextTable"};

    void SetUp() override;
    void TearDown() override;

    // An empty file below the Wavetables folder (its folders made).
    void writeFile(const std::string& relative);
    // The script as above; without the file port "wt" is left unconnected.
    std::string script(bool connectFile = true) const;
    void open(bool connectFile = true);
    // The engine's bytes of "WT: File".
    ZQ_WavetableFileRecord engineRecord();
    // A record arriving from the parameter's owner, as its bridge gives it to the control.
    void receive(const ZQ_WavetableFileRecord& record);
    static ZQ_WavetableFileRecord fileRecord(const std::string& text, int32_t source, int32_t kind = 0);
    // A press on one of the four buttons (0 Prev Folder .. 3 Next Table) and its release.
    void pressButton(int32_t index);
    // The texts of the menu a press at the point shows; the menu is left with Escape.
    std::vector<std::string> menuAt(ZQ_Point at);
    void chooseAt(ZQ_Point at, std::vector<std::string> entries);
    ZQ_Point upperHalf() const;
    ZQ_Point lowerHalf() const;

    Path tmp;
    Path wavetables;
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ZQ_View_WavetableSelector* selector = nullptr;
};
