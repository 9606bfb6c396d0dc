#pragma once
// A fresh temporary folder per test that also serves as the user's home, configuration (so the registry
// store and the user's library are private to the test) and as the folder of a stand-in plug-in file
// "<tmp>/lib/ZOF2.so".
#include "platform/ZQ_ModuleFile.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

class TestFolder : public testing::Test
{
  protected:
    boost::filesystem::path tmp;
    boost::filesystem::path lib;

    void SetUp() override
    {
        tmp = boost::filesystem::canonical(boost::filesystem::temp_directory_path()) /
              boost::filesystem::unique_path("zq-files-%%%%-%%%%-%%%%");
        lib = tmp / "lib";
        boost::filesystem::create_directories(lib);
        setenv("HOME", (tmp / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (tmp / "home" / ".local" / "share").c_str(), 1);
        for (const char* name :
             {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_PUBLICSHARE_DIR"})
            unsetenv(name);
        touch(lib / "ZOF2.so");
        ZQ_Platform::setModuleFile((lib / "ZOF2.so").native());
    }

    void TearDown() override
    {
        ZQ_Platform::setModuleFile({});
        boost::system::error_code error;
        boost::filesystem::permissions(tmp, boost::filesystem::owner_all, error);
        boost::filesystem::remove_all(tmp, error);
    }

    static void touch(const boost::filesystem::path& file, const std::string& content = {})
    {
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.native()) << content;
    }

    // The user's library of the product, where what the user writes lives: "<home>/.config/ZOF2.data".
    boost::filesystem::path userLibrary() const { return tmp / "home" / ".config" / "ZOF2.data"; }

    // A data folder "<parent>/ZOF2.data" holding "Data".
    static boost::filesystem::path makeDataFolder(const boost::filesystem::path& parent)
    {
        boost::filesystem::create_directories(parent / "ZOF2.data" / "Data");
        return parent / "ZOF2.data";
    }
};
