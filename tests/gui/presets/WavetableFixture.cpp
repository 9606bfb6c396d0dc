#include "WavetableFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_DropServices.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "platform/ZQ_ModuleFile.h"
#include "support/MenuInput.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fs = boost::filesystem;

void WavetableFixture::SetUp()
{
    tmp = fs::canonical(fs::temp_directory_path()) / fs::unique_path("zq-wavetables-%%%%-%%%%");
    fs::create_directories(tmp / "home");
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
    const std::string folderName = editor.getAudioMan().getInstanceInfo()->folderName;
    const fs::path lib = tmp / "lib";
    fs::create_directories(lib / (folderName + ".data") / "Data");
    std::ofstream((lib / (folderName + ".so")).native());
    ZQ_Platform::setModuleFile((lib / (folderName + ".so")).native());
    wavetables = tmp / "home/.config" / (folderName + ".data") / "Wavetables";
    fs::create_directories(wavetables);
    WaveTableTree::resetShared();
    ZQ_GuiPresets::install();
}

void WavetableFixture::TearDown()
{
    editor.close();
    WaveTableTree::resetShared();
    ZQ_DropServices::setInstance(nullptr);
    ZQ_Platform::setModuleFile({});
    boost::system::error_code error;
    fs::remove_all(tmp, error);
}

void WavetableFixture::writeFile(const std::string& relative)
{
    const fs::path file = wavetables / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file.native(), std::ios::binary) << "RIFF";
}

std::string WavetableFixture::script(bool connectFile) const
{
    std::string text =
        "COLOUR name='wtText' rgba='000000ff'\n"
        "CONTROL type='WavetableSelector On-Off' name='wt' bounds='10 10 200 40' parent='root'\n"
        "PROPERTY control='wt' name='colours' id='2' value='wtText'\n"
        "PARAMETER control='wt' port='Wavetable Status' module='WT' parameter='Status'\n";
    if (connectFile) text += "PARAMETER control='wt' port='Wavetable File' module='WT' parameter='File'\n";
    const char* ports[4] = {"Prev Folder", "Next Folder", "Prev Table", "Next Table"};
    for (int32_t i = 0; i < 4; ++i)
    {
        const std::string name = buttonNames[i];
        text += "CONTROL type='Button On-Off' name='" + name + "' bounds='" + std::to_string(10 + 50 * i) +
                " 80 40 14' parent='root'\n"
                "PROPERTY control='" +
                name +
                "' name='PushOnly' id='1' value='Yes'\n"
                "LISTENER control='wt' port='" +
                ports[i] + "' listento='" + name + "' extport='Button Value'\n";
    }
    return text;
}

void WavetableFixture::open(bool connectFile)
{
    editor.writeScript(script(connectFile));
    editor.open(400, 200);
    selector = dynamic_cast<ZQ_View_WavetableSelector*>(editor.findControl("wt"));
    ASSERT_NE(selector, nullptr);
    editor.tick();
}

ZQ_WavetableFileRecord WavetableFixture::engineRecord()
{
    ZQ_WavetableFileRecord record;
    std::memcpy(&record, editor.data("WT", "File"), sizeof record);
    return record;
}

void WavetableFixture::receive(const ZQ_WavetableFileRecord& record)
{
    const ZQ_ParameterInfo* info = editor.getBridge().find("WT", "File");
    ASSERT_NE(info, nullptr);
    editor.getBridge().view_setParameter(info->ParamID, &record);
    editor.getBridge().extern_setParameter(info->ParamID, &record, false);
    editor.tick();
}

ZQ_WavetableFileRecord WavetableFixture::fileRecord(const std::string& text, int32_t source, int32_t kind)
{
    ZQ_WavetableFileRecord record;
    std::memcpy(record.text, text.data(), std::min(text.size(), sizeof record.text));
    record.source = source;
    record.kind = kind;
    return record;
}

ZQ_Point WavetableFixture::upperHalf() const
{
    const ZQ_Rect b = selector->getBounds();
    return {b.x + b.w / 2, b.y + b.h / 4};
}

ZQ_Point WavetableFixture::lowerHalf() const
{
    const ZQ_Rect b = selector->getBounds();
    return {b.x + b.w / 2, b.y + b.h * 3 / 4};
}

void WavetableFixture::pressButton(int32_t index)
{
    const ZQ_Rect b = editor.findControl(buttonNames[index])->getBounds();
    editor.advanceClock(1000); // never a double click
    editor.click(b.x + b.w / 2, b.y + b.h / 2);
    editor.tick(8);
}

std::vector<std::string> WavetableFixture::menuAt(ZQ_Point at)
{
    std::vector<std::string> shown;
    editor.advanceClock(1000);
    editor.click(at.x, at.y);
    if (!editor.shownMenu()) return shown;
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        if (entries[i].text) shown.push_back(entries[i].text);
    editor.closeMenu();
    return shown;
}

void WavetableFixture::chooseAt(ZQ_Point at, std::vector<std::string> entries)
{
    editor.chooseInNextMenu(std::move(entries));
    editor.advanceClock(1000);
    editor.click(at.x, at.y);
    editor.tick();
}
