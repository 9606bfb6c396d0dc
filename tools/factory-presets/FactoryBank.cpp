#include "FactoryBank.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> splitTags(const std::string& text)
{
    std::vector<std::string> tags;
    std::stringstream in(text);
    for (std::string tag; std::getline(in, tag, ',');)
        if (!trimmed(tag).empty()) tags.push_back(trimmed(tag));
    return tags;
}

class BankReader
{
  public:
    BankReader(const std::string& bankName, const std::filesystem::path& file) : file(file)
    {
        bank.name = bankName;
        bank.file = file;
    }

    void readLine(const std::string& raw, int number)
    {
        line = number;
        const std::string text = trimmed(raw);
        if (text.empty() || text[0] == '#') return;
        const size_t blank = text.find(' ');
        const std::string keyword = text.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : trimmed(text.substr(blank));
        if (rest.empty()) fail("'" + keyword + "' needs a value");
        if (keyword == "preset")
            startPreset(rest);
        else if (keyword == "author")
            (bank.presets.empty() ? bankAuthor : current().author) = rest;
        else if (keyword == "comment")
            current().comment = rest;
        else if (keyword == "tags")
            for (const std::string& tag : splitTags(rest))
                current().tags.push_back(tag);
        else if (keyword == "set")
            current().settings.push_back(parseSetting(rest));
        else
            fail("unknown keyword '" + keyword + "'");
    }

    FactoryBank finish()
    {
        for (const FactoryPreset& preset : bank.presets)
            if (preset.author.empty() || preset.comment.empty() || preset.tags.empty())
            {
                line = preset.line;
                fail("preset '" + preset.name + "' needs an author, a comment and tags");
            }
        return std::move(bank);
    }

  private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
    }

    FactoryPreset& current()
    {
        if (bank.presets.empty()) fail("a 'preset' line must come first");
        return bank.presets.back();
    }

    void startPreset(const std::string& name)
    {
        if (name.find_first_of("/\\:*?\"<>|") != std::string::npos || name == "default")
            fail("'" + name + "' cannot be a preset file name");
        if (!names.insert(name).second) fail("a second preset named '" + name + "'");
        bank.presets.push_back({name, bankAuthor, {}, {}, {}, line});
    }

    FactorySetting parseSetting(const std::string& text) const
    {
        const size_t colon = text.find(':'), equals = text.find('=');
        if (colon == std::string::npos || equals == std::string::npos || colon == 0 || equals < colon + 2 ||
            equals + 1 == text.size())
            fail("malformed setting '" + text + "' (expected MODULE:KEY=VALUE)");
        return {text.substr(0, colon), text.substr(colon + 1, equals - colon - 1), text.substr(equals + 1),
                line};
    }

    FactoryBank bank;
    std::filesystem::path file;
    std::string bankAuthor;
    std::set<std::string> names;
    int line = 0;
};
} // namespace

FactoryBank parseFactoryBank(const std::string& text, const std::string& bankName,
                             const std::filesystem::path& file)
{
    BankReader reader(bankName, file);
    std::stringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);)
        reader.readLine(raw, ++number);
    return reader.finish();
}

FactoryBank readFactoryBank(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + file.string() + "'");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseFactoryBank(text, file.stem().string(), file);
}

std::vector<FactoryBank> readFactoryBanks(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no bank texts in '" + folder.string() + "'");
    std::vector<FactoryBank> banks;
    for (const auto& file : files)
        banks.push_back(readFactoryBank(file));
    return banks;
}
