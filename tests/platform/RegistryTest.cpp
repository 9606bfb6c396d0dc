#include "PlatformTestFolder.h"
#include "platform/ZQ_Registry.h"

using namespace ZQ_Platform;

class RegistryTest : public PlatformTestFolder
{
};

TEST_F(RegistryTest, WritesAndReadsValuesPerRoot)
{
    EXPECT_FALSE(readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "DataPath"));
    ASSERT_TRUE(
        writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "DataPath", "/a/ZOF2.data"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOFc", "DataPath", "/b"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "Other", "x"));
    ASSERT_TRUE(
        writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "DataPath", "/c/ZOF2.data"));

    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "software\\q-vo\\zof2", "datapath"),
              "/c/ZOF2.data");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOFc", "DataPath"), "/b");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "Other"), "x");
    EXPECT_FALSE(readRegistryString(RegistryRoot::LocalMachine, "Software\\Q-VO\\ZOF2", "DataPath"));
    EXPECT_EQ(read(*registryFile(RegistryRoot::CurrentUser)),
              "[Software\\Q-VO\\ZOF2]\n\"DataPath\"=\"/c/ZOF2.data\"\n\"Other\"=\"x\"\n\n"
              "[Software\\Q-VO\\ZOFc]\n\"DataPath\"=\"/b\"\n");
}

TEST_F(RegistryTest, AwkwardTextsRoundTrip)
{
    const std::string value = "C:\\Program Files\\\"q\"\nline2\t=]";
    ASSERT_TRUE(writeRegistryString(RegistryRoot::LocalMachine, "Software\\Q-VO\\VST", "Da\"ta", value));
    EXPECT_EQ(readRegistryString(RegistryRoot::LocalMachine, "Software\\Q-VO\\VST", "Da\"ta"), value);
    EXPECT_FALSE(writeRegistryString(RegistryRoot::LocalMachine, "Bad\nKey", "x", "y"));
}

TEST_F(RegistryTest, KeepsWhatItDoesNotUnderstandAndRefusesOtherTypes)
{
    const auto file = *registryFile(RegistryRoot::CurrentUser);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "; comment\n[Software\\Q-VO\\ZOF2]\n\"Count\"=dword:00000001\ngarbage\n";
    EXPECT_FALSE(readRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "Count"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2", "DataPath", "/d"));
    EXPECT_EQ(read(file),
              "; comment\n[Software\\Q-VO\\ZOF2]\n\"Count\"=dword:00000001\ngarbage\n\"DataPath\"=\"/d\"\n");
}
