#pragma once
// A fresh temporary folder per test that also serves as the user's home and configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

class PlatformTestFolder : public testing::Test
{
  protected:
    std::filesystem::path tmp;

    void SetUp() override
    {
        static int counter = 0;
        tmp = std::filesystem::temp_directory_path() /
              ("zq-platform-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(tmp / "home");
        setenv("HOME", (tmp / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (tmp / "home" / ".local" / "share").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(tmp); }

    static std::string read(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
