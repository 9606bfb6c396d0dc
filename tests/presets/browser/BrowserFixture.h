#pragma once
// A preset list as an editor holds it: an engaged ZOF2 instance behind the test bridge, the editor as the
// model sees it (ModelViewMan; the GUI's tests give a real view manager), a recorder of the list's
// broadcasts, scripted dialogs, and a generated folder tree in a temporary home (so the trash is the
// test's own).
#include "ModelViewMan.h"
#include "formats/common/TestBridge.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_TimerClient.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFSFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetManagerImpl.h"
#include "support/BuildPaths.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace browser_fixture
{
namespace fs = boost::filesystem;

// The test bridge that also keeps every state handed to it, with the module it was meant for.
class ListBridge : public TestBridge
{
  public:
    struct Load
    {
        std::string bytes;
        std::string module;
    };
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* module, int32_t flag) override
    {
        loads.push_back({std::string(reinterpret_cast<const char*>(bytes), size), module ? module : ""});
        if (journal) journal->push_back("state");
        return TestBridge::setStateInfo(bytes, size, module, flag);
    }
    void sendInterComMessage(const char* addressee, const char* subject, const char* text) override
    {
        if (journal) journal->push_back(std::string(addressee) + ":" + subject);
        TestBridge::sendInterComMessage(addressee, subject, text);
    }
    // Parameters of "PCore" named in `missing` are not found, as in a product without them.
    const ZQ_ParameterInfo* findParameter(const char* module, const char* key) override
    {
        if (std::string(module) == "PCore" && missing.count(key)) return nullptr;
        return TestBridge::findParameter(module, key);
    }
    // The instance's product names, as a format's bridge reports them.
    void getProcessDescription(ProcessDescription* description) override
    {
        if (description) *description = *audioMan.getInstanceInfo();
    }
    // No state at all while stateless; each state asked for records the value "0Instnc" had then.
    std::vector<uint8_t> getStateInfo(const char* module) override
    {
        const ZQ_ParameterInfo* flag = TestBridge::findParameter("PCore", "0Instnc");
        instanceFlags.push_back(flag ? audioMan.getParameterValue(flag->ParamID, false) : -1.0f);
        if (stateless) return {};
        return TestBridge::getStateInfo(module);
    }
    std::vector<Load> loads;
    std::vector<std::string>* journal = nullptr; // the order of states and messages, when kept
    bool stateless = false;
    std::vector<float> instanceFlags;
    std::set<std::string> missing;
};

// Every broadcast of the view host: message, value and data.
class MessageRecorder : public ZQ_Object
{
  public:
    struct Message
    {
        int32_t message;
        int32_t value;
        void* data;
    };
    explicit MessageRecorder(ZQ_ObjectHost* host) : ZQ_Object(host) {}
    void receiveMessage(ZQ_Object*, int32_t message, int32_t value, void* data) override
    {
        received.push_back({message, value, data});
        if (journal) journal->push_back(std::to_string(message));
    }
    int32_t count(int32_t message) const
    {
        return int32_t(std::count_if(received.begin(), received.end(),
                                     [message](const Message& m) { return m.message == message; }));
    }
    std::vector<Message> received;
    std::vector<std::string>* journal = nullptr;
};

inline void writeFile(const fs::path& file, const std::string& content = "#ZQ=ZOF2\n#cm=main\nvalue=1\n")
{
    fs::create_directories(file.parent_path());
    std::ofstream(file.native()) << content;
}

inline std::string readFile(const fs::path& file)
{
    fs::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

template <class ViewMan> class BasicBrowserFixture : public testing::Test
{
  protected:
    void SetUp() override
    {
        tmp = fs::canonical(fs::temp_directory_path()) / fs::unique_path("zq-browser-%%%%-%%%%");
        fs::create_directories(tmp / "home");
        setenv("HOME", (tmp / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (tmp / "home" / ".local" / "share").c_str(), 1);
        library = tmp / "Library";
    }
    void TearDown() override
    {
        list.reset();
        boost::system::error_code error;
        fs::remove_all(tmp, error);
    }

    // The list of that kind over a generated tree:
    // Local / Bass (Lead.qmp, Pad 10.qmp, Pad 2.qmp, Notes.txt, Scale.tun), Keys / Soft; User.
    ModulePresetList& makeList(int32_t kind = PresetListPlugin, const char* moduleName = "Presets")
    {
        for (const char* file : {"Local/Bass/Lead.qmp", "Local/Bass/Pad 10.qmp", "Local/Bass/Pad 2.qmp",
                                 "Local/Bass/Notes.txt", "Local/Bass/Scale.tun"})
            writeFile(library / file);
        fs::create_directories(library / "Local/Keys/Soft");
        fs::create_directories(library / "User");
        storeOptionDefaults();
        list = std::make_unique<ModulePresetList>(viewMan, viewMan, "ZOF2", moduleName, "main", kind);
        list->maxNameLength = 64;
        PresetRootFolder* root = list->createRootFolder();
        local = static_cast<PresetFSFolder*>(
            root->addChild(std::make_unique<PresetFSFolder>("Local", library / "Local")));
        user = static_cast<PresetFSFolder*>(
            root->addChild(std::make_unique<PresetFSFolder>("User", library / "User")));
        bass = static_cast<PresetFSFolder*>(local->findFolderByName("Bass", true));
        keys = static_cast<PresetFSFolder*>(local->findFolderByName("Keys", true));
        return *list;
    }

    // A preset database in a folder of its own, with the product's tags text or the given one; with
    // scanLibrary "\\Local" is its scan root and scanned. Ticked until it reports ready.
    std::shared_ptr<ZQ_Presets::Database> openDatabase(ZQ_PresetManagerImpl& manager, const std::string& tags,
                                                       bool scanLibrary)
    {
        const fs::path folder = makeDatabaseFolder(tags);
        std::shared_ptr<ZQ_Presets::Database> database =
            manager.openDatabase(folder / "ZOF2_Presets.presetsdb");
        if (scanLibrary) database->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), library / "Local");
        manager.setupDatabase(database, folder / "ZOF2_Presets.tags", folder / "ZOF2.nksmap", false,
                              scanLibrary, false);
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        for (int tick = 0;
             tick < 6000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning()); ++tick)
        {
            impl.timerCallback();
            usleep(10000);
        }
        return database;
    }

    // A folder of its own for a database file "ZOF2_Presets.presetsdb", with the product's tags text or
    // the given one and the product's NKS mapping.
    fs::path makeDatabaseFolder(const std::string& tags)
    {
        const fs::path data =
            fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/ZOF2.data/Scripts";
        const fs::path folder = tmp / fs::unique_path("db-%%%%");
        fs::create_directories(folder);
        if (tags.empty())
            fs::copy_file(data / "ZOF2_Presets.tags", folder / "ZOF2_Presets.tags");
        else
            writeFile(folder / "ZOF2_Presets.tags", tags);
        fs::copy_file(data / "ZOF2.nksmap", folder / "ZOF2.nksmap");
        return folder;
    }

    // The records of the browser options, as the editor's preference set-up makes them from their
    // descriptions (a listener registers with an existing record); stored values stay.
    void storeOptionDefaults()
    {
        std::vector<const ZQ_PreferenceDescription*> options;
        ModulePresetList::appendPresetBrowserOptionEntries(options);
        for (const ZQ_PreferenceDescription* option : options)
            if (!viewMan.getPreference(option->section, option->key, option->id))
                viewMan.storePreference(option->section, option->key, option->defaultValue, option->id,
                                        option->scope, true);
    }

    // Every box and overwrite question asked so far answered, and those their answers ask, as the
    // editor's timer would over its next ticks.
    void answerAll()
    {
        do
            ZQ_Dialog::ScriptedDialogs::settle();
        while (viewMan.answerAsked());
    }

    void setCoreText(const char* key, const std::string& text)
    {
        bridge.setStringParameter(bridge.findParameter("PCore", key), text.c_str());
    }
    std::string coreText(const char* key)
    {
        const ZQ_ParameterInfo* parameter = bridge.findParameter("PCore", key);
        return static_cast<const char*>(bridge.getParameterValuePtr(parameter->ParamID));
    }

    fs::path tmp;
    fs::path library;
    ZQ_Dialog::ScriptedDialogs dialogs;
    ListBridge bridge;
    ViewMan viewMan{&bridge};
    MessageRecorder messages{viewMan.getViewHost()};
    std::unique_ptr<ModulePresetList> list;
    PresetFSFolder* local = nullptr;
    PresetFSFolder* user = nullptr;
    PresetFSFolder* bass = nullptr;
    PresetFSFolder* keys = nullptr;
};
using BrowserFixture = BasicBrowserFixture<ModelViewMan>;

// The list over the generated tree and a scanned database of "\\Local", attached to the list.
class ScannedLibraryFixture : public BrowserFixture
{
  protected:
    // Writes the files (after the generated ones) and scans them, with the product's tags or the given.
    void makeLibrary(const std::vector<std::pair<const char*, std::string>>& files,
                     const std::string& tags = "")
    {
        makeList();
        for (const auto& [file, content] : files)
            writeFile(library / file, content);
        database = openDatabase(manager, tags, true);
        ASSERT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
        list->setDatabase(database);
    }
    void TearDown() override
    {
        list.reset();
        database.reset();
        BrowserFixture::TearDown();
    }
    ZQ_Presets::Database::Impl& impl() { return database->getImpl(); }
    // The presetID of the one ".qmp" preset of that name, else -1.
    int64_t idOf(const char* name)
    {
        const std::vector<int64_t> found = impl().findPresetIDs(name, ".qmp");
        return found.size() == 1 ? found.front() : -1;
    }

    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database;
};
} // namespace browser_fixture
