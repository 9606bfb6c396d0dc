#include "ArchiveFixture.h"

#include "content/ZQ_ContentFolders.h"
#include "content/ZQ_InstallReceipt.h"
#include "support/CapturedLog.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <csignal>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;

class ReceiptTest : public ArchiveFixture
{
  protected:
    fs::path receipts;

    void SetUp() override
    {
        ArchiveFixture::SetUp();
        makeDataFolder(lib);
        receipts = userLibrary() / "Receipts";
    }

    bool write(const std::string& title, int revision = 3)
    {
        return writeReceipt("q-vo", "ZOF2", "ZOFc", 132352, title, revision, 1700000000, 1700000042);
    }
};

TEST_F(ReceiptTest, AReceiptIsNamedAfterTheTitleAndSortedByKey)
{
    ASSERT_TRUE(write("Vol. 2"));
    ASSERT_TRUE(fs::is_regular_file(receipts / "Vol. 2.json"));
    EXPECT_EQ(readFile(receipts / "Vol. 2.json"), "{\n"
                                                  "    \"LastInstallDateFinished\": 1700000042,\n"
                                                  "    \"LastInstallDateStarted\": 1700000000,\n"
                                                  "    \"main_product\": \"ZOF2\",\n"
                                                  "    \"manufacturer\": \"q-vo\",\n"
                                                  "    \"min_product_version\": 132352,\n"
                                                  "    \"revision\": 3,\n"
                                                  "    \"sub_product\": \"ZOFc\",\n"
                                                  "    \"title\": \"Vol. 2\"\n"
                                                  "}");
    auto loaded = loadReceipt("q-vo", "ZOF2", "Vol. 2");
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["revision"], 3);
    EXPECT_EQ(receiptPath("q-vo", "ZOF2", "Vol. 2"), receipts / "Vol. 2.json");
}

TEST_F(ReceiptTest, TitlesNeverLeaveTheReceiptsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"../../escaped", "escaped.json"},
        {"a/b\\c", "abc.json"},
        {"/etc/x", "etcx.json"},
        {"..", ".json"},
    };
    for (const auto& [title, file] : cases)
    {
        EXPECT_EQ(receiptPath("q-vo", "ZOF2", title), receipts / file) << title;
        ASSERT_TRUE(write(title)) << title;
        EXPECT_TRUE(fs::is_regular_file(receipts / file)) << title;
    }
    EXPECT_FALSE(fs::exists(tmp / "lib" / "escaped.json"));
    EXPECT_FALSE(fs::exists(receipts.parent_path() / "escaped.json"));
}

TEST_F(ReceiptTest, LoadingGivesNothingUnlessAFileIsThere)
{
    EXPECT_FALSE(loadReceipt("q-vo", "ZOF2", "Never installed"));
    fs::create_directories(receipts / "Folder.json");
    EXPECT_FALSE(loadReceipt("q-vo", "ZOF2", "Folder"));
    touch(receipts / "Broken.json", "{\"title\":");
    EXPECT_THROW(loadReceipt("q-vo", "ZOF2", "Broken"), nlohmann::json::parse_error);
    EXPECT_FALSE(receiptPath("q-vo", "Unknown product", "x")); // no data folder for it
    EXPECT_FALSE(writeReceipt("q-vo", "Unknown product", "x", 1, "x", 1, 0, 0));
}

TEST_F(ReceiptTest, AFailedWriteReportsAndKeepsTheEarlierReceipt)
{
    ASSERT_TRUE(write("Echoes", 3));
    const std::string earlier = readFile(receipts / "Echoes.json");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit full = saved;
    full.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &full);
    const bool written = write("Echoes", 4);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(receipts / "Echoes.json"), earlier);
}

TEST_F(ReceiptTest, ContentFoldersMapPerSubProductInTableOrder)
{
    auto mapped = mapContentFolders("q-vo", "ZOF2", {"ZOF2", "ZOFc"});
    ASSERT_EQ(mapped.size(), 14u);
    const char* names[] = {"Presets", "NKS Presets", "NKS Previews", "Documentation",
                           "Modules", "Wavetables",  "Tunefiles"};
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        EXPECT_EQ(mapped[i].name, fs::path(names[i / 2])) << i;
        EXPECT_EQ(mapped[i].subProduct, i % 2 == 0 ? "ZOF2" : "ZOFc") << i;
        EXPECT_FALSE(mapped[i].target.empty()) << i;
    }
    const fs::path library = receipts.parent_path();
    EXPECT_EQ(mapped[0].target, library / "UserPresets" / "ZOF2");
    EXPECT_EQ(mapped[1].target, library / "UserPresets" / "ZOFc");
    EXPECT_EQ(mapped[12].target, library / "Tunefiles");
    EXPECT_EQ(mapped[0].mode, 2);
    EXPECT_EQ(mapped[1].domain, 0);
    EXPECT_EQ(mapped[2].domain, 1);
    EXPECT_FALSE(fs::exists(library / "UserPresets")); // only paths: nothing is created

    EXPECT_TRUE(mapContentFolders("q-vo", "ZOF2", {}).empty());

    startLogCapture();
    EXPECT_TRUE(mapContentFolders("q-vo", "Unknown product", {"x"}).empty());
    const std::string log = capturedLog();
    EXPECT_NE(log.find("FolderMap: Can't find mapping for sub-dir Presets."), std::string::npos) << log;
    EXPECT_NE(log.find("FolderMap: Can't find mapping for sub-dir Tunefiles."), std::string::npos) << log;
}

// Receipts are files in the user's folder, so anything may be in them; the library would convert a
// time out of the integer range silently (undefined behaviour for 1e300).
TEST(ReceiptWindowTest, OnlyWholeNumbersAreTimesAndAnythingElseIsAnError)
{
    struct Case
    {
        const char* text;
        int64_t start, end;
        bool throws;
    };
    const Case cases[] = {
        {R"({"LastInstallDateStarted": 10, "LastInstallDateFinished": 12})", 10, 12, false},
        {R"({"LastInstallDateStarted": 10})", 10, 10, false},
        {R"({"LastInstallDateFinished": 12})", 0, 0, false},
        {R"([10, 12])", 0, 0, false},
        {R"({"LastInstallDateStarted": -5, "LastInstallDateFinished": -4})", -5, -4, false},
        {R"({"LastInstallDateStarted": 1e300})", 0, 0, true},
        {R"({"LastInstallDateStarted": 10, "LastInstallDateFinished": 11.5})", 0, 0, true},
        {R"({"LastInstallDateStarted": "10"})", 0, 0, true},
        {R"({"LastInstallDateStarted": null})", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const nlohmann::json receipt = nlohmann::json::parse(c.text);
        if (c.throws)
        {
            EXPECT_THROW(receiptWindow(receipt), nlohmann::json::type_error);
            continue;
        }
        const ReceiptWindow window = receiptWindow(receipt);
        EXPECT_EQ(window.start, c.start);
        EXPECT_EQ(window.end, c.end);
    }
}
