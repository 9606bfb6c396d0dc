#include "../content/NksFixture.h"
#include "../foundation/TestFolder.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_MidiProgram.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class MidiProgramTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        data = makeDataFolder(lib);
        programs = userLibrary() / "UserPresets" / "ZOF2" / "MIDI Programs";
    }

    // The state text of an instance whose "Gain" is `gain`.
    static std::string stateWithGain(float gain)
    {
        TestProduct product;
        product.start();
        product.setParameterValue(product.findParameterIndex("Pass", "Gain"), gain, false);
        int32_t length = 0;
        const char* text = product.getStateInfo(&length, nullptr);
        return std::string(text, size_t(length));
    }

    static std::string fxp(const std::string& state) { return std::string(60, 'H') + state; }

    static void write(const boost::filesystem::path& file, const std::string& bytes)
    {
        boost::filesystem::create_directories(file.parent_path());
        boost::filesystem::ofstream(file, std::ios::binary) << bytes;
    }

    static std::string read(const boost::filesystem::path& file)
    {
        boost::filesystem::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<TestProduct> started()
    {
        auto product = std::make_unique<TestProduct>();
        product->start();
        gain = product->findParameterIndex("Pass", "Gain");
        return product;
    }

    static std::vector<std::string> programNames(TestProduct& product)
    {
        std::vector<std::string> names;
        for (const ZQ_MidiProgram& program : *product.getInstanceRec()->programs)
            names.emplace_back(program.name);
        return names;
    }

    float gainOf(TestProduct& product) { return product.getParameterValue(gain, false); }

    boost::filesystem::path data;
    boost::filesystem::path programs;
    int32_t gain = -1;
};

const uint8_t programChange1[] = {0xc0, 1, 0};
} // namespace

TEST_F(MidiProgramTest, PresetFilesOfTheFolderBecomeProgramsOfBankZero)
{
    write(programs / "a.qmp", stateWithGain(0.25f));
    write(programs / "b.txt", "not a preset");
    write(programs / "c.fxp", fxp(stateWithGain(0.75f)));
    auto product = started();

    EXPECT_EQ(programNames(*product), (std::vector<std::string>{"0:0 a", "0:1 c"}));
    const std::vector<ZQ_MidiProgram>& list = *product->getInstanceRec()->programs;
    EXPECT_EQ(list[1].path, programs / "c.fxp");
    EXPECT_EQ(list[1].bank, 0);
    EXPECT_EQ(list[1].program, 1);
    EXPECT_FLOAT_EQ(gainOf(*product), 1.0f) << "the state before the programs were built is restored";

    product->callbacks.clear();
    EXPECT_EQ(product->processMidiBytes(programChange1, 0), 2);
    EXPECT_FLOAT_EQ(gainOf(*product), 0.75f);
    ASSERT_FALSE(product->callbacks.empty());
    EXPECT_EQ(product->callbacks.back(), std::make_pair(2, 0)) << "the host hears of the new state";
    EXPECT_EQ(product->getPresetFadeStage(), int32_t(ZQ_AudioMan::presetFade_Start));
    EXPECT_EQ(product->getPresetFadeGain(), 0.0f);

    char name[ZQ_MidiProgram::nameSize] = "unchanged";
    EXPECT_TRUE(product->setMidiProgram(0, name));
    EXPECT_STREQ(name, "0:0 a");
    EXPECT_FLOAT_EQ(gainOf(*product), 0.25f);

    product->saveMidiAssigns();
    EXPECT_EQ(read(programs / "Midi.Bank.Cache.txt"),
              "// Cache file that speeds up loading of MIDI Banks\n\n\n#Banks: up to date\n");
}

TEST_F(MidiProgramTest, SubfoldersAreBanksAndTheCacheListsThem)
{
    write(programs / "Leads" / "x.qmp", stateWithGain(0.5f));
    write(programs / "Leads" / ".hidden.qmp", stateWithGain(0.1f));
    write(programs / "Leads" / "notes.txt", "");
    write(programs / "Pads" / "y.fxp", fxp(stateWithGain(0.3f)));
    write(programs / "Pads" / "z.qmp", stateWithGain(0.6f));
    write(programs / "top.qmp", stateWithGain(0.2f));
    auto product = started();

    EXPECT_EQ(programNames(*product), (std::vector<std::string>{"0:0 top", "1:0 x", "2:0 y", "2:1 z"}));

    product->callbacks.clear();
    const uint8_t bankSelect2[] = {0xb0, 0, 2};
    product->processMidiBytes(bankSelect2, 0);
    EXPECT_EQ(product->processMidiBytes(programChange1, 0), 2);
    EXPECT_FLOAT_EQ(gainOf(*product), 0.6f) << "program 1 of the bank selected last";

    product->saveMidiAssigns();
    EXPECT_EQ(read(programs / "Midi.Bank.Cache.txt"),
              "// Cache file that speeds up loading of MIDI Banks\n\n\n#Banks: up to date\n"
              "Bank 0: Leads (2)\nBank 1: Pads (2)\n")
        << "folders only, numbered from 0, counting their visible files";
}

TEST_F(MidiProgramTest, ProgramTheBankLacksChangesNothing)
{
    write(programs / "a.qmp", stateWithGain(0.25f));
    auto product = started();
    EXPECT_EQ(programNames(*product), std::vector<std::string>{"0:0 a"}) << "a lone preset is a program";

    const int32_t stageBefore = product->getPresetFadeStage();
    product->setParameterValue(gain, 0.9f, false);
    product->callbacks.clear();
    EXPECT_EQ(product->processMidiBytes(programChange1, 0), 2);
    const uint8_t bankSelect1[] = {0xb0, 0, 1};
    product->processMidiBytes(bankSelect1, 0);
    EXPECT_FALSE(product->setMidiProgram(0, nullptr)) << "bank 1 does not exist";
    EXPECT_FLOAT_EQ(gainOf(*product), 0.9f);
    EXPECT_TRUE(product->callbacks.empty());
    EXPECT_EQ(product->getPresetFadeStage(), stageBefore);
}

TEST_F(MidiProgramTest, PresetThatFailsToLoadKeepsItsNumberButIsNotListed)
{
    write(programs / "a.qmp", stateWithGain(0.25f));
    write(programs / "b.fxp", "too short");
    write(programs / "c.qmp", stateWithGain(0.75f));
    auto product = started();
    EXPECT_EQ(programNames(*product), (std::vector<std::string>{"0:0 a", "0:2 c"}));
}

TEST_F(MidiProgramTest, NksPresetLoadsItsWholePluginState)
{
    auto product = started();
    const std::string state = stateWithGain(0.5f);
    ASSERT_GT(state.size(), 8u);
    for (const char* name : {"p.nksf", "p.nksfx"})
    {
        auto chunks = nks_fixture::goodChunks();
        chunks[2].second = nks_fixture::versioned(3, nks_fixture::pluginInfo(product->getPluginID()));
        chunks[3].second = nks_fixture::versioned(1, state);
        write(tmp / name, nks_fixture::riff("NIKS", chunks));
        product->setParameterValue(gain, 1.0f, false);
        EXPECT_TRUE(product->loadPreset(tmp / name)) << name;
        EXPECT_FLOAT_EQ(gainOf(*product), 0.5f) << name;
    }
}

TEST_F(MidiProgramTest, PresetThatCannotBeLoadedFailsAndKeepsTheState)
{
    auto product = started();
    const std::string good = stateWithGain(0.5f);
    write(tmp / "other.aupreset", good);
    write(tmp / "empty.qmp", "");
    write(tmp / "short.fxp", std::string(59, 'H'));
    write(tmp / "header.fxp", std::string(60, 'H'));
    write(tmp / "text.nksf", good);
    write(tmp / "wrong.nksf", nks_fixture::riff("WAVE", nks_fixture::goodChunks()));
    // Bytes at random and plain text under a preset's name hold no state to apply.
    std::mt19937 random(5000);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = char(random());
    write(tmp / "r.qmp", noise);
    write(tmp / "r.fxp", noise);
    write(tmp / "hello.qmp", "hello world");
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"other.aupreset", "unknown preset file extension"},
        {"missing.qmp", "could not be read"},
        {"empty.qmp", "holds no state"},
        {"short.fxp", "shorter than its header"},
        {"header.fxp", "holds no state"},
        {"text.nksf", "Not a RIFF file"},
        {"wrong.nksf", "Not a NKS file"},
        {"r.qmp", "holds no preset state"},
        {"r.fxp", "holds no preset state"},
        {"hello.qmp", "holds no preset state"},
    };
    for (const Case& c : cases)
    {
        product->setParameterValue(gain, 0.9f, false);
        startLogCapture();
        EXPECT_FALSE(product->loadPreset(tmp / c.file)) << c.file;
        const std::string log = capturedLog();
        EXPECT_NE(log.find("ERROR: Could not load preset at '" + (tmp / c.file).string() + "' - "),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_FLOAT_EQ(gainOf(*product), 0.9f) << c.file;
    }
}
