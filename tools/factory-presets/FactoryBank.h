#pragma once
// One bank of the factory library as its text holds it. The bank is the file's name without ".txt";
// lines are a keyword, a blank and the rest:
//   author NAME          before the first preset: every preset's author; inside one: its own
//   preset NAME          starts a preset (its file name)
//   comment TEXT         the preset's description
//   tags A, B:C, ...     tags of the vocabulary ("Tape", "Echo:Tape", "Features:Guitar")
//   set MODULE:KEY=VALUE a setting over the default sound, as the state text names it; a value
//                        that is neither a number nor MODULE:KEY is a value name ("Dual Pingpong")
// Blank lines and lines starting with '#' are skipped.
#include <filesystem>
#include <string>
#include <vector>

struct FactorySetting
{
    std::string module;
    std::string key;
    std::string value;
    int line = 0;
};

struct FactoryPreset
{
    std::string name;
    std::string author;
    std::string comment;
    std::vector<std::string> tags;
    std::vector<FactorySetting> settings;
    int line = 0;
};

struct FactoryBank
{
    std::string name;
    std::filesystem::path file;
    std::vector<FactoryPreset> presets;
};

// Throws std::runtime_error naming the file and line of the first fault.
FactoryBank parseFactoryBank(const std::string& text, const std::string& bankName,
                             const std::filesystem::path& file);
FactoryBank readFactoryBank(const std::filesystem::path& file);
// Every "*.txt" of the folder, in name order.
std::vector<FactoryBank> readFactoryBanks(const std::filesystem::path& folder);
