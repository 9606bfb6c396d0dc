#pragma once
// A fresh temporary folder per test and a connection on a database file in it.
#include "presets/database/ZQ_SqliteConnection.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

class SqliteFixture : public testing::Test
{
  protected:
    boost::filesystem::path tmp;
    ZQ_Sqlite::Connection connection;

    void SetUp() override
    {
        tmp =
            boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zq-sqlite-%%%%-%%%%");
        boost::filesystem::create_directories(tmp);
        connection = ZQ_Sqlite::Connection::open((tmp / "main.db").string());
    }

    void TearDown() override
    {
        connection = {};
        boost::system::error_code error;
        boost::filesystem::remove_all(tmp, error);
    }

    // Runs statements without result rows; a failure fails the test.
    static void exec(const ZQ_Sqlite::Connection& on, const std::string& sql)
    {
        char* message = nullptr;
        int result = sqlite3_exec(on.handle(), sql.c_str(), nullptr, nullptr, &message);
        ASSERT_EQ(result, SQLITE_OK) << sql << ": " << (message ? message : "");
    }
    void exec(const std::string& sql) { exec(connection, sql); }
};
