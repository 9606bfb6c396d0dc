// The plug-in carries its own SQLite: SQLite's log hook is process-wide, so a plug-in bound to the
// host's SQLite would install its hook for the host and leave it dangling once unloaded.
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
// Standard output of a binutils command on the plug-in file.
std::string inspectPlugin(const std::string& command)
{
    std::string output;
    std::FILE* pipe = popen((command + " '" + zqBuiltPluginLibrary() + "'").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}
} // namespace

TEST(PrivateSqlite, ThePluginNeitherExportsNorImportsSqlite)
{
    const std::string dynamicSymbols = inspectPlugin("nm -D");
    ASSERT_NE(dynamicSymbols.find("clap_entry"), std::string::npos) << dynamicSymbols;
    std::istringstream lines(dynamicSymbols);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("sqlite3_"), std::string::npos) << line;

    const std::string headers = inspectPlugin("objdump -p");
    ASSERT_NE(headers.find("NEEDED"), std::string::npos);
    EXPECT_EQ(headers.find("libsqlite3"), std::string::npos) << headers;
}
