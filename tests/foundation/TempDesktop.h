#pragma once
// Points the desktop at a fresh temporary folder and restarts the log, so each test decides whether a
// log file or marker folder exists. Afterwards restores the environment and repeats the lookup.
#include "foundation/ZQ_LogTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

class TempDesktop
{
  public:
    TempDesktop()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("zq_desktop_" + std::to_string(getpid()) + "_" + test->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (const char* old = std::getenv("XDG_DESKTOP_DIR")) saved_ = old;
        setenv("XDG_DESKTOP_DIR", folder_.c_str(), 1);
        ZQ_STD::LogTesting::restart();
    }
    ~TempDesktop()
    {
        ZQ_STD::LogTesting::restart();
        if (saved_)
            setenv("XDG_DESKTOP_DIR", saved_->c_str(), 1);
        else
            unsetenv("XDG_DESKTOP_DIR");
        // Leave the log as later tests expect it: looked up once, its report not in their captures.
        testing::internal::CaptureStderr();
        ZQ_STD::LogTesting::lookUpNow();
        testing::internal::GetCapturedStderr();
        std::filesystem::remove_all(folder_);
    }
    TempDesktop(const TempDesktop&) = delete;
    TempDesktop& operator=(const TempDesktop&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    static void writeFile(const std::filesystem::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};
