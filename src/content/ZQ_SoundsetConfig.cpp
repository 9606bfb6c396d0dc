#include "content/ZQ_SoundsetConfig.h"

#include "content/ZQ_FileArchiveReader.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_TextHelpers.h"

#include <boost/algorithm/string/join.hpp>
#include <nlohmann/json.hpp>

#include <cctype>

using nlohmann::json;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
namespace
{
constexpr const char* soundsetKeys[] = {
    ConfigKey::manufacturer,
    ConfigKey::mainProduct,
    ConfigKey::subProduct,
    ConfigKey::minProductVersion,
    ConfigKey::title,
    ConfigKey::author,
    ConfigKey::copyright,
    ConfigKey::description,
    ConfigKey::revision,
    ConfigKey::factoryContent,
    ConfigKey::installNksContent,
};

// Reads one file's values into a reader's user data, logging what is missing or mistyped.
class ConfigReader
{
  public:
    ConfigReader(Reader& reader, const json& config)
        : reader(reader), config(config), path(reader.path.string())
    {
    }

    void readSoundset()
    {
        for (const char* key : soundsetKeys)
            readKey(key);
    }

    void readKey(const std::string& key)
    {
        if (key == ConfigKey::subProduct) return readList(key);
        if (key == ConfigKey::minProductVersion) return readVersion(key);
        if (key == ConfigKey::revision) return readInteger(key);
        readText(key);
    }

  private:
    const json* find(const std::string& key)
    {
        if (!config.is_object() || !config.contains(key))
        {
            logMessage("Warning: {} missed key '{}' in config file.", path, key);
            return nullptr;
        }
        return &config[key];
    }

    void readText(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return;
        if (!value->is_string())
            return logMessage("Error: config file of {} key '{}' is not of type string.", path, key);
        reader.setUserData(key, value->get<std::string>());
    }

    void readList(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return;
        if (value->is_array()) return reader.setUserData(key, value->get<std::vector<std::string>>());
        if (value->is_string())
            return reader.setUserData(key, std::vector<std::string>{value->get<std::string>()});
        logMessage("Warning: wrong type of key '{}' in config file of archive {}.", key, path);
    }

    void readVersion(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return;
        if (!value->is_string())
            return logMessage("Error: key '{}' of config file '{}' is not of type string.", key, path);
        const std::string text = value->get<std::string>();
        const std::vector<std::string> parts = ZQ_STD::splitString(text, "[.]");
        if (parts.empty() || parts.size() > 3) return;
        try
        {
            unsigned numbers[3] = {0, 0, 0};
            for (size_t i = 0; i < parts.size(); ++i)
                numbers[i] = static_cast<unsigned>(std::stoi(parts[i]));
            reader.setUserData(key, packVersion(numbers[0], numbers[1], numbers[2]));
        }
        catch (const std::exception& error)
        {
            logMessage("Error: config file of {} key '{}' value '{}' creates exception: '{}'.", path, key,
                       text, error.what());
        }
    }

    void readInteger(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return;
        if (!value->is_number_integer())
            return logMessage("Error: config file of {} key '{}' is not of type integer.", path, key);
        reader.setUserData(key, value->get<int>());
    }

    Reader& reader;
    const json& config;
    const std::string path;
};

// The format problem of a version text, or none: one to three groups of digits separated by dots.
std::optional<std::string> versionFormatProblem(const std::string& key, const std::string& text)
{
    const std::string format = fmt::format(
        "config: key '{}' value '{}' has not the correct format of 'x', 'x.x' or 'x.x.x'", key, text);
    if (text.empty()) return format;
    int digits = 0;
    int dots = 0;
    for (char c : text)
    {
        if (c == '.')
        {
            if (digits == 0) return format; // at the start or right after another dot
            ++dots;
            digits = 0;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)))
        {
            ++digits;
        }
        else
        {
            return fmt::format("config: key '{}' has invalid string value '{}'.", key, text);
        }
    }
    if (digits == 0 || dots > 2) return format;
    return std::nullopt;
}

// Checks one key of the file and adds its line to the result.
class ConfigVerifier
{
  public:
    ConfigVerifier(const json& config, VerifyResult& result) : config(config), result(result) {}

    void verifyAll()
    {
        for (const char* key : {ConfigKey::type, ConfigKey::manufacturer, ConfigKey::mainProduct})
            verifyString(key, true);
        verifyList(ConfigKey::subProduct);
        verifyVersion(ConfigKey::minProductVersion);
        verifyString(ConfigKey::title, true);
        for (const char* key : {ConfigKey::author, ConfigKey::copyright, ConfigKey::description})
            verifyString(key, false);
        verifyInteger(ConfigKey::revision);
    }

  private:
    const json* find(const std::string& key) const
    {
        return config.is_object() && config.contains(key) ? &config[key] : nullptr;
    }
    void problem(std::string line) { result.problems.push_back(std::move(line)); }
    void manifest(std::string line) { result.manifest.push_back(std::move(line)); }
    void missing(const std::string& key) { problem(fmt::format("config: missing key '{}'.", key)); }
    void hasValue(const std::string& key, const std::string& value)
    {
        manifest(fmt::format("config: key '{}' has value '{}'.", key, value));
    }

    void verifyString(const std::string& key, bool required)
    {
        const json* value = find(key);
        if (value == nullptr)
            return required ? missing(key) : manifest(fmt::format("config: key '{}' not set.", key));
        if (!value->is_string()) return problem(fmt::format("config: key '{}' is not of type string.", key));
        hasValue(key, value->get<std::string>());
    }

    void verifyList(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return missing(key);
        if (value->is_array())
            return manifest(
                fmt::format("config: key '{}' has values: ['{}'].", key,
                            boost::algorithm::join(value->get<std::vector<std::string>>(), "', '")));
        if (value->is_string()) return hasValue(key, value->get<std::string>());
        problem(fmt::format("config: wrong type of key '{}'.", key));
    }

    void verifyVersion(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return missing(key);
        if (!value->is_string()) return problem(fmt::format("config: key '{}' is not of type string.", key));
        const std::string text = value->get<std::string>();
        if (auto line = versionFormatProblem(key, text)) return problem(*line);
        hasValue(key, text);
    }

    void verifyInteger(const std::string& key)
    {
        const json* value = find(key);
        if (value == nullptr) return missing(key);
        if (!value->is_number_integer())
            return problem(fmt::format("config: key '{}' is not of type integer.", key));
        hasValue(key, value->dump());
    }

    const json& config;
    VerifyResult& result;
};

json parseConfig(const ZQ_FileView& view)
{
    const auto* bytes = reinterpret_cast<const char*>(view.data());
    return json::parse(bytes, bytes + view.size());
}
} // namespace

bool Reader::readConfig()
{
    configProblem.clear();
    const Entry* entry = findEntry(configFileName);
    if (entry == nullptr)
    {
        configProblem = fmt::format("it holds no {}", configFileName);
        return false;
    }
    // Refused by its declared size, before anything is read or inflated.
    if (entry->size > maxConfigSize)
    {
        configProblem = fmt::format("its {} declares {} bytes, more than a configuration holds ({} at most)",
                                    configFileName, entry->size, maxConfigSize);
        logMessage("ERROR: Archive {} member '{}' refused - {} bytes, more than a configuration holds.",
                   path.string(), configFileName, entry->size);
        return false;
    }
    const std::optional<ZQ_FileView> view = readEntry(configFileName);
    if (!view)
    {
        configProblem = fmt::format("its {} could not be read", configFileName);
        return false;
    }
    return readConfig(*view);
}

bool Reader::readConfig(const ZQ_FileView& view)
{
    configProblem.clear();
    try
    {
        const json config = parseConfig(view);
        ConfigReader values(*this, config);
        if (config.is_object() && config.contains(ConfigKey::type) && config[ConfigKey::type].is_string())
        {
            const std::string type = config[ConfigKey::type].get<std::string>();
            if (type == "qvo-soundset")
            {
                values.readSoundset();
                return true;
            }
            if (type == "qvo-locale")
            {
                values.readKey(ConfigKey::language);
                values.readKey(ConfigKey::revision);
                return true;
            }
            configProblem = fmt::format("its {} is of the type '{}'", configFileName, type);
            return false;
        }
        logMessage("Error: config file of '{}' hasn't required key '{}'.", path.string(), ConfigKey::type);
        values.readSoundset();
        return true;
    }
    catch (const std::exception& error)
    {
        logMessage("Error: config file malformed - {}", error.what());
        configProblem = fmt::format("its {} is malformed - {}", configFileName, error.what());
        return false;
    }
}

void Reader::verifyConfig(VerifyResult& result)
{
    if (const Entry* entry = findEntry(configFileName); entry && entry->size > maxConfigSize)
    {
        result.problems.push_back(fmt::format("config: file '{}' holds {} bytes, more than a configuration holds",
                                              configFileName, entry->size));
        return;
    }
    std::optional<ZQ_FileView> view = readEntry(configFileName);
    if (!view)
    {
        result.problems.push_back(fmt::format("config: file '{}' not found", configFileName));
        return;
    }
    result.manifest.push_back(fmt::format("'{}' found.", configFileName));
    try
    {
        ConfigVerifier(parseConfig(*view), result).verifyAll();
    }
    catch (const std::exception& error)
    {
        result.problems.push_back(fmt::format("config: file malformed: '{}'", error.what()));
    }
}

std::string Reader::getTitle() const
{
    if (auto title = getUserDataString(*this, ConfigKey::title)) return *title;
    return path.filename().string();
}
} // namespace ZQ_FileArchive

std::optional<std::string> getUserDataString(const ZQ_UserDataMixIn& holder, const std::string& key)
{
    if (!holder.hasUserData(key)) return std::nullopt;
    return boost::any_cast<std::string>(holder.getUserData(key));
}
