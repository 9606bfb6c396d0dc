#pragma once
// The installed themes the editor can switch between: each a GUI script with its name, the graphic
// path of its images, and whether it is an editor set-up.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ZQ_ThemeRecord
{
    std::filesystem::path scriptPath;
    std::string name;
    int32_t graphicPathIndex = 0;
    bool editorSetup = false;
};

class ZQ_ThemeList
{
  public:
    // A script already listed is not added again.
    void add(const std::filesystem::path& scriptPath, const char* name, int32_t graphicPath, bool editorSetup);
    // Null outside the list.
    const ZQ_ThemeRecord* get(int32_t position) const;
    const ZQ_ThemeRecord* find(const char* name) const;
    // The theme of the script: by file name for a theme of graphic path 0, else by the whole path.
    const ZQ_ThemeRecord* findByScript(const std::filesystem::path& script) const;
    size_t size() const { return records.size(); }
    std::vector<ZQ_ThemeRecord>::const_iterator begin() const { return records.begin(); }
    std::vector<ZQ_ThemeRecord>::const_iterator end() const { return records.end(); }

  private:
    std::vector<ZQ_ThemeRecord> records;
};
