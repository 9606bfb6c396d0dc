#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <filesystem>
#include <string>
#include <unistd.h>

class ExportsTest : public testing::Test
{
  protected:
    void* library = nullptr;
    void SetUp() override
    {
        library = dlopen(zqBuiltPluginLibrary(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (library != nullptr) dlclose(library);
    }
    template <typename Function> Function* entry(const char* name)
    {
        return reinterpret_cast<Function*>(dlsym(library, name));
    }
};

TEST_F(ExportsTest, FileHelpersAreExportedByName)
{
    auto function1 = entry<void()>("Function1");
    auto function2 = entry<void(const wchar_t*)>("Function2");
    auto checkWritePermissions = entry<std::int32_t(const wchar_t*)>("checkWritePermissions");
    auto resolveShortcut = entry<const char*(const wchar_t*)>("resolveShortcut");
    ASSERT_NE(function1, nullptr);
    ASSERT_NE(function2, nullptr);
    ASSERT_NE(checkWritePermissions, nullptr);
    ASSERT_NE(resolveShortcut, nullptr);

    testing::internal::CaptureStderr();
    function1();
    function2(L"caf\u00e9");
    function2(nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("HELLO WORLD!"), std::string::npos);
    EXPECT_NE(log.find("Log: caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(log.find("parameter error"), std::string::npos);

    const auto tmp = std::filesystem::temp_directory_path();
    EXPECT_EQ(checkWritePermissions((tmp / "not-there" / "x").wstring().c_str()), 1);
    EXPECT_EQ(checkWritePermissions(nullptr), 0);

    const auto link = tmp / ("zq-exports-link-" + std::to_string(::getpid()));
    std::filesystem::create_symlink("/some/target", link);
    EXPECT_STREQ(resolveShortcut(link.wstring().c_str()), "/some/target");
    std::filesystem::remove(link);
    EXPECT_STREQ(resolveShortcut(L"/definitely/no/shortcut"), "");
    EXPECT_STREQ(resolveShortcut(nullptr), "");
}

TEST_F(ExportsTest, PlugNameNamesEachDefinitionAndNothingBeyond)
{
    auto getPlugName = entry<const char*(std::int32_t)>("getPlugName");
    ASSERT_NE(getPlugName, nullptr);
    testing::internal::CaptureStderr();
    const char* first = getPlugName(0);
    const char* beyond = getPlugName(1);
    const char* negative = getPlugName(-1);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "ZOF2");
    EXPECT_EQ(beyond, nullptr);
    EXPECT_EQ(negative, nullptr);
    EXPECT_NE(log.find("getPlugName 0"), std::string::npos);
}

// Only the entries are dynamic symbols: code of the libraries linked into the plug-in (here a Boost
// function the headers mark visible) must not be bound to, or interposed by, the host's copies.
TEST_F(ExportsTest, LinkedLibraryCodeIsNotExported)
{
    EXPECT_NE(dlsym(library, "clap_entry"), nullptr);
    EXPECT_NE(dlsym(library, "GetPluginFactory"), nullptr);
    // The handle also reaches the plug-in's own dependencies, so look where a found symbol lives.
    void* found = dlsym(library, "_ZNK5boost6system12system_error4whatEv");
    Dl_info where{};
    if (found && dladdr(found, &where))
    {
        EXPECT_NE(std::filesystem::path(where.dli_fname), std::filesystem::path(zqBuiltPluginLibrary()));
    }
}

// The library's thread-local block is static TLS (the log ring's pointer is initial-exec, so the audio
// thread never allocates on first use), and glibc keeps only a small reserve of it for libraries a host
// opens later: a larger block makes the host's dlopen fail with "cannot allocate memory in static TLS
// block".
TEST_F(ExportsTest, TheThreadLocalBlockFitsTheReserveHostsHaveForLibrariesTheyOpen)
{
    struct Search
    {
        std::string name;
        std::size_t tlsBytes = 0;
        bool found = false;
    } search{std::filesystem::canonical(zqBuiltPluginLibrary()).string()};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            auto& wanted = *static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            std::error_code error;
            if (std::filesystem::canonical(info->dlpi_name, error).string() != wanted.name) return 0;
            wanted.found = true;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_TLS) wanted.tlsBytes = info->dlpi_phdr[i].p_memsz;
            return 1;
        },
        &search);
    ASSERT_TRUE(search.found);
    EXPECT_LE(search.tlsBytes, 1024u);
}
