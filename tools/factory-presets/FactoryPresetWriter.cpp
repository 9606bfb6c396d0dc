#include "FactoryPresetWriter.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "presets/database/ZQ_PresetMetaWriter.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_TagsDatabase.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

struct FactoryTagModel::Storage
{
    fs::path folder;
    ZQ_Sqlite::Connection connection;
    ~Storage()
    {
        connection = {};
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

FactoryTagModel::FactoryTagModel(const fs::path& scriptsFolder)
    : storage(std::make_unique<Storage>()), description(std::make_unique<ZQ_Tags::Description>())
{
    storage->folder = fs::temp_directory_path() / ("zof2-factory-presets-" + std::to_string(::getpid()));
    fs::remove_all(storage->folder);
    fs::create_directories(storage->folder);
    const fs::path tagsDatabase = storage->folder / "ZOF2_Presets.tagsdb";
    if (ZQ_Tags::buildTagDatabase(tagsDatabase.string(), (scriptsFolder / "ZOF2_Presets.tags").string(),
                                  (scriptsFolder / "ZOF2.nksmap").string()) != 1)
        throw std::runtime_error("cannot compile the tags of '" + scriptsFolder.string() + "'");
    storage->connection = ZQ_Sqlite::Connection::open((storage->folder / "main.db").string());
    storage->connection.attach(tagsDatabase.string(), "tagsDB");
    description->load(storage->connection);
}

FactoryTagModel::~FactoryTagModel() = default;

namespace
{
// The preset database refuses an eleventh tag of the sub-categories.
constexpr size_t maxCategoryTags = 10;

[[noreturn]] void failAt(const FactoryBank& bank, int line, const std::string& what)
{
    throw std::runtime_error(bank.file.string() + ":" + std::to_string(line) + ": " + what);
}

bool isNumber(const std::string& text, double* value = nullptr)
{
    double number = 0.0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, number);
    if (value) *value = number;
    return !text.empty() && error == std::errc() && at == end && std::isfinite(number);
}

template <typename LineProc> std::string forEachSettingLine(const std::string& text, LineProc proc)
{
    std::string result, module;
    std::stringstream in(text);
    bool binary = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("$$$$", 0) == 0) binary = true;
        if (!binary && line.rfind("#cm=", 0) == 0) module = line.substr(4);
        const size_t equals = line.find('=');
        if (!binary && line[0] != '#' && equals != std::string::npos && equals > 0)
            line = line.substr(0, equals + 1) + proc(module, line.substr(0, equals), line.substr(equals + 1));
        result += line + "\n";
    }
    return result;
}

// Whether the written value is the one asked for: the same number, or the same MODULE:KEY reference.
bool takesValue(const std::string& written, const std::string& asked)
{
    double want = 0.0, got = 0.0;
    if (isNumber(asked, &want)) return isNumber(written, &got) && std::fabs(got - want) <= 0.005;
    return written == asked;
}

// The text with the zero bytes the writer reports behind it, which mark a whole text.
std::string stateText(ZOF2_AudioMan& audioMan)
{
    int32_t length = 0;
    const char* text = audioMan.getStateInfo(&length, nullptr);
    return text && length > 0 ? std::string(text, size_t(length)) : std::string();
}

class FactoryEngine
{
  public:
    FactoryEngine() : audioMan(ZQ_FourCC("ZOF2"))
    {
        audioMan.setHostName("zof2-factory-presets");
        audioMan.setPluginAPI("engine");
        audioMan.engage();
        // As the preset browser saves: the instance's own settings (the output clipper) stay the user's.
        audioMan.setParameterValue(audioMan.findParameterIndex("PCore", "0Instnc"), 1.0f, false);
    }
    ~FactoryEngine() { audioMan.beforeDelete(); }

    std::string stateOf(const FactoryBank& bank, const FactoryPreset& preset)
    {
        std::vector<FactorySetting> resolved;
        for (const FactorySetting& setting : preset.settings)
            resolved.push_back({setting.module, setting.key, stateValue(bank, setting), setting.line});
        std::map<std::string, const FactorySetting*> wanted;
        for (const FactorySetting& setting : resolved)
            if (!wanted.emplace(setting.module + ":" + setting.key, &setting).second)
                failAt(bank, setting.line, "a second setting of " + setting.module + ":" + setting.key);
        std::map<std::string, const FactorySetting*> unused = wanted;
        const std::string edited = forEachSettingLine(
            stateText(audioMan).c_str(),
            [&](const std::string& module, const std::string& key, const std::string& value)
            {
                const auto found = wanted.find(module + ":" + key);
                if (found == wanted.end()) return value;
                unused.erase(found->first);
                return found->second->value;
            });
        if (!unused.empty())
            failAt(bank, unused.begin()->second->line, "the default state has no " + unused.begin()->first);
        audioMan.setStateInfo(edited.data(), int32_t(edited.size()), 0);
        const std::string written = stateText(audioMan);
        const std::map<std::string, std::string> lines = readSettingLines(written.c_str());
        for (const auto& [name, setting] : wanted)
            if (!takesValue(lines.at(name), setting->value))
                failAt(bank, setting->line, name + "=" + setting->value + " is written as " + lines.at(name));
        return written;
    }

  private:
    // A value as the state text writes it: numbers and MODULE:KEY references as they are, a value name
    // (also a modulation source's) as its number.
    std::string stateValue(const FactoryBank& bank, const FactorySetting& setting)
    {
        if (isNumber(setting.value) || setting.value.find(':') != std::string::npos) return setting.value;
        const int32_t index = audioMan.findParameterIndex(setting.module.c_str(), setting.key.c_str());
        const ZQ_ParameterInfo* info = index >= 0 ? audioMan.getParamInfo(index, false) : nullptr;
        const ZQ_ValueName* names = nullptr;
        const int32_t count = info ? audioMan.getValueStrings(index, &names, false) : 0;
        for (int32_t at = 0; names && at < count; ++at)
            if (setting.value == names[at]) return std::to_string(int32_t(info->minValue) + at);
        failAt(bank, setting.line,
               setting.module + ":" + setting.key + " has no value named '" + setting.value + "'");
    }

    ZOF2_AudioMan audioMan;
};

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
}
} // namespace

std::map<std::string, std::string> readSettingLines(const std::string& text)
{
    std::map<std::string, std::string> lines;
    forEachSettingLine(text,
                       [&](const std::string& module, const std::string& key, const std::string& value)
                       {
                           lines[module + ":" + key] = value;
                           return value;
                       });
    return lines;
}

PresetMetaData factoryMetaData(const FactoryBank& bank, const FactoryPreset& preset,
                               const ZQ_Tags::Description& tags)
{
    PresetMetaData record;
    record.author = preset.author;
    record.description = preset.comment;
    record.bank = bank.name;
    size_t categoryTags = 0;
    for (const std::string& text : preset.tags)
    {
        const std::vector<int64_t> found = tags.findTagIDs(text);
        const ZQ_Tags::TagGroup* group = found.size() == 1 ? tags.owningGroup(found[0]) : nullptr;
        if (!group || group->tagGroupID == 0)
            failAt(bank, preset.line, "'" + text + "' names no one tag of the vocabulary");
        std::vector<int64_t>& listed = record.tags[group->tagGroupID];
        if (std::find(listed.begin(), listed.end(), found[0]) != listed.end()) continue;
        // As the tagger sets them: a sub-category's own tag stands for the sub-category as a whole, and
        // a specific tag of it replaces it; a preset holds at most ten category tags.
        if (group->parentID && !listed.empty() &&
            (found[0] == group->minTagID || listed.front() == group->minTagID))
            failAt(bank, preset.line,
                   "'" + text + "' beside another tag of " + group->name + ", which its own tag stands for");
        if (group->parentID && ++categoryTags > maxCategoryTags)
            failAt(bank, preset.line, "more than " + std::to_string(maxCategoryTags) + " category tags");
        listed.push_back(found[0]);
    }
    return record;
}

std::string makeFactoryPresetFile(const FactoryBank& bank, const FactoryPreset& preset,
                                  const ZQ_Tags::Description& tags)
{
    const PresetMetaData record = factoryMetaData(bank, preset, tags);
    // A fresh instance for every preset, so that no preset depends on the one before it.
    FactoryEngine engine;
    return makeMetaBlock(record, tags) + engine.stateOf(bank, preset);
}

std::vector<std::string> writeFactoryPresets(const fs::path& banksFolder, const fs::path& scriptsFolder,
                                             const fs::path& folder)
{
    const std::vector<FactoryBank> banks = readFactoryBanks(banksFolder);
    const FactoryTagModel model(scriptsFolder);
    std::vector<std::string> files;
    for (const FactoryBank& bank : banks)
    {
        const fs::path bankFolder = folder / bank.name;
        fs::remove_all(bankFolder);
        fs::create_directories(bankFolder);
        for (const FactoryPreset& preset : bank.presets)
        {
            const std::string file = preset.name + ".qmp";
            writeBytes(bankFolder / file, makeFactoryPresetFile(bank, preset, model.tags()));
            files.push_back(bank.name + "/" + file);
        }
    }
    return files;
}
