#pragma once
// The user's configuration folder ($XDG_CONFIG_HOME, where the user's library of the product lives) is
// the given folder while the object lives, and what it was afterwards.
#include <cstdlib>
#include <optional>
#include <string>

class ConfigurationFolder
{
  public:
    // Any path type with c_str().
    template <class Path> explicit ConfigurationFolder(const Path& folder)
    {
        if (const char* value = std::getenv("XDG_CONFIG_HOME")) saved = value;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigurationFolder()
    {
        if (saved)
            setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ConfigurationFolder(const ConfigurationFolder&) = delete;
    ConfigurationFolder& operator=(const ConfigurationFolder&) = delete;

  private:
    std::optional<std::string> saved;
};
