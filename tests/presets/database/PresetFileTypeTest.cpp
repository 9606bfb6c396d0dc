// File classification into clipboard types and the fit of a preset for an asking product and domain.
#include "support/CapturedLog.h"

#include "presets/database/ZQ_PresetFileType.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{
namespace fs = boost::filesystem;
using ZQ_Parser::FileFit;

// A host-format file: a binary header in front of the state text it embeds.
const std::string fxpHeader = std::string("CcnK\0\0\0@FPCh", 12) + std::string(48, '\0');

// Each test has a directory of its own. The percent signs become random hex digits when the
// fixture is constructed, so parallel runs do not meet.
class PresetFileType : public testing::Test
{
  protected:
    fs::path tmp = fs::temp_directory_path() / fs::unique_path("zq-filetype-%%%%-%%%%");

    void SetUp() override { fs::create_directories(tmp); }
    void TearDown() override { fs::remove_all(tmp); }

    // The stream is a temporary that closes at the end of its statement, so the bytes are written
    // out before a caller reads the path. Binary mode keeps zero bytes as given.
    fs::path write(const std::string& name, const std::string& bytes) const
    {
        const fs::path path = tmp / name;
        fs::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// preset("ZOF2", "LFO1") gives "#ZQ=ZOF2\n#cm=LFO1\nvalue=1\n". The line break after the module
// matters, because a value that ends the data is read as missing.
std::string preset(const std::string& product, const std::string& module)
{
    return "#ZQ=" + product + "\n#cm=" + module + "\nvalue=1\n";
}

// Judges a name and bytes held in memory; no file is written. Product and module are those of the
// asking side, while the preset's own stand inside the bytes.
FileFit fitOf(const std::string& fileName, const std::string& bytes, const std::string& product,
              const std::string& module, bool allowNks = false, bool allowHostFormats = true)
{
    return ZQ_Parser::determineTypeFromBuffer(fileName, reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size(), product, module, allowNks, allowHostFormats);
}
} // namespace

TEST_F(PresetFileType, FilesAreClassifiedByExtensionAndHeader)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int type;
        const char* product;
        const char* module;
    };
    // Extensions match in any letter case and the last one counts, so Lead.qmp.bak gets 0. Within
    // .qmp the #cm value decides: main gives 3, MSEG1 loses its digit and gives 5, and no module
    // gives 0 with empty strings. A .qmp of product Other keeps type 3, while the .tfx and
    // .vstpreset rows expect 0 and empty strings. For .qvo-fav the JSON decides: 9 when it names
    // the asking product, 0 for product X or broken text.
    const Case cases[] = {
        {"Lead.QMP", preset("ZOF2", "main"), 3, "ZOF2", "main"},
        {"Lead.qmp", preset("Other", "main"), 3, "Other", "main"},
        {"Env.qmp", preset("ZOF2", "MSEG1"), 5, "ZOF2", "MSEG"},
        {"Scale.qmp", preset("ZOF2", "Tuning"), 6, "ZOF2", "Tuning"},
        {"Bare.qmp", "#ZQ=ZOF2\nvalue=1\n", 0, "", ""},
        {"Lead.Fxp", fxpHeader + preset("ZOF2", "main"), 4, "ZOF2", "main"},
        {"Lead.tfx", fxpHeader + preset("Other", "main"), 0, "", ""},
        {"Lfo.vstpreset", fxpHeader + preset("ZOF2", "LFO1"), 0, "", ""},
        {"Lead.qmp.bak", preset("ZOF2", "main"), 0, "", ""},
        {"Pack.ZIP", "PK", 2, "", ""},
        {"Scale.tun", "", 6, "", ""},
        {"Hit.wav", "RIFF", 8, "", ""},
        {"Song.MIDI", "MThd", 7, "", ""},
        {"Song.mid", "MThd", 7, "", ""},
        {"Set.qvo-soundset", "PK", 10, "", ""},
        {"Notes.txt", "text", 0, "", ""},
        {"Mine.qvo-fav", R"({"manufacturer":"q-vo","main_product":"ZOF2","sub_product":"ZOF2"})", 9, "", ""},
        {"Theirs.qvo-fav", R"({"manufacturer":"q-vo","main_product":"X","sub_product":"X"})", 0, "", ""},
        {"Broken.qvo-fav", "{", 0, "", ""},
    };
    for (const Case& c : cases)
    {
        const ZQ_Parser::TypeScanResult result =
            ZQ_Parser::determinteTypeFromFile(write(c.name, c.bytes), "ZOF2");
        EXPECT_EQ(result.type, c.type) << c.name;
        EXPECT_EQ(result.product, c.product) << c.name;
        EXPECT_EQ(result.module, c.module) << c.name;
    }
}

TEST_F(PresetFileType, FoldersAndMissingPaths)
{
    fs::create_directories(tmp / "Pad.qmp");
    EXPECT_EQ(ZQ_Parser::determinteTypeFromFile(tmp / "Pad.qmp", "ZOF2").type, ZQ_Clipboard::kTypeFolder);

    // Capturing starts before the call, since the result says only kTypeUnusable and the path that
    // failed goes to the log.
    startLogCapture();
    const ZQ_Parser::TypeScanResult missing = ZQ_Parser::determinteTypeFromFile(tmp / "Gone.qmp", "ZOF2");
    const std::string log = capturedLog();
    EXPECT_EQ(missing.type, ZQ_Clipboard::kTypeUnusable);
    EXPECT_NE(log.find("Error(determinteTypeFromFile): can't find file path:" + (tmp / "Gone.qmp").string()),
              std::string::npos)
        << log;
}

TEST(PresetHeader, KeysAreReadAsRawBytes)
{
    struct Case
    {
        std::string text;
        const char* module;
        const char* product;
    };
    // The rows show that CR as well as LF ends a value, that the module loses its number, that M=
    // names the product when #ZQ= is absent, and that the zero bytes of a host header do not stop
    // the search.
    const Case cases[] = {
        {"#ZQ=ZOF2\r\n#cm=LFO1\r\nx", "LFO", "ZOF2"},
        {"#ZQ=ZOF2\n#cm=LFO1", "", "ZOF2"}, // a value that ends the data is missing
        {"#ZQ=ZOF2\n#cm=", "", "ZOF2"},     // so is a key that ends it
        {"#ZQ=Lune Brot\n#cm=main\n", "main", "Lunebrot"},
        {"x\nM=Pendra2\n#cm=main\n", "main", "Pendra2"},
        {"#ZQ=ZOF2\nM=Other\n", "", "ZOF2"},
        {fxpHeader + "#ZQ=ZOF2\n#cm=main\n", "main", "ZOF2"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with stale text to prove that the reader overwrites them even when a
        // key is missing. Empty text still returns true, so a missing header shows in the empty
        // strings, not in the return value.
        std::string module = "stale";
        std::string product = "stale";
        EXPECT_TRUE(ZQ_Parser::readPresetHeader(c.text, module, product));
        EXPECT_EQ(module, c.module) << c.text;
        EXPECT_EQ(product, c.product) << c.text;
    }
}

TEST(PresetFit, PresetsFitTheirProductSiblingsAndDomains)
{
    struct Case
    {
        const char* fileName;
        std::string bytes;
        const char* product;
        const char* module;
        // Compared as a plain number: 0 is a fit, 1 comes with the preset's own product in name, 2
        // with the preset's domain if it has one.
        int fit;
        const char* name;
    };
    // LFO1 fits LFO2, since domains are compared without their numbers. A sibling's domain is
    // reported with its product, as in Pendrify:LFO, yet main is reported bare. An .fxp holding
    // LFO1 fits main of Pendra2, while a .qmp holding LFO1 gives 2 for main. Lead.qmp.bak fits by
    // its bytes although the classifier gives that name type 0.
    const Case cases[] = {
        {"Lead.QMP", preset("ZOF2", "main"), "ZOF2", "main", 0, ""},
        {"Lead.Fxp", fxpHeader + preset("ZOF2", "main"), "ZOF2", "main", 0, ""},
        {"Lead.qmp.bak", preset("ZOF2", "main"), "ZOF2", "main", 0, ""},
        {"Lead.qmp", preset("Other", "main"), "ZOF2", "main", 1, "Other"},
        {"Lead.qmp", preset("Zaderodidoz", "main"), "VevaveDI", "main", 0, ""},
        {"Lead.qmp", preset("VevaveDI", "main"), "Pendra2", "main", 1, "VevaveDI"},
        {"Lead.fxp", fxpHeader + preset("Zaderodidoz", "LFO1"), "Pendra2", "main", 0, ""},
        {"Lead.fxp", fxpHeader + preset("Pendra2", "main"), "Zaderodidoz", "main", 1, "Pendra2"},
        {"Wobble.qmp", preset("Pendrify", "LFO1"), "Zaderodidoz", "LFO", 0, ""},
        {"Wobble.qmp", preset("Pendrify", "LFO1"), "Zaderodidoz", "Env", 2, "Pendrify:LFO"},
        {"Wobble.qmp", preset("ZOF2", "LFO1"), "ZOF2", "LFO2", 0, ""},
        {"Wobble.qmp", preset("ZOF2", "LFO1"), "ZOF2", "main", 2, "LFO"},
        {"Lead.qmp", preset("ZOF2", "main"), "ZOF2", "LFO1", 2, "main"},
        {"Lead.qmp", preset("Pendrify", "main"), "Zaderodidoz", "LFO", 2, "main"},
        {"Bare.qmp", "#ZQ=ZOF2\n", "ZOF2", "", 0, ""},
        {"Bare.qmp", "#ZQ=ZOF2\n", "ZOF2", "LFO1", 2, ""},
        {"Scale.tun", "", "ZOF2", "Tuning", 0, ""},
        {"Scale.TUN", "", "ZOF2", "main", 2, "Tuning"},
        {"Scale.tun", "", "ZOF2", "LFO1", 2, "Tuning"},
        {"Lead.nksf", preset("ZOF2", "main"), "ZOF2", "main", 4, ""},
        {"Wave.wav", "RIFF", "Marlo", "main", 3, ""},
        {"Wave.qtm", "", "Marlo", "LFO1", 4, ""},
        {"Wave.wav", "RIFF", "ZOF2", "main", 4, ""},
    };
    for (const Case& c : cases)
    {
        const FileFit fit = fitOf(c.fileName, c.bytes, c.product, c.module);
        EXPECT_EQ(fit.fit, c.fit) << c.fileName << " for " << c.product << "/" << c.module;
        EXPECT_EQ(fit.name, c.name) << c.fileName << " for " << c.product << "/" << c.module;
    }
}

TEST(PresetFit, NksAndHostFormatsNeedTheirFlags)
{
    const std::string fxp = fxpHeader + preset("ZOF2", "main");
    // The flags work apart: with NKS allowed and host formats refused, .nksf and .NKSFX are judged
    // by the header they embed, while the same bytes named .fxp are an unknown format.
    EXPECT_EQ(fitOf("Lead.nksf", fxp, "ZOF2", "main", true, false).fit, ZQ_Parser::kFits);
    EXPECT_EQ(fitOf("Lead.NKSFX", fxpHeader + preset("Other", "main"), "ZOF2", "main", true, false).fit,
              ZQ_Parser::kOtherProduct);
    EXPECT_EQ(fitOf("Lead.fxp", fxp, "ZOF2", "main", true, false).fit, ZQ_Parser::kUnknownFormat);
    // Even with both flags set, the bytes that fit main are an unknown format for LFO1.
    EXPECT_EQ(fitOf("Lead.nksf", fxp, "ZOF2", "LFO1", true, true).fit, ZQ_Parser::kUnknownFormat);
}

TEST_F(PresetFileType, ScanFileTypeReadsTheFile)
{
    EXPECT_EQ(ZQ_Parser::scanFileType(write("Lead.nksf", preset("ZOF2", "main")), "ZOF2", "main").fit,
              ZQ_Parser::kUnknownFormat);
    EXPECT_EQ(
        ZQ_Parser::scanFileType(write("Lead.fxp", fxpHeader + preset("Pendra2", "main")), "VevaveDI", "main")
            .fit,
        ZQ_Parser::kFits);
    // An empty file and a missing one give the same result, so a caller cannot tell them apart by
    // fit.
    EXPECT_EQ(ZQ_Parser::scanFileType(write("Empty.qmp", ""), "ZOF2", "main").fit, ZQ_Parser::kUnreadable);
    EXPECT_EQ(ZQ_Parser::scanFileType(tmp / "Gone.qmp", "ZOF2", "main").fit, ZQ_Parser::kUnreadable);
}

TEST(PresetFit, SiblingRulesAreOneWay)
{
    EXPECT_TRUE(ZQ_Parser::acceptsProduct("Tromba", "KlopFa"));
    EXPECT_FALSE(ZQ_Parser::acceptsProduct("KlopFa", "Tromba"));
    EXPECT_TRUE(ZQ_Parser::acceptsModulePreset("Pendra2", "VevaveDI", "LFO", "LFO"));
    EXPECT_FALSE(ZQ_Parser::acceptsModulePreset("Pendra2", "Tromba", "LFO", "LFO"));
    // Main is refused even within one product, so the fit of a ZOF2 main preset in the table above
    // cannot rest on this check.
    EXPECT_FALSE(ZQ_Parser::acceptsModulePreset("ZOF2", "ZOF2", "main", "main"));
}
