#pragma once
// What the GUI script reader keeps between and during loads: the current script a save writes to, the
// scripts whose loads are under way, the lines of the edited script it could not use, and the parse
// position (the control named or made last and the nearest container at or above it).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ZQ_ViewControl;

class ZQ_ScriptSession
{
  public:
    const std::filesystem::path& getCurrentScript() const { return currentScript; }
    // included: the script was loaded by a line of another one, so a save keeps a backup of it first.
    void setCurrentScript(const std::filesystem::path& path, bool included)
    {
        currentScript = path;
        currentIncluded = included;
    }
    bool isCurrentScriptIncluded() const { return currentIncluded; }

    // Outermost first: an INCLUDE or THEME line reaching one of them again is refused, so a script that
    // includes itself cannot recurse without end.
    bool isLoading() const { return !loading.empty(); }
    bool isLoading(const std::filesystem::path& script) const;
    void beginLoad(const std::filesystem::path& script) { loading.push_back(script); }
    void endLoad() { loading.pop_back(); }

    // Verbatim, in the order read: the writer writes them back.
    const std::vector<std::string>& getKeptLines() const { return keptLines; }
    void keepLine(std::string_view line) { keptLines.emplace_back(line); }
    void clearKeptLines() { keptLines.clear(); }

    ZQ_ViewControl* getParseControl() const { return parseControl; }
    ZQ_ViewControl* getParseContainer() const { return parseContainer; }
    void setParsePosition(ZQ_ViewControl* control, ZQ_ViewControl* container)
    {
        parseControl = control;
        parseContainer = container;
    }
    // A control that goes is no longer the parse position.
    void forget(const ZQ_ViewControl* control);

  private:
    std::filesystem::path currentScript;
    bool currentIncluded = false;
    std::vector<std::filesystem::path> loading;
    std::vector<std::string> keptLines;
    ZQ_ViewControl* parseControl = nullptr;
    ZQ_ViewControl* parseContainer = nullptr;
};
