// Themes: discovery of the installed theme folders, the choice of the start theme and the start-theme
// file "<product>default.txt" in the Scripts folder that remembers it.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_PreferenceDescription.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr size_t maxStartLineChars = 255;
constexpr const char* themePrefix = "THEME name='";
constexpr const char* includePrefix = "INCLUDE filename='";

// The theme name the current state carries in PCore "GFile", empty when none.
std::string themeOfState(ZQ_View_Interface* bridge)
{
    const ZQ_ParameterInfo* info = bridge ? bridge->findParameter("PCore", "GFile") : nullptr;
    if (!info) return {};
    const auto* text = static_cast<const char*>(bridge->getParameterValuePtr(info->ParamID));
    const size_t size = info->maxValue > 0.0f ? size_t(info->maxValue) : 0;
    return text ? std::string(text, strnlen(text, size)) : std::string();
}

// The quoted text of a start-theme line behind its prefix: up to the closing apostrophe.
bool quotedText(const std::string& line, const char* prefix, std::string& text)
{
    if (line.compare(0, std::strlen(prefix), prefix) != 0) return false;
    const size_t start = std::strlen(prefix);
    text = line.substr(start, line.find('\'', start) - start);
    return !text.empty();
}

std::vector<std::filesystem::path> themeFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_directory(error)) folders.push_back(entry->path());
    // A stable order, whatever the file system lists first.
    std::sort(folders.begin(), folders.end());
    return folders;
}
} // namespace

std::string ZQ_ViewMan::getFileNameFromPath(const char* path)
{
    if (!path) return {};
    const char* name = path;
    for (const char* at = path; *at; ++at)
        if (*at == '/' || *at == '\\') name = at + 1;
    return name;
}

void ZQ_ViewMan::initPaths()
{
    const ZQ_ProductNames names = getProductNames();
    const std::optional<boost::filesystem::path> found =
        findPluginDirectory(ZQ_FolderKind::Themes, 0, &names, ZQ_FolderMode::Create);
    if (!found)
    {
        ZQ_STD::logPrintf("no Themes folder for %s", std::string(names.productName).c_str());
        return;
    }
    const std::string scriptName = std::string(names.productName) + ".txt";
    int32_t index = 1;
    for (const std::filesystem::path& folder : themeFolders(found->string()))
    {
        const std::filesystem::path scripts = folder / "Scripts";
        std::error_code error;
        if (!std::filesystem::is_directory(scripts, error))
            std::filesystem::create_directories(scripts, error);
        const std::filesystem::path script = scripts / scriptName;
        if (!std::filesystem::is_regular_file(script, error)) continue;
        addTheme(script, folder.filename().string().c_str(), index,
                 std::filesystem::exists(folder / "EditorSetup.txt", error));
        loadGraphicsFromFolder(folder / "Images", index);
        ++index;
    }
}

int32_t ZQ_ViewMan::getStartupThemeIndex(std::filesystem::path& scriptPath)
{
    const std::string fromState = themeOfState(viewInterface);
    if (!fromState.empty())
        for (const ZQ_ThemeRecord& theme : themes)
            if (theme.name == fromState)
            {
                ZQ_STD::logPrintf("!ZQ_STD::Strcmp( G_File, AScript->name ) %s", theme.name.c_str());
                scriptPath = theme.scriptPath;
                return theme.graphicPathIndex;
            }
    if (const char* skin = getPreference("AllViews", "DefaultSkin", 0))
        for (const ZQ_ThemeRecord& theme : themes)
            if (theme.name == skin)
            {
                ZQ_STD::logPrintf("will load %s, because it's set as user preference default skin",
                                  theme.scriptPath.string().c_str());
                scriptPath = theme.scriptPath;
                return theme.graphicPathIndex;
            }
    scriptPath = std::string(getProductNames().productName) + "default.txt";
    return 0;
}

void ZQ_ViewMan::makeDefaultTheme()
{
    if (!pathSlots.get(pathScripts))
    {
        ZQ_STD::logPrintf("Not a valid script path, can't make default");
        return;
    }
    const std::string product(getProductNames().productName);
    const std::filesystem::path startFile = *pathSlots.get(pathScripts) / (product + "default.txt");
    auto write = [&](const char* prefix, const std::string& text)
    {
        const std::string line = prefix + text + "'\n";
        if (ZQ_STD::replaceFileContent(startFile.string(), line) == ZQ_STD::ReplaceResult::Written)
            return true;
        ZQ_STD::logPrintf("couldn't write: '%s'", startFile.string().c_str());
        return false;
    };
    auto storeSkin = [&](const std::string& name)
    {
        storePreference("AllViews", "DefaultSkin", name.c_str(), 0,
                        ZQ_PreferenceDescription::scopeControlType, true);
    };
    if (graphics.getCurrentPath() != 0)
    {
        // Installed themes are numbered from 1 in their list: the one of the current index is in use.
        auto inUse = std::find_if(themes.begin(), themes.end(),
                                  [&](const ZQ_ThemeRecord& theme)
                                  { return theme.graphicPathIndex == graphics.getCurrentPath(); });
        if (inUse == themes.end())
        {
            ZQ_STD::logPrintf("Not a valid script, can't make default");
            return;
        }
        const std::string name = inUse->name;
        if (!write(themePrefix, name)) return;
        ZQ_STD::logPrintf("new default theme: '%s'", name.c_str());
        storeSkin(name);
        return;
    }
    const std::optional<std::filesystem::path> mainScript = pathSlots.get(pathMainScript);
    // The product's own main script needs no start-theme file.
    if (!mainScript || mainScript->filename() == product + ".txt")
    {
        ZQ_STD::logPrintf("Couldn't make default: Editor opened on default theme...");
        return;
    }
    const std::string fileName = getFileNameFromPath(mainScript->string().c_str());
    if (!write(includePrefix, fileName)) return;
    ZQ_STD::logPrintf("new default: '%s'", fileName.c_str());
    for (const ZQ_ThemeRecord& theme : themes)
        if (theme.scriptPath == fileName)
        {
            storeSkin(std::string(theme.name));
            return;
        }
}

bool ZQ_ViewMan::readDefaultThemeName(std::string& name)
{
    if (!pathSlots.get(pathScripts)) return false;
    const std::filesystem::path startFile =
        *pathSlots.get(pathScripts) / (std::string(getProductNames().productName) + "default.txt");
    std::ifstream in(startFile, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.empty()) return false;
    line.resize(std::min(line.size(), maxStartLineChars));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool themeLine = line.compare(0, 5, "THEME") == 0;
    std::string text;
    if (!quotedText(line, themeLine ? themePrefix : includePrefix, text)) return false;
    for (const ZQ_ThemeRecord& theme : themes)
        if ((themeLine && theme.name == text) || theme.scriptPath == text)
        {
            name = theme.name;
            return true;
        }
    return false;
}
