#pragma once
// The preset button of one preset list, in one of two roles. On a module's preset-name text it shows
// the module's current preset, a click switches the browser panes ("_PresetFolders", "_ModulePresets",
// "_PresetType") to the module and shows or hides its client pane, and otherwise a menu copies and
// pastes the module's settings, saves them, reveals their folder, loads a preset of the list's current
// folder and (for tunings) locks the tuning table. Unconnected it is the save button of "Presets": a
// click opens the save dialog, an Alt click saves over the current preset and steps on with Ctrl or
// Shift, and a right click offers the save formats, the tag pane and (for "Stampo") the settings text
// on the clipboard. One preset or tuning file dropped on it is loaded.
#include "formats/common/ZQ_DragDropReceiver.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/presets/ZQ_View_PresetSelector.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ModulePresetList;

class ZQ_View_PresetSaver : public ZQ_KitControl<ZQ_View_PresetSaver>,
                            public ZQ_DragDrop::Receiver,
                            public ZQ_View_PresetSelector::LinkedSaver
{
  public:
    enum Port : int32_t
    {
        portPreset = 0,
        portFormat = 1,
        portLockable = 2,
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
        graphicForeground,
    };
    // What getPresetKind answers: the list kinds of the three roles.
    enum Kind : int32_t
    {
        kindMain = 0,
        kindModule = 2,
        kindTuning = 4,
    };
    // The saver's own menu entries carry (command << 16) | 5; a format entry 20 + (value - minimum).
    enum Command : int32_t
    {
        commandSave = 1,
        commandReveal = 2,
        commandPreset = 3,
        commandCopy = 4,
        commandPaste = 5,
        commandShowTags = 6,
        commandCloseTags = 7,
        commandCopyState = 8,
        commandLoadState = 9,
        commandFirstFormat = 20,
    };
    static constexpr int32_t ownCommandKind = 5;
    // The settings-text entries are offered for this product only.
    static constexpr const char* clipboardProduct = "Stampo";

    static const ZQ_ControlDescription description;

    ZQ_View_PresetSaver(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetSaver() override;

    // The control
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;

    // 0 without a name parameter or on "Presets", 4 on the tuning name, 2 on a module's preset name.
    virtual int32_t getPresetKind();
    // The module's state, name and preset domain into the process's settings clip.
    virtual void copy();
    // The clip exists and is of this saver's preset domain.
    virtual bool canPaste();
    // The clip's state into the module (an undo step first) and its name into the name parameter.
    virtual void paste();
    // The name, cut between characters to the parameter's size less its terminator, on port 0 (to the
    // audio side and the host); false without a name parameter.
    bool setNameParameter(const std::string& name) override;
    // The label "_PresetType" shows the list name.
    void updatePresetTypeLabel();

    // Drops: one preset (or tuning) file of the list's kind is loaded.
    void dragEnter(ZQ_DragDrop::Session&) override {}
    ZQ_DragDrop::Feedback dragOver(ZQ_DragDrop::Session& session) override;
    void dragLeave(ZQ_DragDrop::Session&) override {}
    bool drop(ZQ_DragDrop::Session& session) override;

    // What the tests read
    const std::string& getListName() const { return listName; }
    const std::string& getModuleKey() const { return moduleKey; }
    const std::string& getShownName() const { return shownName; }
    int32_t getPatchFormat() const { return patchFormat; }
    ZQ_ViewControl* getClientPane() const { return clientPane; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void readClientPane(const ZQ_PropertyLine& line);
    void writeClientPane(ZQ_PropertyWriter& out) const;
    // Ports and names (ZQ_View_PresetSaver.cpp)
    void takeModuleList(const ZQ_ParameterInfo& parameter);
    void takeTuningList(const ZQ_ParameterInfo& parameter);
    ModulePresetList* findList(const std::string& name) const;
    ModulePresetList* findList() const { return findList(listName); }
    ZQ_ViewControl* findInTree(const char* name) const;
    // The name parameter's current text, within its size.
    std::string nameParameterText() const;
    void attachClientPane(ZQ_ViewControl* pane);

    // Presses (ZQ_View_PresetSaverMouse.cpp)
    void pressModuleButton(ZQ_Point point, int32_t modifiers);
    void switchBrowserPanes();
    void pressSaveButton(int32_t modifiers);
    void saveOverCurrentPreset(int32_t modifiers);
    void openMainSaveDialog();
    // The "Format" port's parameter, connected to "PCore" "PForm" when the port is free.
    const ZQ_ParameterInfo* findFormatParameter();

    // Menus (ZQ_View_PresetSaverMenus.cpp)
    void addCommand(int32_t command, const char* text, uint32_t flags = 0, void* data = nullptr);
    void showSaverMenu(ZQ_Point point);
    void addPresetEntries();
    void showFormatMenu(ZQ_Point point, const ZQ_ParameterInfo& format);
    void addTagPaneEntry();
    void runCommand(int32_t command, const ZQ_MenuEntry& entry);
    void saveModuleSettings();
    void revealInExplorer();
    void loadMenuPreset(const ZQ_MenuEntry& entry);
    void chooseFormat(int32_t index);

    // Transfers (ZQ_View_PresetSaverTransfers.cpp)
    void copyStateToClipboard();
    void loadStateFromClipboard();
    int32_t listClipboardType(const ModulePresetList& list) const;

    ZQ_ViewControl* clientPane = nullptr; // not owned
    std::string listName = "Presets";
    std::string moduleKey;
    std::string shownName = ".!.";
    int32_t textAlignment = 1;
    int32_t textVAlignment = 1;
    float fontSize = 9.0f;
    float textVOffset = -2.0f;
    int32_t patchFormat = 1;
    bool openBrowserOption = true;
    bool canCopyPaste = true;
    bool canSave = true;
    // The files of the preset entries of the open menu: a reload while it is open replaces the items.
    std::vector<boost::filesystem::path> menuFiles;
};
