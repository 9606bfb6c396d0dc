/*
 * Drives whole product instances through the calls a host makes and checks their identity, module
 * tree, parameter values, log text and rendered audio. The usual order is construct, engage(),
 * then look up modules and parameters by short ID and key. The tests that measure audio go on to
 * put the sample rate into the render context, call reset(), set parameters and render silence
 * before they measure. The render helpers lend their buffers to the context for process() and take
 * them back after it. Log captures are started just before the calls they observe.
 */
#include "support/CapturedLog.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "effect/ZQ_MultiStage.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Four characters packed into one number, the first one highest: "ZOFc" is 0x5A4F4663, as the log
// line in the identity test spells it. "ZOF2" has a plug-in definition and "ZOFc" has none, so the
// two cover the normal case and the fallback.
const int32_t idZOF2 = ZQ_FourCC("ZOF2");
const int32_t idZOFc = ZQ_FourCC("ZOFc");

// An instance whose audio preference set answers from a table, and which records the state loads.
class PreferredProduct : public ZOF2_AudioMan
{
  public:
    using ZOF2_AudioMan::ZOF2_AudioMan;

    // The table answers first, and a key it lacks goes on to the real preference set, so a test
    // overrides only the keys it names.
    bool findPreferenceNumber(const char* key, float& value) override
    {
        auto found = preferences.find(key);
        if (found == preferences.end()) return ZOF2_AudioMan::findPreferenceNumber(key, value);
        value = found->second;
        return true;
    }
    // Takes copies before the base class acts on the text, using the length given and not a
    // terminator. Both vectors grow together, so loads[i] and modes[i] belong to the same call.
    // The load made inside engage() arrives here too.
    void setStateInfo(const char* text, int32_t length, int32_t mode) override
    {
        loads.emplace_back(text, size_t(length));
        modes.push_back(mode);
        ZOF2_AudioMan::setStateInfo(text, length, mode);
    }

    // Fill this before engage(). The base constructor cannot see it, since a virtual call made
    // there does not reach this class.
    std::map<std::string, float> preferences;
    std::vector<std::string> loads;
    std::vector<int32_t> modes;
};

// The short IDs of a module's children, in order.
std::vector<std::string> childrenOf(ZQ_AudioObject* module)
{
    // Follows the sibling links one level deep. Grandchildren are not listed, so the tree test
    // asks for the root, Midi and the engine one by one.
    std::vector<std::string> ids;
    for (ZQ_AudioObject* child = module->childModule(); child; child = child->nextModule())
        ids.emplace_back(child->getShortID());
    return ids;
}

// The module and key must exist: the index found goes on to getParameterValue() without a check.
float valueOf(ZQ_AudioMan& product, const char* module, const char* key)
{
    return product.getParameterValue(product.findParameterIndex(module, key), false);
}

// Only text ended by a line feed becomes a line: "a\nb" gives just "a". Empty lines are kept as
// empty strings, so that fixed positions such as lines[18] still count from the top of the text.
std::vector<std::string> linesOf(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* at = text; *at; ++at)
        if (*at == '\n')
            lines.push_back(std::exchange(line, {}));
        else
            line += *at;
    return lines;
}
} // namespace

TEST(ZOF2_AudioManTest, IdentityOfBothIdentifiers)
{
    startLogCapture();
    ZOF2_AudioMan product(idZOF2);
    std::string log = capturedLog();
    EXPECT_EQ(log.find("No plug-in definition"), std::string::npos) << log;
    const ProcessDescription* d = product.getInstanceInfo();
    EXPECT_STREQ(d->displayName, "ZOF 2.5.0");
    // The version packed one byte per part: 0x02, 0x05, 0x00 for 2.5.0.
    EXPECT_EQ(d->versionCode, 0x20500);
    EXPECT_STREQ(d->productName, "ZOF2");
    EXPECT_STREQ(d->folderName, "ZOF2");
    EXPECT_STREQ(d->makerWord, "q-vo");
    EXPECT_EQ(d->hasModSources, 1);
    EXPECT_EQ(d->hasControlAB, 1);
    EXPECT_EQ(d->hasEditor, 0) << "the editor would open as the GUI editor, without the product's script";
    const ZQ_PluginDefinition* definition = ZQ_PluginDefinition::findByID(idZOF2);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(d->inputBusses, definition->inputBusses);
    EXPECT_EQ(d->channelsPerBus, definition->channelsPerBus);
    EXPECT_EQ(d->outputBusses, definition->outputBusses);

    // A new capture, so that the alert found below comes from this constructor. An identifier
    // without a definition still yields an instance that keeps its ID; its names are built from
    // that ID, while the version code is the same as for "ZOF2".
    startLogCapture();
    ZOF2_AudioMan compressor(idZOFc);
    log = capturedLog();
    EXPECT_NE(log.find("ALERT! No plug-in definition for Plug-In ID 5A4F4663"), std::string::npos) << log;
    EXPECT_STREQ(compressor.getInstanceInfo()->displayName, "ZOFc0.1");
    EXPECT_STREQ(compressor.getInstanceInfo()->productName, "ZOFc");
    EXPECT_EQ(compressor.getInstanceInfo()->versionCode, 0x20500);
    EXPECT_EQ(compressor.getPluginID(), idZOFc);
}

TEST(ZOF2_AudioManTest, InstancesOfOneIdentifierShareTheirRecord)
{
    ZOF2_AudioMan first(idZOF2);
    // Later counts are compared with this one and not with 1, so that other instances alive in the
    // process do not matter. Leaving the inner scope destroys the second instance, which has to
    // bring the count back.
    const int32_t before = first.getInstanceCount();
    {
        ZOF2_AudioMan second(idZOF2);
        EXPECT_EQ(second.getInstanceCount(), before + 1);
        EXPECT_EQ(second.getInstanceRec(), first.getInstanceRec());
    }
    EXPECT_EQ(first.getInstanceCount(), before);
}

TEST(ZOF2_AudioManTest, SetPluginAPILogsTheInterface)
{
    ZOF2_AudioMan product(idZOF2);
    startLogCapture();
    product.setPluginAPI("VST3");
    EXPECT_NE(capturedLog().find("Plugin API: 'VST3'"), std::string::npos);
    EXPECT_STREQ(product.getPluginAPI(), "VST3");
}

TEST(ZOF2_AudioManTest, EngageBuildsTheDelayTree)
{
    ZOF2_AudioMan product(idZOF2);
    startLogCapture();
    product.engage();
    std::string log = capturedLog();
    EXPECT_NE(log.find("void ZQ_AudioMan::createModules()"), std::string::npos);
    EXPECT_NE(log.find("ZOF2_AudioMan::setInitialState()"), std::string::npos);
    EXPECT_EQ(log.find("is not unique"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assert failed"), std::string::npos) << log;

    ZQ_MainLoopCircuit* root = product.getRootModule();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childrenOf(root), (std::vector<std::string>{"PCore", "Midi", "CLIP"}));
    ZQ_AudioObject* midi = product.findModule("Midi");
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(childrenOf(midi),
              (std::vector<std::string>{"MSEG1", "MSEG2", "LFO1", "LFO2", "LFO3", "LFO4", "ZOF2"}));
    ZQ_AudioObject* engine = product.findModule("ZOF2");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(childrenOf(engine), (std::vector<std::string>{"ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"}));
    EXPECT_STREQ(engine->getName(), "ZOF2: ZOF2");
    EXPECT_STREQ(product.findModule("ZOFc3")->getName(), "ZOFc3: DelayLine3");
    EXPECT_STREQ(product.findModule("CLIP")->getName(), "CLIP: Clipper");
    // Circuit IDs go by subtree, but not strictly by parent: Midi and its LFOs have 1, while the
    // engine, though a child of Midi, has 2 and shares it with its delay lines. The clipper,
    // directly below the root, has -1.
    EXPECT_EQ(midi->getCircuitID(), 1);
    EXPECT_EQ(product.findModule("LFO2")->getCircuitID(), 1);
    EXPECT_EQ(engine->getCircuitID(), 2);
    EXPECT_EQ(product.findModule("ZOFc4")->getCircuitID(), 2);
    EXPECT_EQ(product.findModule("CLIP")->getCircuitID(), -1);
    EXPECT_FLOAT_EQ(root->getOutputLevel(), 100.0f);

    // The call returns how many named values the parameter has. The table it hands out through the
    // pointer is not looked at.
    const ZQ_ValueName* names = nullptr;
    EXPECT_EQ(product.getValueStrings(product.findParameterIndex("ZOF2", "Mtrx"), &names, false), 7);
}

TEST(ZOF2_AudioManTest, CompressorIdentifierBuildsItsOneModule)
{
    // The identifier given to the constructor selects the tree. The same class builds a single
    // ZOFc directly below the root here, with no Midi, no engine and no clipper, so code that
    // looks up "CLIP" must expect null.
    ZOF2_AudioMan product(idZOFc);
    product.engage();
    EXPECT_EQ(childrenOf(product.getRootModule()), (std::vector<std::string>{"PCore", "ZOFc"}));
    EXPECT_STREQ(product.findModule("ZOFc")->getName(), "ZOFc: ZOFc1");
    EXPECT_EQ(product.findModule("CLIP"), nullptr);
}

TEST(ZOF2_AudioManTest, ParameterAttributes)
{
    ZOF2_AudioMan product(idZOF2);
    product.engage();
    const ZQ_ParameterInfo* peak = product.findParameter("PCore", "outPeak");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->minValue, -80.0f);
    EXPECT_EQ(peak->maxValue, 0.0f);
    EXPECT_EQ(peak->defaultValue, -80.0f);
    // Parameters that must not be open to MIDI learn. For the LFOs the first and the last of the
    // four stand for the family.
    const char* const hidden[][2] = {
        {"PCore", "SBase"}, {"PCore", "Swing"}, {"MSEG1", "Trig"}, {"MSEG2", "Trig"},
        {"Midi", "#LFO1"},  {"Midi", "#LFO4"},  {"LFO1", "Slew"},  {"LFO4", "Slew"},
    };
    for (const auto& [module, key] : hidden)
    {
        const ZQ_ParameterInfo* info = product.findParameter(module, key);
        ASSERT_NE(info, nullptr) << module << ":" << key;
        EXPECT_FALSE(ZQ_ParameterInfo::isMidiLearnable(info)) << module << ":" << key;
    }
    // One the product leaves alone.
    EXPECT_TRUE(ZQ_ParameterInfo::isMidiLearnable(product.findParameter("ZOF2", "Wet")));
}

TEST(ZOF2_AudioManTest, ClipperFollowsTheAudioPreferences)
{
    {
        // The instance's own preference set, whatever this machine's preferences file says.
        ZOF2_AudioMan product(idZOF2);
        product.engage();
        float algorithm = -1.0f, threshold = -1.0f;
        ASSERT_TRUE(product.findPreferenceNumber("Output Clipper Algorithm", algorithm));
        ASSERT_TRUE(product.findPreferenceNumber("Output Clipper Threshold", threshold));
        EXPECT_EQ(valueOf(product, "CLIP", "Algo"), algorithm);
        EXPECT_EQ(valueOf(product, "CLIP", "Thresh"), threshold);
    }
    PreferredProduct product(idZOF2);
    product.preferences = {{"Output Clipper Algorithm", 3.0f}, {"Output Clipper Threshold", 2.0f}};
    product.engage();
    EXPECT_EQ(valueOf(product, "CLIP", "Algo"), 3.0f);
    EXPECT_EQ(valueOf(product, "CLIP", "Thresh"), 2.0f);
    // The preference has to become the parameter's default as well as its current value; checking
    // the value alone would miss a default left as it was.
    EXPECT_EQ(product.findParameter("CLIP", "Algo")->defaultValue, 3.0f);
    EXPECT_EQ(product.findParameter("CLIP", "Thresh")->defaultValue, 2.0f);
    // engage() loads the initial state exactly once, in mode 0. The preferred clipper values
    // survive that load, and the text has no CLIP section to replace them, as the list of sections
    // in BuiltInStatesNameEveryParameterOfTheTree shows.
    ASSERT_EQ(product.loads.size(), 1u);
    EXPECT_EQ(product.loads[0], ZOF2_AudioMan::initialStateText);
    EXPECT_EQ(product.modes[0], 0);
}

// Each modulation source is read from the row its module writes; "none" reads the zero row.
TEST(ZOF2_AudioManTest, SourcesReadTheRowsTheirModulesWrite)
{
    ZOF2_AudioMan product(idZOF2);
    product.engage();
    const ZQ_RenderContext* context = product.getRenderContext();
    EXPECT_EQ(context->rowOfSource(0), 0);
    int32_t checked = 0;
    for (const char* id : {"main", "Midi", "MSEG1", "MSEG2", "LFO1", "LFO4"})
    {
        ZQ_AudioObject* module = product.findModule(id);
        ASSERT_NE(module, nullptr) << id;
        // The i-th source of a module belongs to its i-th row. The loop stops at the shorter of
        // the two counts, so a source without a row of its own is not compared.
        for (int32_t i = 0; i < module->getNumModSources() && i < module->getNumModRows(); ++i, ++checked)
            EXPECT_EQ(context->rowOfSource(module->getFirstModSource() + i), module->getFirstModRow() + i)
                << id << " " << i;
    }
    // Without this floor the test would pass with nothing compared, if the modules reported no
    // sources or no rows.
    EXPECT_GE(checked, 9);
}

// A script section's envelope method call changes the chosen envelope as the direct call does.
TEST(ZOF2_AudioManTest, StateScriptsCallTheEnvelopeMethods)
{
    using Direct = void (*)(ZQ_MultiStage*);
    // One script and the direct call it must equal. `changed` and `direct` are null together, for
    // scripts that must be refused.
    struct Case
    {
        const char* script;
        const char* changed; // null: neither envelope changes
        Direct direct;
    } cases[] = {
        {"MSEG1.setSegment(2, 0.5, 10, 0.2, 0);", "MSEG1",
         [](ZQ_MultiStage* m) { m->setSegment(2, 0.5f, 10, 0.2f, 0); }},
        {"MSEG2.setSegment(1, 2, 0.5, 0.25, 1);", "MSEG2",
         [](ZQ_MultiStage* m) { m->setSegment(1, 2, 0.5f, 0.25f, 1); }},
        {"MSEG[2].setSegment(3, 0.1, 4, 0, 0);", "MSEG2",
         [](ZQ_MultiStage* m) { m->setSegment(3, 0.1f, 4, 0, 0); }},
        {"MSEG[9].setSegment(3, 0.1, 4, 0, 0);", "MSEG2", // past the count: the last
         [](ZQ_MultiStage* m) { m->setSegment(3, 0.1f, 4, 0, 0); }},
        {"MSEG1.setMarks(2, 1, 3);", "MSEG1", [](ZQ_MultiStage* m) { m->setMarks(2, 1, 3); }},
        {"MSEG1.setSegment(1, 2, 0.5, 0.25, 1.0, 0);", nullptr, nullptr}, // six arguments: refused
        {"MSEG1.setSegment(40, 0.5, 1, 0, 0);", nullptr, nullptr},        // refused by the module
    };
    for (const Case& c : cases)
    {
        // A fresh pair for each case, so no edit carries over to the next. One instance gets the
        // script, the other the direct call.
        ZOF2_AudioMan scripted(idZOF2), direct(idZOF2);
        scripted.engage();
        direct.engage();
        // The text holds a script section and no parameter lines, so a changed envelope can only
        // come from the script.
        const std::string text = std::string("<? ") + c.script + " ?>\n";
        scripted.setStateInfo(text.c_str(), int32_t(text.size()), 0);
        // In the rows without a direct call this instance stays as engage() left it, so the
        // comparison below then says that the script changed nothing. The cast is unchecked:
        // `changed` must name a ZQ_MultiStage.
        if (c.direct) c.direct(static_cast<ZQ_MultiStage*>(direct.findModule(c.changed)));
        // Both envelopes are compared in every case, so a call that lands on the wrong one fails
        // as well.
        for (const char* id : {"MSEG1", "MSEG2"})
        {
            auto* got = static_cast<ZQ_MultiStage*>(scripted.findModule(id));
            auto* want = static_cast<ZQ_MultiStage*>(direct.findModule(id));
            // Compares raw bytes, so the numbers must match to the last bit: 0.2 read from the
            // script has to arrive as the same float as 0.2f.
            EXPECT_EQ(std::memcmp(&got->getEnvelope(), &want->getEnvelope(), sizeof(ZQ_MultiStageEnvelope)),
                      0)
                << c.script << " " << id;
        }
        // Two calls that both did nothing would also compare equal. The scripted envelope must
        // therefore differ from one that was only engaged.
        if (c.changed)
        {
            ZOF2_AudioMan untouched(idZOF2);
            untouched.engage();
            EXPECT_NE(
                std::memcmp(&static_cast<ZQ_MultiStage*>(untouched.findModule(c.changed))->getEnvelope(),
                            &static_cast<ZQ_MultiStage*>(scripted.findModule(c.changed))->getEnvelope(),
                            sizeof(ZQ_MultiStageEnvelope)),
                0)
                << c.script;
        }
    }
}

TEST(ZOF2_AudioManTest, StateScriptsReachModulesByDisplayNameAndByKey)
{
    // The product shows "LFO1" as "Lfo1", "Midi" as "MidiManager" and "PCore" as "Core".
    const struct
    {
        const char* script;
        const char* module;
        const char* key;
        // A different number in each row, so that no row can pass on a value meant for another.
        float value;
    } cases[] = {
        {"Lfo1.Rate = 20;", "LFO1", "Rate", 20},   // display name
        {"LFO1.Rate = 21;", "LFO1", "Rate", 21},   // key
        {"LFO[2].Rate = 22;", "LFO2", "Rate", 22}, // family by key
        {"Lfo[3].Rate = 23;", "LFO3", "Rate", 23}, // family by display name
        {"LFO_4.Rate = 24;", "LFO4", "Rate", 24},  // key, loosely
        {"MidiManager.Portamento = 30;", "Midi", "Porta", 30},
        {"Midi.Portamento = 31;", "Midi", "Porta", 31}, // a key that begins the display name
    };
    for (const auto& c : cases)
    {
        ZOF2_AudioMan product(idZOF2);
        product.engage();
        const std::string text = std::string("<? ") + c.script + " ?>\n";
        startLogCapture();
        product.setStateInfo(text.c_str(), int32_t(text.size()), 0);
        const std::string log = capturedLog();
        EXPECT_FLOAT_EQ(valueOf(product, c.module, c.key), c.value) << c.script << "\n" << log;
        EXPECT_EQ(log.find("Code -68"), std::string::npos) << c.script << "\n" << log;
    }
}

TEST(ZOF2_AudioManTest, LoadInitStatePutsTheAuthorFirst)
{
    PreferredProduct product(idZOF2);
    product.engage();
    // engage() has already loaded the initial state through the recording override. Dropping that
    // record leaves just the two calls below.
    product.loads.clear();
    product.modes.clear();
    product.loadInitState("Jo 'Q'");
    product.loadInitState(nullptr);
    ASSERT_EQ(product.loads.size(), 2u);
    // The name is put between quotes as it stands, its own quotes included. A null author adds no
    // block at all, so the second load is the bare text.
    EXPECT_EQ(product.loads[0],
              std::string("\n/*@meta\nAuthor:\n'Jo 'Q''\n*/\n") + ZOF2_AudioMan::initStateText);
    EXPECT_EQ(product.loads[1], ZOF2_AudioMan::initStateText);
    EXPECT_EQ(product.modes, (std::vector<int32_t>{0, 0}));
}

TEST(ZOF2_AudioManTest, BuiltInStatesNameEveryParameterOfTheTree)
{
    ZOF2_AudioMan product(idZOF2);
    product.engage();
    // Keys of section ZOF2 that name no parameter of the engine; the state loader deals with them.
    const std::vector<std::string> orphans = {"GType12", "GType34", "TrGn12", "TrGn34",  "TrnsA1", "TrnsR1",
                                              "TrnsA2",  "TrnsR2",  "TrnsGp", "TrnsDiv", "TrnsLP"};
    for (const char* text : {ZOF2_AudioMan::initStateText, ZOF2_AudioMan::initialStateText})
    {
        std::vector<std::string> lines = linesOf(text);
        // Stops the test here if the text is too short, before the fixed positions up to lines[20]
        // are read.
        ASSERT_GE(lines.size(), 24u);
        EXPECT_EQ(lines[0], "#ZQ=ZOF2");
        EXPECT_EQ(lines[1], "#Vers=20005");
        // The count covers the "#ms=" lines from lines[4] to lines[18], 18 - 4 + 1 = 15, of which
        // the first and the last are checked. In the same way "#nv=1" announces the single "#mv="
        // line after it.
        EXPECT_EQ(lines[3], "#nm=15");
        EXPECT_EQ(lines[4], "#ms=none");
        EXPECT_EQ(lines[18], "#ms=Lfo4");
        EXPECT_EQ(lines[19], "#nv=1");
        EXPECT_EQ(lines[20], "#mv=Gate");
        std::vector<std::string> sections;
        std::string module;
        for (const std::string& line : lines)
        {
            // The loop has to end at this marker: the encoded data behind it may contain "=" and
            // would be taken for keys.
            if (line.rfind("$$$$", 0) == 0) break; // the binary section
            if (line.rfind("#cm=", 0) == 0)
            {
                // "#cm=ZOFc1" opens section "ZOFc1". The line itself contains "=", so it must not
                // fall through to the key lookup below.
                module = line.substr(4);
                sections.push_back(module);
                continue;
            }
            size_t equals = line.find('=');
            // The header lines contain "=" too; they are passed by because no section is open yet.
            // Comment lines begin with "/".
            if (module.empty() || line.empty() || line[0] == '/' || equals == std::string::npos) continue;
            const std::string key = line.substr(0, equals);
            if (module == "ZOF2" && std::find(orphans.begin(), orphans.end(), key) != orphans.end()) continue;
            EXPECT_NE(product.findParameter(module.c_str(), key.c_str()), nullptr) << module << ":" << key;
        }
        // The order counts as well. After "main" it is the depth-first order of the tree that
        // EngageBuildsTheDelayTree checks, without the clipper.
        EXPECT_EQ(sections,
                  (std::vector<std::string>{"main", "PCore", "Midi", "MSEG1", "MSEG2", "LFO1", "LFO2", "LFO3",
                                            "LFO4", "ZOF2", "ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"}));
    }
}

TEST(ZOF2_AudioManTest, BuiltInStatesDecodeAndLoadCleanly)
{
    for (const char* text : {ZOF2_AudioMan::initStateText, ZOF2_AudioMan::initialStateText})
    {
        const char* section = std::strstr(text, "\n$$$$");
        ASSERT_NE(section, nullptr);
        // The marker and the line feed before it are 5 characters, so the number starts at section
        // + 5. It is the size of the decoded data, not of the encoded text, and so sizes the
        // buffer below.
        const int32_t blobSize = std::atoi(section + 5);
        EXPECT_EQ(blobSize, 3376);
        // The search starts past the line feed that `section` points at; otherwise it would find
        // that one and not the end of the marker's line. The encoded text begins on the next line.
        const char* codec = std::strchr(section + 1, '\n') + 1;
        std::vector<char> blob(static_cast<size_t>(blobSize));
        EXPECT_TRUE(ZQ_STD::expandFromText(blob.data(), codec, blobSize));
    }

    ZOF2_AudioMan product(idZOF2);
    startLogCapture();
    product.engage();
    std::string log = capturedLog();
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;
    EXPECT_EQ(log.find("checksum"), std::string::npos) << log;
    EXPECT_EQ(log.find("binary chunk"), std::string::npos) << log;
    // The initial sound, not the parameters' defaults.
    EXPECT_EQ(valueOf(product, "ZOF2", "Wet"), 30.0f);
    EXPECT_EQ(valueOf(product, "ZOF2", "Mtrx"), 1.0f);
    EXPECT_EQ(valueOf(product, "ZOFc1", "Pan"), -95.0f);
    EXPECT_EQ(valueOf(product, "ZOFc4", "Sync1"), 10.0f);
    EXPECT_EQ(valueOf(product, "LFO2", "Sync"), 6.0f);
    EXPECT_EQ(valueOf(product, "PCore", "MMS1"), 1.0f);

    startLogCapture();
    // Loaded on top of the initial sound, so each value checked below has to be replaced, those
    // that go to 0 included: the first line's Pan moves from -95 to 0.
    product.loadInitState("Someone");
    log = capturedLog();
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;
    EXPECT_EQ(valueOf(product, "ZOF2", "Wet"), 20.0f);
    EXPECT_EQ(valueOf(product, "ZOF2", "Mtrx"), 0.0f);
    EXPECT_EQ(valueOf(product, "ZOFc1", "Pan"), 0.0f);
    EXPECT_EQ(valueOf(product, "ZOFc1", "Out"), 50.0f);
    EXPECT_EQ(valueOf(product, "PCore", "MMS1"), 0.0f);
}

namespace
{
// Renders `blocks` blocks of 512 samples of a constant on both inputs.
void renderConstant(ZOF2_AudioMan& product, float value, int blocks)
{
    std::vector<float> in(512, value), left(512), right(512);
    ZQ_RenderContext* context = product.getRenderContext();
    for (int b = 0; b < blocks; ++b)
    {
        // Filled anew for each block, so that the input stays constant even if processing writes
        // into it.
        std::fill(in.begin(), in.end(), value);
        context->numSamples = 512;
        context->inputs[0] = context->inputs[1] = in.data();
        context->outputs[0] = left.data();
        context->outputs[1] = right.data();
        product.process();
    }
    // The buffers end with this function, so the context must not keep pointers to them.
    context->inputs[0] = context->inputs[1] = context->outputs[0] = context->outputs[1] = nullptr;
}
} // namespace

TEST(ZOF2_AudioManTest, OutputMeterFollowsThePeakQuicklyUpAndSlowlyDown)
{
    for (double rate : {48000.0, 96000.0})
    {
        ZOF2_AudioMan product(idZOF2);
        product.engage();
        // The rate goes into the context before reset(), so that the reset already works with the
        // new one.
        product.getRenderContext()->setSampleRate(rate);
        product.reset();
        product.setParameterValue(product.findParameterIndex("ZOF2", "Wet"), 0.0f, false);
        // The meter, not the clipper's hold of the step's overshoot at full scale.
        product.setParameterValue(product.findParameterIndex("CLIP", "Algo"), 0.0f, false);
        // 40 blocks are 20480 samples, 0.43 s at 48 kHz and 0.21 s at 96 kHz.
        renderConstant(product, 0.0f, 40); // past the fade that follows the initial state
        EXPECT_EQ(product.getOutputPeakDb(), -120.0f) << rate;
        EXPECT_EQ(product.getOutputLevel(), 0.0f);

        // 99 % of a rise within 1.6 ms: one block is plenty at either rate.
        renderConstant(product, 1.0f, 1);
        EXPECT_TRUE(product.isOutputRising());
        // A block lasts 10.7 ms at 48 kHz and 5.3 ms at 96 kHz. The input is 1.0, which is 0 dB,
        // so the meter must be within half a decibel of that.
        EXPECT_GT(product.getOutputPeakDb(), -0.5f) << rate;
        EXPECT_LT(product.getOutputPeakDb(), 0.5f) << rate;

        // Down to 1 % in 0.48 s: a tenth in 0.24 s, timed once the output's own tail has died away.
        renderConstant(product, 0.0f, 10);
        EXPECT_FALSE(product.isOutputRising());
        // The fall is measured as a ratio to this level, so it does not matter how far the meter
        // has dropped during the ten blocks before.
        const float early = product.getOutputLevel();
        const int blocks = int(0.24 * rate / 512.0 + 0.5);
        renderConstant(product, 0.0f, blocks);
        // Rounding to whole blocks shifts the time, so the expected ratio uses the time really
        // rendered. At 96 kHz 45 blocks are 0.24 s and give 0.1; at 48 kHz 23 blocks are 0.2453 s
        // and give about 0.095.
        const double seconds = blocks * 512.0 / rate;
        EXPECT_NEAR(product.getOutputLevel() / early, std::pow(0.01, seconds / 0.48), 0.005) << rate;
        // The meter shows the follower, not the silent block's own peak.
        EXPECT_NEAR(product.getOutputPeakDb(), 20.0f * std::log10(product.getOutputLevel()), 0.3f) << rate;
    }
}

namespace
{
// Renders one block of `input` on both channels; returns the left output.
std::vector<float> renderBlock(ZOF2_AudioMan& product, const std::vector<float>& input)
{
    // A copy, because the context takes writable pointers and callers use the same input again, as
    // the latency test does with its impulse.
    std::vector<float> in = input, left(input.size()), right(input.size());
    ZQ_RenderContext* context = product.getRenderContext();
    context->numSamples = uint32_t(input.size());
    context->inputs[0] = context->inputs[1] = in.data();
    context->outputs[0] = left.data();
    context->outputs[1] = right.data();
    product.process();
    context->inputs[0] = context->inputs[1] = context->outputs[0] = context->outputs[1] = nullptr;
    return left;
}

void setValue(ZOF2_AudioMan& product, const char* module, const char* key, float value)
{
    product.setParameterValue(product.findParameterIndex(module, key), value, false);
}

// The dry signal alone, at full level.
void dryOnly(ZOF2_AudioMan& product)
{
    setValue(product, "ZOF2", "Wet", 0.0f);
    setValue(product, "ZOF2", "Dry", 100.0f);
    setValue(product, "main", "CcOp", 100.0f);
    renderConstant(product, 0.0f, 40); // past the fade that follows the initial state
}

struct LatencyReports
{
    std::vector<int32_t> values;

    static int32_t record(int32_t code, int32_t value, void* context)
    {
        // Other codes are answered with 0 and not recorded. The untyped context is the collector
        // itself, handed over together with this function in setHostCallback().
        if (code == 3) static_cast<LatencyReports*>(context)->values.push_back(value);
        return 0;
    }
};
} // namespace

TEST(ZOF2_AudioManTest, ReportedLatencyIsTheMeasuredDelayOfEveryClipperSetting)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        ZOF2_AudioMan product(idZOF2);
        product.engage();
        product.getRenderContext()->setSampleRate(rate);
        product.reset();
        dryOnly(product);
        // Read once per rate, before the algorithm is changed: the one number reported has to hold
        // for all four settings.
        const int32_t latency = product.getInstanceInfo()->latencySamples;
        std::vector<float> impulse(512, 0.0f);
        // One sixteenth is exact in a float, which allows the exact comparison below, and at about
        // -24 dBFS it is far under full scale.
        impulse[0] = 0.0625f;
        for (float algorithm : {0.0f, 1.0f, 2.0f, 3.0f})
        {
            setValue(product, "CLIP", "Algo", algorithm);
            renderConstant(product, 0.0f, 2);
            const std::vector<float> out = renderBlock(product, impulse);
            // The delay is measured as the center of gravity of the response, since an algorithm
            // may spread the impulse over several samples. Equal halves at samples 14 and 15, for
            // example, would give 14.5.
            double sum = 0.0, moment = 0.0;
            for (size_t n = 0; n < out.size(); ++n)
            {
                sum += out[n];
                moment += double(n) * out[n];
            }
            // The response must keep the impulse's whole sum within this one block. If part of it
            // were missing the center would be wrong, and a sum near 0 would spoil the division.
            ASSERT_NEAR(sum, 0.0625, 1e-4) << rate << " " << algorithm;
            EXPECT_NEAR(moment / sum, latency, algorithm == 0.0f || algorithm == 1.0f ? 0.05 : 0.3)
                << rate << " " << algorithm;
            // Algorithm 0 has to be a pure delay: the impulse comes back unchanged on exactly the
            // sample reported.
            if (algorithm == 0.0f)
            {
                EXPECT_EQ(out[size_t(latency)], 0.0625f) << rate;
            }
        }
    }
}

TEST(ZOF2_AudioManTest, AChangeOfOversamplingReachesTheHostAsALatencyChange)
{
    ZOF2_AudioMan product(idZOF2);
    LatencyReports reports;
    // Installed before engage(), so that reports made from there on are collected as well.
    product.setHostCallback(&LatencyReports::record, &reports);
    product.engage();
    // A reset takes effect once between two rendered blocks.
    const auto resetAt = [&product](double rate)
    {
        product.getRenderContext()->setSampleRate(rate);
        product.reset();
        // The block lets the pending reset take effect. Only then is idleTick() called and the
        // latency read; without the block the old value could still stand.
        renderConstant(product, 0.0f, 1);
        product.idleTick();
        return product.getInstanceInfo()->latencySamples;
    };
    const int32_t at48 = resetAt(48000.0);
    const int32_t at96 = resetAt(96000.0);
    // The parts of the latency that do not depend on the rate cancel in the subtraction, which
    // leaves 9 - 6 = 3 samples.
    EXPECT_EQ(at48 - at96, 3) << "9 clipper frames at 4x, 6 at 2x";
    ASSERT_FALSE(reports.values.empty());
    // Only the last report is compared, as engage() and the first reset may have sent their own.
    EXPECT_EQ(reports.values.back(), at96);

    // Another reset at the same rate changes nothing the host would hear of.
    const size_t heard = reports.values.size();
    EXPECT_EQ(resetAt(96000.0), at96);
    EXPECT_EQ(reports.values.size(), heard);
}

TEST(ZOF2_AudioManTest, PanicAlsoClearsTheClippersMemories)
{
    ZOF2_AudioMan product(idZOF2);
    product.engage();
    product.getRenderContext()->setSampleRate(48000.0);
    product.reset();
    dryOnly(product);
    setValue(product, "CLIP", "Algo", 1.0f);
    // Loud, then quiet for longer than the input hold, so that only the clipper still rings.
    std::vector<float> loud(512, 0.0f);
    // 480 loud samples leave 32 silent ones at the end of the block. The peak of 3.0 is well above
    // full scale, so the clipper has work to do and its memories fill.
    for (size_t n = 0; n < 480; ++n)
        loud[n] = 3.0f * float(std::sin(0.3 * double(n)));
    renderBlock(product, loud);

    // Set between two blocks, so it is carried out within the next one, whose input is silent.
    // Sound after its first 16 samples could then only come from memory that was not cleared, and
    // the loop asks for exact zeros, not for a tail that is merely quiet.
    setValue(product, "ZOF2", "Pnc", 1.0f);
    const std::vector<float> out = renderBlock(product, std::vector<float>(512, 0.0f));
    // At most the 16 samples of the output hold were rendered before the Panic.
    for (size_t n = 16; n < out.size(); ++n)
        ASSERT_EQ(out[n], 0.0f) << n;
}
