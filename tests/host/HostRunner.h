#pragma once
// Runs zof2-host as a user does, in a fresh temporary folder per test, and keeps what it printed.
#include "support/BuildPaths.h"
#include "support/ConfigurationFolder.h"

#include <gtest/gtest.h>

#include <boost/process.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace bp = boost::process;
namespace fs = std::filesystem;

struct HostRun
{
    int exitCode;
    std::string out;
    std::string err;

    // The host's own messages: the lines of standard error that start with its name (the engine's
    // debug log surrounds them).
    std::vector<std::string> hostLines() const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = err.find('\n', start)) != std::string::npos; start = at + 1)
            if (err.compare(start, 11, "zof2-host: ") == 0) lines.push_back(err.substr(start, at - start));
        return lines;
    }
};

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The latency the host prints ("latency: N"), -1 without one.
inline int reportedLatency(const std::string& out)
{
    const size_t at = out.find("latency: ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 9));
}

class HostEndToEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps runs from several checkouts at once out of each other's folders.
        // A parameterised test's name ends in "/" and its parameter: one folder all the same.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        folder = fs::temp_directory_path() / ("zof2-host-test-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The user's library of this test's own, for the host and for what runs in this process, on a
        // short path: fontconfig, which the editors' text starts, leaks what it builds for the path of a
        // configuration folder of a hundred characters or so.
        static int tests = 0;
        shortFolder = fs::temp_directory_path() /
                      ("zq-user-" + std::to_string(::getpid()) + "-" + std::to_string(++tests));
        fs::remove_all(shortFolder);
        fs::create_directories(shortFolder);
        configuration.emplace(shortFolder / "config");
    }
    void TearDown() override
    {
        configuration.reset();
        fs::remove_all(shortFolder);
        fs::remove_all(folder);
    }
    std::string path(const char* name) const { return (folder / name).string(); }

    // Runs the host with its two outputs in files, so that neither pipe can fill up and stall it.
    HostRun runHost(const std::vector<std::string>& arguments) const
    {
        return runProgram(zqBuiltHost(), arguments);
    }
    HostRun runProgram(const fs::path& program, const std::vector<std::string>& arguments) const
    {
        const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
        fs::remove(out);
        fs::remove(err);
        int code = bp::system(bp::exe = program.string(), bp::args = arguments, bp::std_out > out.string(),
                              bp::std_err > err.string(), bp::std_in < bp::null);
        return {code, readText(out), readText(err)};
    }

    // The user's library of the test (in its configuration folder).
    fs::path userLibrary() const { return shortFolder / "config" / "ZOF2.data"; }

    fs::path folder;
    fs::path shortFolder; // a folder of the test's own with a short path, for homes and configurations

  private:
    std::optional<ConfigurationFolder> configuration;
};
