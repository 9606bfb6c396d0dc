#pragma once
// The naming rules and file-name tests that the preset database, its scan and the browser share.
#include <boost/filesystem/path.hpp>

#include <map>
#include <string>
#include <string_view>

// The module name before its first "/", less trailing digits and white space; "Amp Envelope" and
// "Mod Envelope" share the domain "Envelope".
std::string presetDomainFromModuleName(const std::string& moduleName);
// The same trimming of a short module name; "AmpEnv" and "ModEnv" share "Env".
std::string presetDomainFromModuleShortName(const std::string& moduleShortName);
// Process-wide table from domain name to short domain name: the first registration of a name wins.
void registerPresetDomainName(const std::string& shortDomainName, const std::string& domainName);
std::map<std::string, std::string> getRegisteredPresetDomainNames();
// The text before the first "/", or all of it.
std::string truncateAtSlash(const std::string& text);

// False for a file name beginning with "._" (the resource forks that copies from another system leave).
bool isNotDotUnderscoreFile(const boost::filesystem::path& path);
// Extension ".qmp" exactly, and no "._" file.
bool isQmpPresetFile(const boost::filesystem::path& path);
// One of the preset extensions, exactly as written: qmp, aupreset, fxp, vstpreset, nksf, nksfx, tfx.
bool isPresetFileExtension(const boost::filesystem::path& path);

// The same tests on a bare file name, which the scan takes from a directory entry without the cost of
// a path's element parsing: the extension as a path gives it (the last dot and what follows, none
// without a dot), and the name less that extension.
std::string_view fileNameExtension(std::string_view fileName);
std::string_view fileNameStem(std::string_view fileName);
// A preset extension, and no "._" file.
bool isPresetFileName(std::string_view fileName);
