#include "platform/ZQ_ModuleFile.h"

#include <gtest/gtest.h>

using ZQ_Platform::pluginFile;
using ZQ_Platform::setModuleFile;
namespace fs = std::filesystem;

TEST(ModuleFileTest, DefaultsToTheLoadedCode)
{
    setModuleFile({});
    auto file = pluginFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::canonical(*file), fs::canonical("/proc/self/exe"));
}

TEST(ModuleFileTest, ALibraryInsideABundleCountsAsTheBundle)
{
    struct Case
    {
        const char *library, *expected;
    } cases[] = {
        {"/p/ZOF2.vst3/Contents/x86_64-linux/ZOF2.so", "/p/ZOF2.vst3"},
        {"/p/ZOF2.clap/Contents/x86_64-linux/ZOF2.so", "/p/ZOF2.clap"},
        {"/p/ZOF2.clap", "/p/ZOF2.clap"},
        {"/p/lib/ZOF2.so", "/p/lib/ZOF2.so"},
        {"/p/ZOF2.vst3/Other/x86_64-linux/ZOF2.so", "/p/ZOF2.vst3/Other/x86_64-linux/ZOF2.so"},
        {"/p/Folder/Contents/x86_64-linux/ZOF2.so", "/p/Folder/Contents/x86_64-linux/ZOF2.so"},
    };
    for (const auto& c : cases)
    {
        setModuleFile(c.library);
        EXPECT_EQ(pluginFile(), fs::path(c.expected)) << c.library;
    }
    setModuleFile({});
}
