#pragma once
// The MIDI assign table and learn pane in an editor on the views test product (or a product of the
// test's own): a script of the test's own, the audio side's map emptied at the start (it is shared by
// every instance of the process), and assignments added as the audio side takes them, by InterCom to
// "Preferences".
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_MidiAssignFile.h"
#include "support/ViewsTestProduct.h"

#include "platform/ZQ_ModuleFile.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <cstdlib>
#include <memory>

#include <sstream>
#include <string>
#include <vector>

// A plug-in file of the test's own, "<tmp>/lib/ZOF2.so" with its data folder beside it, and a home
// folder of its own: the MIDI assign file the engine writes and the editor reads lies in there.
struct MidiAssignFolders
{
    MidiAssignFolders()
    {
        root = boost::filesystem::canonical(boost::filesystem::temp_directory_path()) /
               boost::filesystem::unique_path("zq-midi-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories(root / "lib" / "ZOF2.data" / "Data");
        boost::filesystem::create_directories(root / "home");
        boost::filesystem::ofstream(root / "lib" / "ZOF2.so") << "";
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
        ZQ_Platform::setModuleFile((root / "lib" / "ZOF2.so").native());
    }
    ~MidiAssignFolders()
    {
        ZQ_Platform::setModuleFile({});
        boost::system::error_code error;
        boost::filesystem::remove_all(root, error);
    }
    MidiAssignFolders(const MidiAssignFolders&) = delete;
    MidiAssignFolders& operator=(const MidiAssignFolders&) = delete;
    boost::filesystem::path root;
};

struct MidiAssignEditor
{
    using ProductMaker = std::unique_ptr<ZQ_AudioMan> (*)();
    static std::unique_ptr<ZQ_AudioMan> viewsProduct() { return std::make_unique<ViewsTestProduct>(); }

    // The product is made once the folders are in place.
    explicit MidiAssignEditor(const std::string& script, ProductMaker makeProduct = viewsProduct)
        : editor(makeProduct())
    {
        editor.getBridge().listsModulators = true;
        editor.writeScript(script);
        editor.open(800, 600);
        editor.getAudioMan().clearMidiAssigns();
        editor.tick();
    }
    // The engine takes the line of the assignment at once; the editor hears of it at the next tick.
    void add(int32_t channel, int32_t controller, const char* module, const char* key, uint8_t mode = 1,
             uint8_t type = 2)
    {
        const ZQ_ParameterInfo* info = editor.getBridge().find(module, key);
        const MidiAssignItem item{
            uint8_t(channel), uint8_t(controller), info ? info->ParamID : -1, mode, 0, type, 1, 0, 0};
        char line[ZQ_MidiAssign::lineCapacity];
        formatMidiAssignLine(line, sizeof line, item, &editor.getBridge());
        editor.getBridge().sendInterComMessage("Preferences", "ADD_MIDI_ASSIGN", line);
        editor.tick();
    }
    // What the audio side last wrote: its map, line by line.
    std::string file()
    {
        const ProcessDescription& d = editor.getViewMan().getProcessDescription();
        const auto path = getMidiAssignFilePath(d.makerWord, d.folderName, d.productName);
        if (!path) return {};
        boost::filesystem::ifstream in(*path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    MidiAssignMap& map() { return editor.getViewMan().getMidiAssignMap(); }
    int32_t parameter(const char* module, const char* key)
    {
        const ZQ_ParameterInfo* info = editor.getBridge().find(module, key);
        return info ? info->ParamID : -1;
    }

    // The menu path to a parameter: its module's display name, then its long name.
    std::vector<std::string> menuPath(const char* module, const char* key)
    {
        const ZQ_ParameterInfo* info = editor.getBridge().find(module, key);
        const ZQ_ModuleInfo* owner = info ? editor.getBridge().getModuleInfo(info->moduleID) : nullptr;
        if (!owner) return {};
        return {owner->displayName, info->name};
    }

    MidiAssignFolders folders;
    EditorFixture editor;
};
