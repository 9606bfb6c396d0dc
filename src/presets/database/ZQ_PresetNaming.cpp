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

bool isNotDotUnderscoreFile(const boost::filesystem::path& path)
{
    return path.filename().string().rfind("._", 0) != 0;
}

bool isQmpPresetFile(const boost::filesystem::path& path)
{
    return path.extension() == ".qmp" && isNotDotUnderscoreFile(path);
}

bool isPresetFileExtension(const boost::filesystem::path& path)
{
    static constexpr std::array<std::string_view, 7> extensions = {"qmp",  "aupreset", "fxp", "vstpreset",
                                                                   "nksf", "nksfx",    "tfx"};
    const std::string extension = path.extension().string();
    if (extension.size() < 2) return false;
    return std::find(extensions.begin(), extensions.end(), std::string_view(extension).substr(1)) !=
           extensions.end();
}
