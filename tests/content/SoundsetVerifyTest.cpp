// Verifying soundset sources before they are packed: the entry rules by type folder, the product and
// pairing rules, broken and hostile sources, and the report and log each source gets.
#include "SoundsetJobFixture.h"

#include "content/ZQ_FileArchiveZipWriter.h"
#include "content/jobs/ZQ_SoundsetVerify.h"
#include "content/jobs/ZQ_VerifyThreadContext.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "support/CapturedLog.h"

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;
using Strings = std::vector<std::string>;

class SoundsetVerifyTest : public SoundsetJobFixture
{
  protected:
    std::shared_ptr<VerifyThreadContext> context;

    static void SetUpTestSuite() { registerPresetDomainName("LFO", "LFO"); }

    // The one result of verifying the source (verify ends the job itself: openLogAlways is set).
    VerifyResult verifyOne(const fs::path& source)
    {
        context = std::make_shared<VerifyThreadContext>();
        context->product.productName = "ZOF2";
        progress = std::make_shared<RecordingProgress>();
        const bool passed = verify({source}, true, progress, context);
        EXPECT_TRUE(progress->isFinished());
        EXPECT_EQ(context->state, ThreadContext::Finished);
        if (context->results.size() != 1) return {};
        EXPECT_EQ(passed, context->results[0].problems.empty());
        return context->results[0];
    }

    // The problems of a good soundset folder with the tree added to it.
    Strings problemsWith(const Tree& added, const std::string& configText = config)
    {
        fs::remove_all(tmp / "Bright");
        Tree tree = goodSoundset();
        tree["config.json"] = configText;
        for (const auto& [name, content] : added)
            tree[name] = content;
        writeTree(tmp / "Bright", tree);
        return verifyOne(tmp / "Bright").problems;
    }

    // A zip archive of the folder's files.
    fs::path zipOf(const fs::path& folder, const fs::path& archive)
    {
        ZIP::Writer writer(".qvo-soundset");
        EXPECT_TRUE(writer.open(archive));
        std::vector<std::vector<uint8_t>> held; // the writer reads them when it closes
        for (const auto& [name, content] : readTree(folder))
            if (!name.ends_with('/')) held.emplace_back(content.begin(), content.end());
        size_t next = 0;
        for (const auto& [name, content] : readTree(folder))
            if (!name.ends_with('/')) writer.addBytes(name, held[next++], false);
        EXPECT_TRUE(writer.close());
        return archive;
    }
};

TEST_F(SoundsetVerifyTest, ASoundsetWithEveryKindOfContentPasses)
{
    const Strings problems = problemsWith({
        {"Modules/LFO/Slow.qmp", "#ZQ=ZOF2\n#cm=LFO\nvalue=1\n"},
        {"Tunefiles/Just.tun", "tuning"},
        {"Documentation/Guide.pdf", "pdf"},
        {"Wavetables/Bright/Saw.wav", "wave"},
        {"NKS Presets/ZOF2/Bank/Lead.nksfx", "RIFF NIKS #ZQ=ZOF2\n"},
        {"NKS Previews/ZOF2/Bank/Lead.nksfx.ogg", "ogg"},
        {".DS_Store", "finder"},
    });
    EXPECT_EQ(problems, Strings());
    const Strings& manifest = context->results[0].manifest;
    for (const char* line :
         {"preset 'Presets/ZOF2/Bank/Lead.qmp' (verified)", "tunefile: 'Tunefiles/Just.tun'",
          "documentation file: 'Documentation/Guide.pdf'", "wavetable file: 'Wavetables/Bright/Saw.wav'",
          "nks preset 'NKS Presets/ZOF2/Bank/Lead.nksfx' (verified)",
          "nks preview 'NKS Previews/ZOF2/Bank/Lead.nksfx.ogg' found", "'config.json' found."})
        EXPECT_NE(std::find(manifest.begin(), manifest.end(), line), manifest.end()) << line;
    EXPECT_EQ(progress->messages(),
              Strings({"verifying '" + (tmp / "Bright").string() + "'", "preparing verify",
                       "verifying config file", "verifying files"}));
    EXPECT_EQ(progress->getProgress(), 100.0f) << "the last entry is checked at 100 percent";
}

TEST_F(SoundsetVerifyTest, EachFileOutOfPlaceGivesItsProblem)
{
    const struct
    {
        const char* entry;
        std::string content;
        std::string problem;
    } cases[] = {
        {"Junk.txt", "junk", "'Junk.txt' file not recognized"},
        {"Empty.txt", "", "'Empty.txt' file not recognized"}, // an empty file is no folder
        {"Presets/config.json", "{}", "'Presets/config.json' requires a subfolder."},
        {"Presets/ZOF2/Pad.qmp", preset(), "'Presets/ZOF2/Pad.qmp' requires a subfolder."},
        {"Presets/Other/Bank/Pad.qmp", preset(),
         "in path 'Presets/Other/Bank/Pad.qmp' product 'Other' not supported."},
        {"Presets/ZOF2/Bank/Pad.qmp", preset(""), "preset 'Presets/ZOF2/Bank/Pad.qmp' requires Author name."},
        {"Presets/ZOF2/Bank/Pad.qmp", preset("Jo", ""),
         "preset 'Presets/ZOF2/Bank/Pad.qmp' requires Bank name."},
        {"Presets/ZOF2/Bank/Pad.qmp", preset("Jo", "Warm", "ZOFc"),
         "'Presets/ZOF2/Bank/Pad.qmp' wrong product name, found: 'ZOFc' expected: 'ZOF2'"},
        {"Presets/ZOF2/Bank/Pad.txt", "text", "'Presets/ZOF2/Bank/Pad.txt' unknown or misplaced file"},
        {"Modules/Unknown/Slow.qmp", "#ZQ=ZOF2\n#cm=Unknown\n",
         "'Modules/Unknown/Slow.qmp' could not determine module shortname for 'Unknown'."},
        {"Tunefiles/Just.scl", "scale", "'Tunefiles/Just.scl' unknown file in directory"},
        {"Documentation/Guide.doc", "doc", "'Documentation/Guide.doc' unknown or misplaced file"},
        {"Wavetables/Saw.wav", "wave", "'Wavetables/Saw.wav' requires a subfolder."},
        {"Wavetables/Other/Saw.wav", "wave",
         "'Wavetables/Other/Saw.wav' requires subfolder of same name as soundset: 'Bright'."},
        {"Wavetables/Bright/Saw.mp3", "mp3", "'Wavetables/Bright/Saw.mp3' unknown or misplaced file"},
        {"NKS Presets/ZOF2/Bank/Lead.nksf", "#ZQ=ZOF2\n",
         "'NKS Presets/ZOF2/Bank/Lead.nksf' extension should be '.nksfx' but is '.nksf'"},
        {"NKS Presets/ZOF2/Bank/Lead.txt", "text",
         "'NKS Presets/ZOF2/Bank/Lead.txt' unknown or misplaced file"},
        {"NKS Previews/ZOF2/Bank/Lead.ogg", "ogg",
         "'NKS Previews/ZOF2/Bank/Lead.ogg' ogg file requires extension '.nksf.ogg' or '.nksfx.ogg'"},
        {"NKS Previews/ZOF2/Bank/Lead.wav", "wav",
         "'NKS Previews/ZOF2/Bank/Lead.wav' unknown file in directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemsWith({{c.entry, c.content}}), Strings{c.problem}) << c.entry;
}

TEST_F(SoundsetVerifyTest, TheConfigurationDecidesAboutProductFolders)
{
    const std::string factory = std::string(config).insert(1, R"("factory_content":"yes",)");
    EXPECT_EQ(problemsWith({{"Presets/ZOF2/Pad.qmp", preset()}}, factory), Strings())
        << "factory content may lie directly in the product folder";

    const std::string noProducts = R"({"type":"qvo-soundset","manufacturer":"q-vo","main_product":"ZOF2",)"
                                   R"("min_product_version":"2.5.0","title":"Bright","revision":1})";
    Strings problems = problemsWith({{"NKS Previews/ZOF2/Bank/Lead.nksfx.ogg", "ogg"}}, noProducts);
    std::sort(problems.begin(), problems.end()); // the folder walk gives no fixed order
    EXPECT_EQ(problems,
              Strings({"config: missing key 'sub_product'.",
                       "in path 'NKS Previews/ZOF2/Bank/Lead.nksfx.ogg' product 'ZOF2' not supported.",
                       "in path 'Presets/ZOF2/Bank/Lead.qmp' product 'ZOF2' not supported.",
                       "soundset has no key 'sub_product'."}));
}

TEST_F(SoundsetVerifyTest, HiddenFinderFilesPassOnlyInAPlainFolder)
{
    writeTree(tmp / "Bright", goodSoundset());
    touch(tmp / "Bright/.DS_Store", "finder");
    writeTree(tmp / "Bright.set", readTree(tmp / "Bright"));
    const fs::path archive = zipOf(tmp / "Bright", tmp / "Bright.qvo-soundset");

    EXPECT_EQ(verifyOne(tmp / "Bright").problems, Strings());
    EXPECT_EQ(verifyOne(tmp / "Bright.set").problems, Strings({"'.DS_Store' file not recognized"}));
    EXPECT_EQ(verifyOne(archive).problems, Strings({"'.DS_Store' file not recognized"}));
}

TEST_F(SoundsetVerifyTest, BrokenAndHostileSourcesGiveTheirProblem)
{
    const fs::path hugeMember =
        writeZip("Huge.qvo-soundset",
                 {{"config.json", config}, {"Presets/ZOF2/Bank/Lead.qmp", preset(), 0100644, 0xFFFFFFF0u}});
    std::string bomb = config; // well formed, padded to 64 MiB, deflated to 64 KiB
    bomb.insert(bomb.size() - 1, std::string(64 << 20, ' '));
    const fs::path configBomb = writeDeflatedZip(
        "Bomb.qvo-soundset", {{"config.json", bomb}, {"Presets/ZOF2/Bank/Lead.qmp", preset()}});
    const fs::path escaping = writeZip(
        "Escaping.qvo-soundset",
        {{"config.json", config}, {"Presets/ZOF2/Bank/Lead.qmp", preset()}, {"../../outside.qmp", preset()}});
    const struct
    {
        fs::path source;
        Strings problems;
    } cases[] = {
        {tmp / "Missing", {"'" + (tmp / "Missing").string() + "' has not archive format or doesn't exists."}},
        {writeBytes("Damaged.qvo-soundset", "PK not really"),
         {"'" + (tmp / "Damaged.qvo-soundset").string() + "' failed to load."}},
        {hugeMember, {"'Presets/ZOF2/Bank/Lead.qmp' could not be loaded."}},
        {escaping, {}}, // the member that would leave the archive is refused when it is listed
        // Refused by the size its record gives, before it is inflated or parsed.
        {configBomb,
         {"config: file 'config.json' holds " + std::to_string(bomb.size()) +
              " bytes, more than a configuration holds",
          "soundset has no key 'sub_product'.",
          "in path 'Presets/ZOF2/Bank/Lead.qmp' product 'ZOF2' not supported."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyOne(c.source).problems, c.problems) << c.source;
}

TEST_F(SoundsetVerifyTest, PairingKeysDropTheTypeAndProductFoldersAndTwoExtensions)
{
    const struct
    {
        const char* entry;
        const char* key;
    } cases[] = {
        {"Presets/ZOF2/Bright/Lead.qmp", "Bright/Lead"},
        {"NKS Previews/ZOF2/Bright/Lead.nksf.ogg", "Bright/Lead"},
        {"Presets/ZOF2/Bright/Lead.old.qmp", "Bright/Lead"},
        {"Presets/ZOF2/Lead.qmp", "Lead"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairingKey(c.entry), fs::path(c.key)) << c.entry;
}

TEST_F(SoundsetVerifyTest, PresetsNksPresetsAndPreviewsMustPairUp)
{
    const Strings products = {"ZOF2", "ZOFc"};
    const struct
    {
        const char* what;
        KeysByProduct presets, nks, previews;
        Strings problems;
    } cases[] = {
        {"all paired", {{"ZOF2", {"Bright/Lead"}}}, {{"ZOF2", {"Dark/Lead"}}}, {{"ZOF2", {"Dark/Lead"}}}, {}},
        {"a preset without NKS preset",
         {{"ZOF2", {"Bright/Lead", "Bright/Pad"}}},
         {{"ZOF2", {"Bright/Lead"}}},
         {},
         {"preset 'Bright/Pad' has no NKS preset counterpart"}},
        {"an NKS preset without preset",
         {{"ZOF2", {"Bright/Lead"}}},
         {{"ZOF2", {"Bright/Lead", "Bright/Pad"}}},
         {},
         {"NKS preset 'Bright/Pad' has no preset counterpart"}},
        {"previews but no NKS presets",
         {{"ZOF2", {"Bright/Lead"}}},
         {},
         {{"ZOF2", {"Bright/Lead"}}},
         {"Archive contains q-vo presets and NKS previews for product ZOF2, but no NKS presets"}},
        {"previews against NKS presets by whole key",
         {},
         {{"ZOF2", {"Bright/Lead"}}},
         {{"ZOF2", {"Dark/Lead"}}},
         {"NKS preset 'Bright/Lead' has no NKS preview",
          "NKS preview 'Dark/Lead' has no NKS preset counterpart"}},
        {"a product without previews",
         {},
         {{"ZOF2", {"Lead"}}, {"ZOFc", {"Lead"}}},
         {{"ZOF2", {"Lead"}}},
         {"product ZOFc has no NKS previews"}},
        {"products without previews",
         {},
         {{"Bass", {"Lead"}}, {"ZOF2", {"Lead"}}, {"ZOFc", {"Lead"}}},
         {{"Other", {"Lead"}}},
         {"products Bass, ZOF2, ZOFc have no NKS previews"}},
    };
    for (const auto& c : cases)
    {
        VerifyResult result;
        checkPresetPairing(result, c.presets, c.nks, c.previews, products);
        EXPECT_EQ(result.problems, c.problems) << c.what;
    }

    // Two presets named Lead and one NKS preset Lead: the first preset takes it, the other reports.
    VerifyResult result;
    checkPresetPairing(result, {{"ZOF2", {"Bright/Lead", "Dark/Lead"}}}, {{"ZOF2", {"Bright/Lead"}}}, {},
                       products);
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0], "preset name 'Lead' is not unique, appears 2 times.");
    EXPECT_TRUE(result.problems[1] == "preset 'Bright/Lead' has no NKS preset counterpart" ||
                result.problems[1] == "preset 'Dark/Lead' has no NKS preset counterpart")
        << result.problems[1];
}

TEST_F(SoundsetVerifyTest, TheReportListsProblemsThenTheManifest)
{
    const struct
    {
        VerifyResult result;
        std::string text;
    } cases[] = {
        {{"/Sets/Bright", {"one", "two"}, {"found"}},
         "verify for path /Sets/Bright reported 2 "
         "problem(s):\r\n\r\none\r\ntwo\r\n\r\n\r\nmanifest:\r\n\r\nfound\r\n"},
        {{"/Sets/Bright", {}, {"found", "also"}},
         "verify for path /Sets/Bright passed.\r\n\r\nmanifest:\r\n\r\nfound\r\nalso\r\n"},
    };
    for (const auto& c : cases)
    {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        printVerifyReport(c.result, file);
        std::rewind(file);
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(SoundsetVerifyTest, EachSourceGetsItsLogBesideIt)
{
    EXPECT_EQ(verifyLogPath("/Sets/Bright/"), fs::path("/Sets/Bright.qvo-soundset-log.txt"));
    EXPECT_EQ(verifyLogPath("/Sets/Bright.qvo-soundset"),
              fs::path("/Sets/Bright.qvo-soundset.qvo-soundset-log.txt"));

    RecordingOpener opener;
    writeTree(tmp / "Good", goodSoundset());
    writeTree(tmp / "Bad", {{"Junk.txt", "junk"}});
    touch(tmp / "Good.qvo-soundset-log.txt", "an older log");
    for (const bool openLogAlways : {true, false})
    {
        context = std::make_shared<VerifyThreadContext>();
        context->product.productName = "ZOF2";
        context->openLogAlways = openLogAlways;
        opener.opened.clear();
        EXPECT_FALSE(verify({tmp / "Good/", tmp / "Bad", tmp / "Missing/Deep"}, true, progress, context));
        context->finish();

        EXPECT_EQ(readFile(tmp / "Good.qvo-soundset-log.txt")
                      .rfind("verify for path " + (tmp / "Good/").string() + " passed.\r\n", 0),
                  0u);
        EXPECT_EQ(readFile(tmp / "Bad.qvo-soundset-log.txt")
                      .rfind("verify for path " + (tmp / "Bad").string() + " reported 3 problem(s):", 0),
                  0u);
        Strings opened = {(tmp / "Bad.qvo-soundset-log.txt").string()};
        if (openLogAlways) opened.insert(opened.begin(), (tmp / "Good.qvo-soundset-log.txt").string());
        // The missing source's log has no folder to go to: nothing is opened for it.
        EXPECT_EQ(opener.opened, opened) << openLogAlways;
    }
}

TEST_F(SoundsetVerifyTest, AnNksPreviewsArchiveIsNamedForItsProductAndHoldsOnlyPreviews)
{
    const struct
    {
        const char* archive;
        const char* member;
        bool previews;
    } cases[] = {
        {"ZOF2_NKS_Previews.zip", ".previews/Lead.nksfx.ogg", true},
        {"ZOFc_NKS_Previews.zip", ".previews/Lead.nksfx.ogg", false},
        {"ZOF2_NKS_Previews.zip", "Lead.nksfx.ogg", false},
        {"ZOF2_Previews.zip", ".previews/Lead.nksfx.ogg", false},
    };
    for (const auto& c : cases)
    {
        auto reader = openReader(writeZip(c.archive, {{c.member, "ogg"}}));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(isNKSPreviewsArchive(*reader, "ZOF2"), c.previews) << c.archive << " " << c.member;
    }
}
