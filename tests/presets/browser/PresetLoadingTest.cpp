// Presets loaded through a list: each format's state taken from its file, the steps of one load, the
// steps across folders and the tuning files of a "Tuning" list.
#include "BrowserFixture.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/PluginInfoChunkProperty.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/NKS_PresetConverter.h"
#include "presets/database/ZQ_TagsDescription.h"
#include "support/CapturedLog.h"

#include <RIFF.h>
#include <boost/filesystem/fstream.hpp>

#include <cmath>
#include <cstring>
#include <map>

using namespace browser_fixture;

namespace
{
const int32_t idZOF2 = ZQ_FourCC("ZOF2");

std::string bigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string littleEndian(uint64_t value, size_t bytes)
{
    std::string text;
    for (size_t at = 0; at < bytes; ++at)
        text += char(value >> (8 * at));
    return text;
}

// A ".tfx" header with the given fields, in file order, and the state after it.
std::string tfxFile(const std::string& state, std::vector<uint32_t> fields = {})
{
    const std::vector<uint32_t> good = {uint32_t(56 + state.size()),
                                        1,
                                        uint32_t(ZQ_FourCC("QVfX")),
                                        uint32_t(ZQ_FourCC("ZOF2")),
                                        uint32_t(idZOF2),
                                        uint32_t(ZQ_FourCC("q-vo"))};
    fields.resize(good.size(), 0);
    std::string file;
    for (size_t at = 0; at < good.size(); ++at)
        file += bigEndian(fields[at] ? fields[at] : good[at]);
    return file + std::string(32, '\0') + state;
}

struct Chunk
{
    const char* id;
    std::string data;
    uint64_t claimedSize = 0; // when set, the list states this size instead
};

// A VST 3 preset file: header, the chunks' data, then the chunk list.
std::string vstPresetFile(const std::vector<Chunk>& chunks)
{
    std::string body;
    std::string list = "List" + littleEndian(chunks.size(), 4);
    const size_t headerSize = 48;
    for (const Chunk& chunk : chunks)
    {
        list += std::string(chunk.id, 4) + littleEndian(headerSize + body.size(), 8) +
                littleEndian(chunk.claimedSize ? chunk.claimedSize : chunk.data.size(), 8);
        body += chunk.data;
    }
    return "VST3" + littleEndian(1, 4) + std::string(32, 'C') + littleEndian(headerSize + body.size(), 8) +
           body + list;
}

std::string lengthPrefixed(const std::string& state)
{
    return littleEndian(state.size(), 4) + state;
}

std::string wrapped(const std::string& state)
{
    return "VstW" + std::string(172, 'w') + state;
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    fs::ofstream(file, std::ios::binary) << bytes;
}

// An NKS preset as the library's export writes one: the sound information from the state's meta block.
void writeNksFile(ZQ_AudioMan& product, const fs::path& file, const std::string& state)
{
    RIFF::File riff('N' | 'I' << 8 | 'K' << 16 | uint32_t('S') << 24);
    NKS_File::prepare(&riff);
    NKS_Data data;
    data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, idZOF2);
    ZQ_Tags::Description tags;
    NKS_DefaultMapping mapping;
    ASSERT_TRUE(NKS_PresetConverter::convert(&data, {file.stem().string(), "q-vo", "FX", {"ZOF2"}}, mapping,
                                             state.data(), state.size(), tags));
    std::vector<ZQ_ControllerLayoutPage> pages;
    product.reserved105(5, 8, pages);
    data.controllerAssignments = ControllerAssignmentChunk(pages);
    data.setPluginState(state.data(), uint32_t(state.size()));
    NKS_File(&riff, data).write(file.string());
}

class PresetLoadingTest : public BrowserFixture
{
  protected:
    PresetListItem* item(const std::string& name)
    {
        for (PresetListItem& candidate : list->getItems())
            if (candidate.record->name == name) return &candidate;
        return nullptr;
    }
    std::string state()
    {
        int32_t length = 0;
        const char* text = bridge.audioMan.getStateInfo(&length, nullptr);
        return std::string(text, size_t(length));
    }
    // Every published parameter to a value of its own, varied by the seed.
    void scramble(int32_t seed)
    {
        for (int32_t i = 0; i < bridge.audioMan.getNumParameters(true); ++i)
            bridge.audioMan.setParameterValueScaled(i, float((i * seed) % 101) / 100.0f, true);
    }
    // The values a state carries, by key: meters and hidden switches (the panic button) are no part of one.
    std::map<std::string, float> parameterValues()
    {
        std::map<std::string, float> values;
        for (int32_t i = 0; i < bridge.audioMan.getNumParameters(false); ++i)
        {
            const ZQ_ParameterInfo* info = bridge.audioMan.getParamInfo(i, false);
            if (info->kind() != ZQ_PARAM_METER && !(info->flags & ZQ_PF_HIDDEN) && !info->isText() &&
                info->kind() != ZQ_PARAM_BINARY)
                values[std::to_string(info->moduleID) + ":" + info->key] =
                    bridge.audioMan.getParameterValue(i, false);
        }
        return values;
    }
    int32_t tuningMode()
    {
        return int32_t(bridge.audioMan.getParameterValue(bridge.indexOf("Midi", "MTunS"), false));
    }
    void setTuningMode(float mode)
    {
        bridge.audioMan.setParameterValue(bridge.indexOf("Midi", "MTunS"), mode, false);
    }
    // The states handed over, as text.
    std::vector<std::string> loadedStates()
    {
        std::vector<std::string> states;
        for (const ListBridge::Load& load : bridge.loads)
            states.push_back(load.bytes);
        return states;
    }
};
} // namespace

TEST_F(PresetLoadingTest, EachFormatPassesOnlyTheStateInsideItsFileAndRefusesWhatDoesNotFit)
{
    makeList();
    const std::string state = "#ZQ=ZOF2\n#cm=main\n";
    struct Case
    {
        const char* file;
        std::string bytes;
        bool loaded;
        std::vector<std::string> passed;
        const char* logged = "";
    };
    const fs::path folder = tmp / "files";
    // A list that claims more entries than the file holds.
    std::string overlong = vstPresetFile({{"Comp", lengthPrefixed(state)}});
    overlong.replace(overlong.size() - 20 - 4, 4, littleEndian(1000, 4));
    const Case cases[] = {
        {"whole.qmp", state, true, {state}},
        {"caps.QMP", state, false, {}},
        {"other.aupreset", state, false, {}},
        {"noise.qmp",
         std::string("\x8f\x01\xfe\x7f\x00\x11\xc3", 7),
         false,
         {},
         "exception while trying to load qmp file: "},
        {"notes.qmp", "Shopping list\nmilk\n", false, {}, "exception while trying to load qmp file: "},
        {"notes.fxp",
         std::string(60, 'h') + "Shopping list\n",
         false,
         {},
         "exception while trying to load VST2/fxp file: "},
        {"program.fxp", std::string(60, 'h') + state, true, {state}},
        {"short.fxp", std::string(40, 'h'), false, {}, "exception while trying to load VST2/fxp file: "},
        {"header only.fxp",
         std::string(60, 'h'),
         false,
         {},
         "exception while trying to load VST2/fxp file: "},
        {"good.tfx", tfxFile(state), true, {state}},
        {"sized.tfx",
         tfxFile(state, {1000}),
         false,
         {},
         "Error reading {folder}/sized.tfx: filesize mismatch. file: 74 header: 1000."},
        {"version.tfx", tfxFile(state, {0, 2}), false, {}, "version mismatch. expected: 1 header: 2."},
        {"product.tfx",
         tfxFile(state, {0, 0, 0, uint32_t(ZQ_FourCC("ZOFc"))}),
         false,
         {},
         "product mismatch. expected: 1515144754 header: 1515144803."},
        {"chunk.tfx",
         tfxFile(state, {0, 0, 0, 0, 0, 7}),
         false,
         {},
         "chunk ID mismatch. expected: 1898804847 header: 7."},
        {"short.tfx",
         tfxFile("").substr(0, 40),
         false,
         {},
         "exception while trying to load ProTools/tfx file: "},
        {"wrapped.vstpreset",
         vstPresetFile({{"Comp", wrapped(state)}, {"Cont", "ctrl"}}),
         true,
         {state},
         "loading Steinberg::Vst::kControllerState..."},
        {"plain.vstpreset", vstPresetFile({{"Comp", lengthPrefixed(state)}}), true, {state}},
        {"no component.vstpreset", vstPresetFile({{"Cont", "ctrl"}}), true, {}},
        {"no list.vstpreset", "VST2" + std::string(60, 0), true, {}, "loading failed obviously."},
        {"overlong list.vstpreset", overlong, true, {}, "loading failed obviously."},
        {"past the end.vstpreset",
         vstPresetFile({{"Comp", lengthPrefixed(state), 4096}}),
         false,
         {},
         "exception while trying to load VST3/vstpreset file: "},
        {"short wrap.vstpreset",
         vstPresetFile({{"Comp", "VstW" + std::string(100, 'w')}}),
         false,
         {},
         "exception while trying to load VST3/vstpreset file: "},
        {"short entry.vstpreset",
         vstPresetFile({{"Comp", "ab"}}),
         false,
         {},
         "exception while trying to load VST3/vstpreset file: "},
        {"sound.nksf", "", true, {"#pgm=Sound\n" + state}},
        {"broken.nksfx", "RIFF junk", false, {}, "exception while trying to load nksf: "},
    };
    std::string named;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path file = folder / c.file;
        if (file.extension() == ".nksf")
            writeNksFile(bridge.audioMan, file, "#pgm=Sound\n" + state);
        else
            writeBytes(file, c.bytes);
        bridge.loads.clear();
        startLogCapture();
        EXPECT_EQ(list->loadPresetFromFile(file), c.loaded);
        const std::string log = capturedLog();
        EXPECT_EQ(loadedStates(), c.passed);
        std::string logged = c.logged;
        if (const size_t at = logged.find("{folder}"); at != std::string::npos)
            logged.replace(at, 8, folder.string());
        EXPECT_NE(log.find(logged), std::string::npos) << log;
        if (c.loaded) named = c.file;
        EXPECT_EQ(coreText("PFile"), named) << "a refused file leaves the audio side naming the loaded one";
    }
    answerAll();
    EXPECT_TRUE(viewMan.boxes.empty());

    // A missing file tells the user and loads nothing.
    bridge.loads.clear();
    EXPECT_FALSE(list->loadPresetFromFile(folder / "gone.fxp"));
    EXPECT_TRUE(bridge.loads.empty());
    answerAll();
    ASSERT_EQ(viewMan.boxes.size(), 1u);
    EXPECT_NE(viewMan.boxes[0].find("gone.fxp could not be found. Will refresh now."), std::string::npos);
}

TEST_F(PresetLoadingTest, APresetOfANewerVersionLoadsAndThenWarns)
{
    makeList();
    bridge.overrides[bridge.indexOf("PCore", "outDtd")] = 1.0f;
    EXPECT_FALSE(list->loadPresetFromFile(library / "Local/Bass/Missing.qmp"));
    viewMan.boxes.clear();
    EXPECT_TRUE(list->loadPresetFromFile(library / "Local/Bass/Lead.qmp"));
    EXPECT_EQ(bridge.loads.size(), 1u);
    answerAll();
    EXPECT_EQ(viewMan.boxes, std::vector<std::string>{
                                 "Plug-In too old for Preset!|This preset was created with a much newer "
                                 "software version. It may not sound as intended.\n\nPlease download the "
                                 "latest updates from https://www.q-vo.com!"});
}

TEST_F(PresetLoadingTest, LoadingAnItemRecordsTheStateBeforeThenSelectsAndTellsViewsAndAudioSide)
{
    makeList();
    setTuningMode(1);
    writeFile(library / "Local/Bass/Lead.qmp", state());
    setTuningMode(0);
    list->setCurrentFolder(bass, false);
    std::vector<std::string> journal;
    bridge.journal = &journal;
    messages.journal = &journal;
    const std::string before = state();

    list->loadPresetItem(item("Lead"));
    EXPECT_EQ(tuningMode(), 1);
    ASSERT_EQ(viewMan.stateUndoSteps, 1);
    EXPECT_EQ(viewMan.stateBeforeUndo, before) << "the step holds the state before the load";
    std::erase_if(journal,
                  [](const std::string& entry)
                  {
                      return entry != "state" && entry != "126" && entry != "70" && entry != "63" &&
                             entry.find(':') == std::string::npos;
                  });
    EXPECT_EQ(journal,
              (std::vector<std::string>{"state", "126", "70", "63", "AudioMan:PRESET_CHANGED_VIA_GUI"}));
    EXPECT_EQ(list->getSelection(), std::vector<fs::path>{library / "Local/Bass/Lead.qmp"});
    EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
    EXPECT_EQ(list->getCurrentPresetFolderPath().getText(), "\\Local\\Bass");
    EXPECT_EQ(coreText("PFile"), "Lead.qmp");
    EXPECT_EQ(coreText("PFold"), "\\Local\\Bass");
    bridge.journal = nullptr;
    messages.journal = nullptr;
}

// A file that does not load, picked in the list or given by its path, is refused by one message naming
// it: the preset loaded before stays current and selected, nothing reaches the audio side or the views;
// stepping goes past it.
TEST_F(PresetLoadingTest, ARefusedFileLeavesTheCurrentPresetAndTheAudioSideAsTheyWere)
{
    writeFile(library / "Local/Bass/Lead.qmp", state());
    writeBytes(library / "Local/Bass/Notes.qmp", "hello world");
    writeBytes(library / "Local/Bass/Noise.fxp", std::string(60, 'h') + "\x8f\x01\xfe\x7f");
    makeList();
    list->setCurrentFolder(bass, false);
    list->loadPresetItem(item("Lead"));
    std::vector<std::string> journal;
    messages.journal = &journal;
    for (const char* name : {"Notes", "Noise"})
        for (const bool byPath : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (byPath ? " by path" : ""));
            viewMan.boxes.clear();
            bridge.loads.clear();
            PresetListItem* refused = item(name);
            ASSERT_NE(refused, nullptr);
            EXPECT_FALSE(byPath ? list->loadPresetFile(refused->getFilePath()) : list->loadPresetItem(refused));
            ASSERT_EQ(viewMan.boxes.size(), 1u);
            EXPECT_NE(viewMan.boxes[0].find(refused->getFilePath().filename().string()), std::string::npos)
                << viewMan.boxes[0];
            EXPECT_TRUE(bridge.loads.empty());
            EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
            EXPECT_STREQ(list->getCurrentSuffix(), ".qmp");
            EXPECT_EQ(list->getSelection(), std::vector<fs::path>{library / "Local/Bass/Lead.qmp"});
            EXPECT_EQ(coreText("PFile"), "Lead.qmp");
            EXPECT_TRUE(journal.empty()) << journal.front();
        }
    messages.journal = nullptr;
    // Refused files do not hold the steps up: Next and Prev go past them, each refused once.
    viewMan.boxes.clear();
    EXPECT_EQ(list->loadNextPreset(), 3);
    EXPECT_STREQ(list->getCurrentPresetName(), "Pad 2");
    EXPECT_EQ(list->loadPreviousPreset(), 0);
    EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
    EXPECT_EQ(viewMan.boxes.size(), 4u);
    // A missing file has the existence check's message only.
    viewMan.boxes.clear();
    EXPECT_FALSE(list->loadPresetFile(library / "Local/Bass/Gone.qmp"));
    ASSERT_EQ(viewMan.boxes.size(), 1u);
    EXPECT_NE(viewMan.boxes[0].find("could not be found"), std::string::npos);
    EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
}

TEST_F(PresetLoadingTest, StepsGoThroughAFolderOnToTheNextFolderWithPresetsAndAroundTheTree)
{
    writeFile(library / "Local/Keys/Soft/Bell.qmp");
    makeList();
    list->setCurrentFolder(bass, false);
    list->loadPresetItem(item("Pad 2"));
    struct Step
    {
        bool forward;
        int32_t result;
        const char* preset;
        const char* folder;
    };
    const Step steps[] = {
        {true, 2, "Pad 10", "\\Local\\Bass"},
        {true, 0, "Bell", "\\Local\\Keys\\Soft"},   // past Keys, which lists nothing
        {true, -1, "Lead", "\\Local\\Bass"},        // nothing after Soft but the empty User: from the top
        {false, -1, "Bell", "\\Local\\Keys\\Soft"}, // nothing before Bass: the last preset of the tree
        {false, 2, "Pad 10", "\\Local\\Bass"},
        {false, 1, "Pad 2", "\\Local\\Bass"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.preset);
        EXPECT_EQ(step.forward ? list->loadNextPreset() : list->loadPreviousPreset(), step.result);
        EXPECT_STREQ(list->getCurrentPresetName(), step.preset);
        EXPECT_EQ(list->getCurrentFolderPath().getText(), step.folder);
        EXPECT_EQ(coreText("PFile"), std::string(step.preset) + ".qmp");
    }
}

TEST_F(PresetLoadingTest, StepsWaitForADatabaseThatCannotBeRead)
{
    makeList();
    list->setCurrentFolder(bass, false);
    list->loadPresetItem(item("Lead"));
    bridge.loads.clear();
    ZQ_PresetManagerImpl manager;
    const fs::path folder = tmp / "db";
    fs::create_directories(folder);
    std::shared_ptr<ZQ_Presets::Database> database = manager.openDatabase(folder / "ZOF2_Presets.presetsdb");
    ASSERT_NE(database->getImpl().getState(), ZQ_Presets::kStateReady);
    list->setDatabase(database);
    EXPECT_EQ(list->loadNextPreset(), -1);
    EXPECT_EQ(list->loadPreviousPreset(), -1);
    EXPECT_TRUE(bridge.loads.empty());
    EXPECT_STREQ(list->getCurrentPresetName(), "Lead");
    list.reset();
}

TEST_F(PresetLoadingTest, ATuningFileReachesTheTuningTableOnlyThroughAListThatKnowsItsParameter)
{
    makeList(PresetListTuning, "Tuning");
    startLogCapture();
    EXPECT_FALSE(list->loadTuningFile(library / "Local/Bass/Scale.tun"));
    EXPECT_NE(capturedLog().find("Error can't load tuning: Tune Parameter ID not set."), std::string::npos);
    list.reset();

    // The list the bridge makes for the tuning table, as the editor asks for it.
    ZQ_PresetManager::install();
    struct ListsGo
    {
        ListBridge& bridge;
        ~ListsGo()
        {
            bridge.deletePresetLists();
            ZQ_IPresetListMaker::setInstance(nullptr);
        }
    } listsGo{bridge};
    const ZQ_ParameterInfo* table = bridge.findParameter("Midi", "MTunT");
    ASSERT_NE(table, nullptr);
    auto* tuning = static_cast<ModulePresetList*>(bridge.findPresetList(bridge.getTuningList(table)));
    ASSERT_NE(tuning, nullptr);

    // Just intonation over C: the twelve ratios in every octave.
    const double ratios[12] = {1,         16.0 / 15, 9.0 / 8, 6.0 / 5, 5.0 / 4, 4.0 / 3,
                               45.0 / 32, 3.0 / 2,   8.0 / 5, 5.0 / 3, 9.0 / 5, 15.0 / 8};
    std::string text = "; just intonation\n[Tuning]\n";
    for (int note = 0; note < 128; ++note)
        text += "note " + std::to_string(note) + "=" +
                std::to_string(100.0 * (note - note % 12) + 1200.0 * std::log2(ratios[note % 12])) + "\n";
    writeBytes(tmp / "Just.tun", text);
    EXPECT_TRUE(tuning->loadPresetFromFile(tmp / "Just.tun"));
    const auto* pitches = static_cast<const float*>(bridge.audioMan.getParameterValueComplex(table->ParamID));
    EXPECT_NEAR(pitches[60], 60.0f, 1e-4);
    EXPECT_NEAR(pitches[64], 63.8631f, 1e-3) << "a pure major third";
    EXPECT_NEAR(pitches[67], 67.0196f, 1e-3) << "a pure fifth";
    EXPECT_NEAR(pitches[127], 127.0196f, 1e-3);
}

TEST_F(PresetLoadingTest, TheStateInEveryFormatLoadsIntoTheInstanceWithTheSameParameters)
{
    makeList();
    scramble(37);
    const std::string saved = state();
    const std::map<std::string, float> expected = parameterValues();
    const fs::path folder = tmp / "formats";
    writeBytes(folder / "State.qmp", saved);
    const FxpProgramImage program = bridge.exportFxpPreset();
    writeBytes(folder / "Exported.fxp", std::string(program.bytes().begin(), program.bytes().end()));
    writeBytes(folder / "Wrapped.tfx", tfxFile(saved));
    writeBytes(folder / "Wrapped.vstpreset", vstPresetFile({{"Comp", lengthPrefixed(saved)}}));
    writeNksFile(bridge.audioMan, folder / "Sound.nksf", "#pgm=Sound\n" + saved);

    for (const char* file : {"State.qmp", "Exported.fxp", "Wrapped.tfx", "Wrapped.vstpreset", "Sound.nksf"})
    {
        SCOPED_TRACE(file);
        scramble(53);
        ASSERT_NE(parameterValues(), expected);
        list->loadPresetFile(folder / file);
        EXPECT_EQ(parameterValues(), expected);
        EXPECT_EQ(coreText("PFile"), file);
    }
}

TEST_F(PresetLoadingTest, AFileLoadedByPathTakesItsIdentityFromTheDatabase)
{
    makeList();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openDatabase(manager, "", true);
    ASSERT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
    list->setDatabase(database);
    list->setCurrentFolder(keys, false);

    list->loadPresetFile(library / "Local/Bass/Pad 2.qmp");
    EXPECT_EQ(list->getCurrentPresetID(), database->getImpl().findPresetIDs("Pad 2", ".qmp").at(0));
    EXPECT_EQ(list->getCurrentPresetFolderPath().getText(), "\\Local\\Bass");
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass") << "the preset is not among the items";
    EXPECT_STREQ(list->getCurrentSuffix(), ".qmp");
    EXPECT_EQ(bridge.loads.size(), 1u);

    // A file outside the library has no identity there.
    writeFile(tmp / "Loose.qmp");
    list->loadPresetFile(tmp / "Loose.qmp");
    EXPECT_EQ(list->getCurrentPresetID(), std::nullopt);
    EXPECT_TRUE(list->getCurrentPresetFolderPath().empty());
    EXPECT_STREQ(list->getCurrentPresetName(), "Loose");
    EXPECT_EQ(bridge.loads.size(), 2u);
    list.reset();
}

TEST_F(PresetLoadingTest, AModuleListHandsTheWholeFileToItsModule)
{
    makeList(PresetListModule, "Lfo1");
    writeFile(library / "Local/Bass/Slow.qmp", "#ZQ=ZOF2\n#cm=LFO1\nrate=1\n");
    EXPECT_TRUE(list->loadPresetFromFile(library / "Local/Bass/Slow.qmp"));
    ASSERT_EQ(bridge.loads.size(), 1u);
    EXPECT_EQ(bridge.loads[0].bytes, "#ZQ=ZOF2\n#cm=LFO1\nrate=1\n");
    EXPECT_EQ(bridge.loads[0].module, "Lfo1");
    startLogCapture();
    EXPECT_FALSE(list->loadPresetFromFile(library / "Local/Bass/Missing.qmp"));
    EXPECT_FALSE(list->loadPresetFromFile(library / "Local/Keys"));
    EXPECT_NE(capturedLog().find("Error while loading '" + (library / "Local/Keys").string() + "': "),
              std::string::npos);
}
