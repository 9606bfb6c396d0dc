#include "presets/database/ZQ_PresetNaming.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>

namespace
{
std::string trimmedDomain(const std::string& name)
{
    std::string domain = truncateAtSlash(name);
    while (!domain.empty())
    {
        const auto last = static_cast<unsigned char>(domain.back());
        if (!std::isdigit(last) && !std::isspace(last)) break;
        domain.pop_back();
    }
    return domain;
}

std::mutex domainNamesLock;
std::map<std::string, std::string>& domainNames()
{
    static std::map<std::string, std::string> table;
    return table;
}
} // namespace

std::string presetDomainFromModuleName(const std::string& moduleName)
{
    std::string domain = trimmedDomain(moduleName);
    return domain == "Amp Envelope" || domain == "Mod Envelope" ? "Envelope" : domain;
}

std::string presetDomainFromModuleShortName(const std::string& moduleShortName)
{
    std::string domain = trimmedDomain(moduleShortName);
    return domain == "AmpEnv" || domain == "ModEnv" ? "Env" : domain;
}

void registerPresetDomainName(const std::string& shortDomainName, const std::string& domainName)
{
    std::lock_guard<std::mutex> guard(domainNamesLock);
    domainNames().emplace(domainName, shortDomainName);
}

std::map<std::string, std::string> getRegisteredPresetDomainNames()
{
    std::lock_guard<std::mutex> guard(domainNamesLock);
    return domainNames();
}

std::string truncateAtSlash(const std::string& text)
{
    return text.substr(0, text.find('/'));
}

namespace
{
bool isDotUnderscoreName(std::string_view fileName)
{
    return fileName.starts_with("._");
}

bool isPresetExtension(std::string_view extension)
{
    static constexpr std::array<std::string_view, 7> extensions = {"qmp",  "aupreset", "fxp", "vstpreset",
                                                                   "nksf", "nksfx",    "tfx"};
    if (extension.size() < 2) return false;
    return std::find(extensions.begin(), extensions.end(), extension.substr(1)) != extensions.end();
}
} // namespace

bool isNotDotUnderscoreFile(const boost::filesystem::path& path)
{
    return !isDotUnderscoreName(path.filename().string());
}

bool isQmpPresetFile(const boost::filesystem::path& path)
{
    return path.extension() == ".qmp" && isNotDotUnderscoreFile(path);
}

bool isPresetFileExtension(const boost::filesystem::path& path)
{
    return isPresetExtension(path.extension().string());
}

std::string_view fileNameExtension(std::string_view fileName)
{
    if (fileName == "." || fileName == "..") return {};
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

std::string_view fileNameStem(std::string_view fileName)
{
    return fileName.substr(0, fileName.size() - fileNameExtension(fileName).size());
}

bool isPresetFileName(std::string_view fileName)
{
    return isPresetExtension(fileNameExtension(fileName)) && !isDotUnderscoreName(fileName);
}
