#include "ArchiveFixture.h"

#include "content/ZQ_SoundsetConfig.h"
#include "support/CapturedLog.h"

#include <boost/any.hpp>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;

namespace
{
const char* const goodSoundset = R"({
    "type": "qvo-soundset", "manufacturer": "q-vo", "main_product": "ZOF2",
    "sub_product": ["ZOF2", "ZOFc"], "min_product_version": "2.5.0", "title": "Echoes",
    "author": "Someone", "description": "Delays", "revision": 3, "factory_content": "yes",
    "unknown": 1
})";
} // namespace

class SoundsetConfigTest : public ArchiveFixture
{
  protected:
    std::string log;

    // A folder package holding config (no file when null), opened; the log of the open is kept.
    std::unique_ptr<Reader> package(const char* config)
    {
        fs::remove_all(tmp / "Pack");
        fs::create_directories(tmp / "Pack");
        if (config != nullptr) touch(tmp / "Pack" / "config.json", config);
        startLogCapture();
        auto reader = openReader(tmp / "Pack");
        log = capturedLog();
        return reader;
    }

    VerifyResult verify(const char* config)
    {
        VerifyResult result;
        package(config)->verifyConfig(result);
        return result;
    }

    std::string path() const { return (tmp / "Pack").string(); }
};

TEST_F(SoundsetConfigTest, ASoundsetStoresEachKeyWithItsType)
{
    auto reader = package(goodSoundset);
    EXPECT_EQ(getUserDataString(*reader, "manufacturer"), "q-vo");
    EXPECT_EQ(getUserDataString(*reader, "main_product"), "ZOF2");
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(reader->getUserData("sub_product")),
              (std::vector<std::string>{"ZOF2", "ZOFc"}));
    EXPECT_EQ(boost::any_cast<unsigned>(reader->getUserData("min_product_version")), 132352u);
    EXPECT_EQ(boost::any_cast<int>(reader->getUserData("revision")), 3);
    EXPECT_EQ(getUserDataString(*reader, "factory_content"), "yes");
    EXPECT_EQ(reader->getTitle(), "Echoes");
    EXPECT_FALSE(reader->hasUserData("copyright"));
    EXPECT_FALSE(reader->hasUserData("unknown"));
    EXPECT_FALSE(reader->hasUserData("type"));
    EXPECT_NE(log.find("Warning: " + path() + " missed key 'copyright' in config file."), std::string::npos)
        << log;
    EXPECT_THROW(getUserDataString(*reader, "revision"), boost::bad_any_cast);
    EXPECT_EQ(getUserDataString(*reader, "nothing"), std::nullopt);
    EXPECT_TRUE(reader->readConfig());
}

TEST_F(SoundsetConfigTest, ReadingLogsWhatIsWrongAndKeepsWhatWasRead)
{
    const struct
    {
        const char* config;
        const char* logged; // "" for a silent read; %s stands for the package path
        bool result;
        std::vector<std::string> stored;
    } cases[] = {
        {nullptr, "", false, {}},
        {"", "Error: config file malformed - ", false, {}},
        {R"({"type":"qvo-soundset","manufacturer":"q-vo","main_product":"ZOF2","sub_product":["A",2],"title":"T"})",
         "Error: config file malformed - ",
         false,
         {"manufacturer", "main_product"}},
        {R"({"type":"qvo-soundset","sub_product":"ZOF2"})", "", true, {"sub_product"}},
        {R"({"type":"qvo-soundset","sub_product":7})",
         "Warning: wrong type of key 'sub_product' in config file of archive %s.",
         true,
         {}},
        {R"({"type":"qvo-soundset","title":5})",
         "Error: config file of %s key 'title' is not of type string.",
         true,
         {}},
        {R"({"type":"qvo-soundset","revision":"3"})",
         "Error: config file of %s key 'revision' is not of type integer.",
         true,
         {}},
        {R"({"type":"qvo-soundset","min_product_version":2})",
         "Error: key 'min_product_version' of config file '%s' is not of type string.",
         true,
         {}},
        {R"({"type":"qvo-locale","language":"de","revision":1,"title":"Deutsch"})",
         "",
         true,
         {"revision", "language"}},
        {R"({"type":"something else","title":"T"})", "", false, {}},
        {R"({"title":"T"})", "Error: config file of '%s' hasn't required key 'type'.", true, {"title"}},
        {R"({"type":1,"title":"T"})",
         "Error: config file of '%s' hasn't required key 'type'.",
         true,
         {"title"}},
        {R"(["type","qvo-soundset"])", "Warning: %s missed key 'title' in config file.", true, {}},
    };
    const char* keys[] = {"manufacturer", "main_product", "sub_product", "min_product_version",
                          "title",        "revision",     "language"};
    for (const auto& c : cases)
    {
        auto reader = package(c.config);
        ASSERT_NE(reader, nullptr);
        std::string logged = c.logged;
        if (auto at = logged.find("%s"); at != std::string::npos) logged.replace(at, 2, path());
        const std::string name = c.config ? c.config : "no file";
        if (c.config == nullptr)
        {
            EXPECT_EQ(log, "");
        }
        else if (logged.empty())
        {
            EXPECT_EQ(log.find("Error"), std::string::npos) << name << ": " << log;
        }
        else
        {
            EXPECT_NE(log.find(logged), std::string::npos) << name << ": " << log;
        }
        std::vector<std::string> stored;
        for (const char* key : keys)
            if (reader->hasUserData(key)) stored.push_back(key);
        EXPECT_EQ(stored, c.stored) << name;
        EXPECT_EQ(reader->readConfig(), c.result) << name;
    }
    EXPECT_EQ(package(R"({"type":"qvo-locale","language":"de"})")->getTitle(), "Pack");
}

TEST_F(SoundsetConfigTest, VersionsPackWhenTheyHaveOneToThreeNumbers)
{
    const struct
    {
        const char* version;
        std::optional<unsigned> packed;
        bool logged;
    } cases[] = {
        {"2.5.0", 132352, false},
        {"1.2.3", 66051, false},
        {"2", 131072, false},
        {"2.5", 132352, false},
        {"2.5.", 132352, false},
        {"1.2.3.4", std::nullopt, false},
        {"", std::nullopt, false},
        {"2..5", std::nullopt, true},
        {"x.1", std::nullopt, true},
        {" 3.1", 196864, false},
        {"65537.257.258", 65536 + 256 + 2, false},
    };
    for (const auto& c : cases)
    {
        const std::string config =
            std::string(R"({"type":"qvo-soundset","min_product_version":")") + c.version + "\"}";
        auto reader = package(config.c_str());
        if (c.packed)
        {
            EXPECT_EQ(boost::any_cast<unsigned>(reader->getUserData("min_product_version")), *c.packed)
                << c.version;
        }
        else
        {
            EXPECT_FALSE(reader->hasUserData("min_product_version")) << c.version;
        }
        EXPECT_EQ(log.find("key 'min_product_version' value '" + std::string(c.version) +
                           "' creates exception: '") != std::string::npos,
                  c.logged)
            << c.version << ": " << log;
    }
    static_assert(packVersion(2, 5, 0) == 0x20500);
}

TEST_F(SoundsetConfigTest, VerificationReportsProblemsAndTheManifest)
{
    VerifyResult good = verify(goodSoundset);
    EXPECT_EQ(good.problems, std::vector<std::string>{});
    EXPECT_EQ(good.manifest, (std::vector<std::string>{
                                 "'config.json' found.",
                                 "config: key 'type' has value 'qvo-soundset'.",
                                 "config: key 'manufacturer' has value 'q-vo'.",
                                 "config: key 'main_product' has value 'ZOF2'.",
                                 "config: key 'sub_product' has values: ['ZOF2', 'ZOFc'].",
                                 "config: key 'min_product_version' has value '2.5.0'.",
                                 "config: key 'title' has value 'Echoes'.",
                                 "config: key 'author' has value 'Someone'.",
                                 "config: key 'copyright' not set.",
                                 "config: key 'description' has value 'Delays'.",
                                 "config: key 'revision' has value '3'.",
                             }));

    EXPECT_EQ(verify(nullptr).problems, std::vector<std::string>{"config: file 'config.json' not found"});
    EXPECT_TRUE(verify(nullptr).manifest.empty());
    VerifyResult empty = verify("");
    EXPECT_EQ(empty.manifest, std::vector<std::string>{"'config.json' found."});
    ASSERT_EQ(empty.problems.size(), 1u);
    EXPECT_TRUE(empty.problems[0].starts_with("config: file malformed: '")) << empty.problems[0];

    VerifyResult bad = verify(R"({"type":"qvo-soundset","main_product":3,"sub_product":{},"revision":"3"})");
    EXPECT_EQ(bad.problems, (std::vector<std::string>{
                                "config: missing key 'manufacturer'.",
                                "config: key 'main_product' is not of type string.",
                                "config: wrong type of key 'sub_product'.",
                                "config: missing key 'min_product_version'.",
                                "config: missing key 'title'.",
                                "config: key 'revision' is not of type integer.",
                            }));
    VerifyResult badList = verify(R"({"type":"qvo-soundset","sub_product":["A",1]})");
    ASSERT_FALSE(badList.problems.empty());
    EXPECT_TRUE(badList.problems.back().starts_with("config: file malformed: '")) << badList.problems.back();
}

TEST_F(SoundsetConfigTest, VersionFormatIsCheckedCharacterByCharacter)
{
    const std::string format = "has not the correct format of 'x', 'x.x' or 'x.x.x'";
    const std::pair<const char*, std::string> cases[] = {
        {"2", ""},
        {"2.5", ""},
        {"2.5.0", ""},
        {"10.20.300", ""},
        {"", format},
        {".5", format},
        {"2..5", format},
        {"2.5.", format},
        {"1.2.3.4", format},
        {"2.a", "has invalid string value '2.a'."},
        {"2 .5", "has invalid string value '2 .5'."},
    };
    for (const auto& [version, problem] : cases)
    {
        const std::string config = std::string(R"({"min_product_version":")") + version + "\"}";
        VerifyResult result = verify(config.c_str());
        const std::string prefix = "config: key 'min_product_version' ";
        bool reported = false;
        for (const std::string& line : result.problems)
            reported |= line.starts_with(prefix) && line.find(problem) != std::string::npos;
        bool listed = false;
        for (const std::string& line : result.manifest)
            listed |= line == prefix + "has value '" + version + "'.";
        EXPECT_EQ(reported, !problem.empty()) << version;
        EXPECT_EQ(listed, problem.empty()) << version;
    }
}
