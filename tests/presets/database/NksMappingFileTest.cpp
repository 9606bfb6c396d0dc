#include "SqliteFixture.h"
#include "support/CapturedLog.h"

#include "presets/database/ZQ_NksMappingFile.h"
#include "presets/database/ZQ_TagsDatabase.h"

#include <boost/filesystem/fstream.hpp>

namespace
{
class NksMappingFile : public SqliteFixture
{
  protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        ZQ_Tags::createTagDatabase(connection, "ZOF2");
    }

    // Reads the text; the log it wrote is in log.
    int read(const std::string& text)
    {
        const auto path = tmp / "ZOF2.nksmap";
        boost::filesystem::ofstream(path, std::ios::binary) << text;
        startLogCapture();
        const int errors = ZQ_Tags::readNksMapping(path, connection);
        log = capturedLog();
        return errors;
    }
    bool logged(const std::string& line) const { return log.find(line) != std::string::npos; }
    int64_t rows(const char* table)
    {
        return connection.queryInt(std::string("SELECT count(*) FROM ") + table);
    }

    std::string log;
};
} // namespace

TEST_F(NksMappingFile, AnEffectMappingOfVersion15)
{
    EXPECT_EQ(
        read("FX\nNKSVersion=1.5\n// comment\n\nApplication, 'Vocals', 'Vocal'\nApplication, 'Keys', 'Keys'\n"
             "Application, 'Pads', 'Lead'\nCategory, 'Echo', 'Tape', 'Delay'\n"
             "MonoCategory, 'Echo', 'Tape', 'Delay', 'Tape'\nType, 'Delay', 'Digital'\nMode, 'Mixbus'\n"
             "Character, 'Dark', 'Special FX'\nCategoryMode, 'Echo', 'Tape', 'Keys'\n"),
        1);
    EXPECT_EQ(rows("NKSFeatureApplicationModes"), 2);
    EXPECT_TRUE(logged("ERROR(line 7): 'Lead' is not a correct NKS mode! (mapped from feature:'Pads')"));
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM NKSTypes WHERE maptype=0 AND subtype='';"), 1);
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM NKSTypes WHERE maptype=1;"), 1);
    EXPECT_EQ(connection.queryInt(
                  "SELECT count(*) FROM NKSPreDefinedTypes WHERE type='Delay' AND subtype='Digital';"),
              1);
    EXPECT_EQ(rows("NKSPreDefinedModes") + rows("NKSCharacterModes") + rows("NKSCategoryModes"), 3);
    EXPECT_EQ(connection.queryInt("SELECT NKSKind FROM tagGlobals;"), 1);
    EXPECT_EQ(connection.queryInt("SELECT NKSVersion FROM tagGlobals;"), 1);
    EXPECT_TRUE(logged("NKSMapping: FX"));
    EXPECT_TRUE(logged("NKSMapping: NKS Version 1.5"));
    EXPECT_TRUE(logged("parsed with 1 errors."));
}

TEST_F(NksMappingFile, LineErrorsAreCountedAndLogged)
{
    const struct
    {
        std::string text;
        int errors;
        const char* line;
    } cases[] = {
        {"Synth\nType, 'Bass', ''\n", 1,
         "ERROR: NKSMap needs 'NKSVersion=1.0' or 'NKSVersion=1.5' before map keywords."},
        {"Type, 'Delay', ''\n", 2, "ERROR: NKSMap needs 'Synth' or 'FX' before map keywords."},
        {"FX\nNKSVersion=1.0\nCategory, 'a', 'b', 'Delay', 'Tape', 'x'\n", 1,
         "ERROR(line 3): keyword Category expects 4 arguments."},
        {"FX\nNKSVersion=1.0\ncategory, 'a', 'b', 'Delay'\n", 1,
         "ERROR(line 3): keyword category not recognized."},
        {"FX\r\nNKSVersion=1.0\r\nMode, 'Nope'\r\n", 1,
         "ERROR(line 5): ''Nope'' is not a correct predefinded NKS mode!"},
        {"FX\nNKSVersion=1.0\nFeature, 'a', 'Bass'\n", 1,
         "ERROR(line 3): used keyword Feature in an effect! use 'Application' instead."},
        {"Synth\nNKSVersion=1.0\nApplication, 'a', 'Dry'\n", 1,
         "ERROR(line 3): used keyword Application in an instrument! use 'Feature' instead."},
        {"Synth\nNKSVersion=1.0\nCategory, 'a', 'b', 'Bass', 'Line'\n", 1,
         "ERROR(3): 'Bass':'Line' is not a correct NKS type! (mapped from 'a':'b')"},
        {"FX\nNKSVersion=1.0\nType, , 'x'\nMode, '\n", 2,
         "ERROR(line 3): argument 1 of keyword Type is not quoted."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(read(c.text), c.errors) << c.text;
        EXPECT_TRUE(logged(c.line)) << c.text << "\n" << log;
        EXPECT_TRUE(logged("parsed with " + std::to_string(c.errors) + " errors.")) << c.text;
    }
    // No version line: version 1.
    read("FX\nMode, 'Mixbus'\n");
    EXPECT_EQ(connection.queryInt("SELECT NKSVersion FROM tagGlobals;"), 1);
}
