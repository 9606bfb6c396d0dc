#pragma once
// The preset tables exactly as the preset database creates them, and a generated library in them for
// the searches: names, authors, descriptions, usages, banks and folders made of made-up words of two or
// three syllables (about 1,700 different ones, so that a word is found in a few percent of the presets,
// as in a real library) and three different tags of the search tests' model per preset.
#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace search_library
{
inline const char* const presetSchema =
    "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT "
    "NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);CREATE TABLE "
    "main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);CREATE UNIQUE INDEX idi ON "
    "presets(presetID);CREATE INDEX idb ON presets(bank);CREATE INDEX idx ON presets(name, format, "
    "path);CREATE INDEX idp ON tagMap(presetID);CREATE INDEX idt ON tagMap(tagID);";

// Makes the tables and the text index on the connection and writes presetCount presets in one
// transaction; the same count gives the same library. Ends with the statistics of the tag index.
inline void fill(const ZQ_Sqlite::Connection& connection, int64_t presetCount)
{
    static constexpr std::array<const char*, 20> syllables = {"ka",  "lo",  "mi",  "nu",  "ra",  "te",  "vo",
                                                              "shi", "pa",  "den", "gor", "ul",  "tri", "ex",
                                                              "am",  "bel", "cor", "dax", "fen", "hul"};
    static constexpr std::array<int64_t, 12> tagIDs = {20000, 20001, 20002, 30000, 30001, 40000,
                                                       40001, 40002, 40003, 50000, 50001, 50002};
    sqlite3_exec(connection.handle(), presetSchema, nullptr, nullptr, nullptr);
    ZQ_Presets::createPresetTextIndex(connection);
    sqlite3_exec(connection.handle(), "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    ZQ_Sqlite::Statement preset(connection, "INSERT INTO main.presets VALUES(?,?,1,?,0,?,?,?,?);");
    ZQ_Sqlite::Statement mark(connection, "INSERT INTO main.tagMap VALUES(?,?);");
    std::mt19937 random(7);
    const auto word = [&]
    {
        std::string text;
        for (int n = 2 + int(random() % 2); n > 0; --n)
            text += syllables[random() % syllables.size()];
        text[0] = char(text[0] - 'a' + 'A');
        return text;
    };
    for (int64_t id = 0; id < presetCount; ++id)
    {
        preset.bind(1, id);
        preset.bind(2, word() + " " + word() + " " + std::to_string(id % 100));
        preset.bind(3, "\\Local\\Factory\\" + word());
        preset.bind(4, "Author " + word());
        preset.bind(5, "A " + word() + " delay with " + word() + " repeats and " + word() + " tails.");
        preset.bind(6, word());
        preset.bind(7, "Bank " + word());
        preset.step();
        preset.reset();
        const size_t first = random() % tagIDs.size();
        for (size_t n = 0; n < 3; ++n) // three different tags
        {
            mark.bind(1, id);
            mark.bind(2, tagIDs[(first + 5 * n) % tagIDs.size()]);
            mark.step();
            mark.reset();
        }
    }
    sqlite3_exec(connection.handle(), "END TRANSACTION;", nullptr, nullptr, nullptr);
    sqlite3_exec(connection.handle(), "ANALYZE idt;", nullptr, nullptr, nullptr);
}
} // namespace search_library
