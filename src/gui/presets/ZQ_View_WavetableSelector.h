#pragma once
// The two-line display with which the user sees and chooses a module's wavetable: the upper line says
// where it comes from (its folder, or a state such as "File Not Found"), the lower one names it. A
// press opens the menu of the process's wavetable tree with a few commands; four listener ports step
// to the previous or next file or folder. A choice sends a new record to the "Wavetable File"
// parameter, whose owner loads the file and reports its progress through "Wavetable Status".
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/presets/ZQ_WavetableFileRecord.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>

class WaveTableTree;

class ZQ_View_WavetableSelector : public ZQ_KitControl<ZQ_View_WavetableSelector, ZQ_FontControl>
{
  public:
    using Path = boost::filesystem::path;

    enum Port : int32_t
    {
        portFile,
        portStatus,
    };
    enum ListenerPort : int32_t
    {
        listenPrevFolder,
        listenNextFolder,
        listenPrevTable,
        listenNextTable,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourText,
        colourBackgroundHilite,
        colourTextHilite,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicArrowPrevOff,
        graphicArrowPrevOn,
        graphicArrowNextOff,
    };
    // The menu's commands: 5 in the low 16 bits, these above.
    enum MenuCommand : int32_t
    {
        commandChoose = 0,
        commandEnterTerm = 1,
        commandRefresh = 2,
        commandShowInExplorer = 3,
        commandUnload = 4,
    };
    static constexpr int32_t menuCommandBase = 5;
    // Byte limits of the texts, terminator excluded.
    static constexpr size_t currentPathLimit = 767;
    static constexpr size_t lineLimit = 127;
    static constexpr size_t browsedPathLimit = 511;
    static constexpr size_t browsedNameLimit = 127;
    // Formula texts show their first bytes, then "...".
    static constexpr size_t formulaShown = 20;

    static const ZQ_ControlDescription description;

    ZQ_View_WavetableSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_WavetableSelector() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void setParameterValue(int32_t port, const void* value) override;
    void listenerValueChanged(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point info) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;

    // Sends a record of that file (one of the four extensions only).
    virtual void selectWavetableFile(const Path& relativePath);
    // The two lines from the record and the current path; every draw calls it.
    virtual void updateDisplayTexts();
    // Builds the process's tree when there is none, or anew with rebuild.
    void buildWavetableTree(bool rebuild);
    // To the next or previous file, or to the first file of the next folder or the last of the previous
    // one, in the tree's order; both wrap around.
    void stepWavetable(bool folderStep, bool backwards);

    // What the tests read
    const ZQ_WavetableFileRecord& getRecord() const { return record; }
    const std::string& getCurrentPath() const { return currentPath; }
    const std::string& getNameLine() const { return nameLine; }
    const std::string& getInfoLine() const { return infoLine; }
    bool isBrowsingFolder() const { return browsing; }
    const std::string& getBrowsedFolderName() const { return browsedName; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The Wavetables folder, created when missing.
    std::optional<Path> findWavetablesFolder() const;
    void setCurrentPath(const std::string& path);
    // The current path of the record's file; none for a formula or a text that names no file below.
    void followRecord();
    // Drawing (ZQ_View_WavetableSelectorDrawing.cpp)
    void updateFileLines();
    void drawLine(ZQ_Context& context, std::string text, const ZQ_Rect& area);
    // Menus (ZQ_View_WavetableSelectorMenus.cpp)
    void addTreeEntries(ZQ_Point point, WaveTableTree* top, WaveTableTree* current);
    void chooseNode(WaveTableTree* node);
    void revealCurrentFolder();
    void unload();
    void sendRecord(const ZQ_WavetableFileRecord& sent);
    // The formula input's mark in its text input, which names it when the input ends.
    static void* formulaInputTag() { return reinterpret_cast<void*>(intptr_t(1)); }
    void sendFormula();

    ZQ_WavetableFileRecord record;
    ZQ_WavetableFileRecord formulaRecord;
    std::string currentPath;
    // The record's text is not joined to the Wavetables folder: absolute, with "..", or unterminated.
    bool refusedText = false;
    std::string nameLine;
    std::string infoLine;
    float lastProgress = 0.0f;
    bool browsing = false;
    // The tree the open menu's entries point into; the editor's timer runs while a menu is open, and a
    // rebuild then (message 198) frees those nodes.
    uint32_t menuTree = 0;
    std::string browsedPath;
    std::string browsedName;
};
