#pragma once
// The editor's table of MIDI controller assignments ("MidiAssignMenu"): one row per item of the editor's
// copy of the MIDI assign map (the preferences view's), columns Parameter, Channel, Controller, Mode,
// Type and a delete trigger, an add row for a new assignment and the toolbar "Add" / "Delete All".
// Every change also goes to the audio side as an InterCom message to "Preferences", which rewrites the
// MIDI assign file and answers "MIDI_ASSIGN_MAP_CHANGED"; the table then reloads its copy, as it does
// when the file's revision moved (polled every 25th tick). InterCom reaches the table by its name: scripts
// name it "MidiAssignMenu".
#include "gui/core/ZQ_View_Pane.h"
#include "gui/modulation/ZQ_View_AbstractTableControl.h"
#include "params/MidiAssignMap.h"

#include <string>
#include <vector>

struct ZQ_ParameterInfo;

class ZQ_View_MidiAssignMenu : public ZQ_View_AbstractTableControl
{
  public:
    static constexpr const char* typeName = "MidiAssignMenu";
    // Sub-codes of the table's own menu items (command 5), and the parameter command.
    static constexpr int32_t chooseMode = 3;
    static constexpr int32_t chooseType = 4;
    static constexpr int32_t chooseLastClicked = 5;
    static constexpr int32_t chooseLastClickedFine = 6;
    static constexpr int32_t commandParameter = 6;
    // Modes of the assignments that act on the last clicked control.
    static constexpr uint8_t modeNormal = 1;
    static constexpr uint8_t modeSelected = 6;
    static constexpr uint8_t modeFineSelected = 7;
    static constexpr uint8_t typeContinuous14bit = 3;
    static constexpr int32_t pollTicks = 25;

    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ZQ_View_MidiAssignMenu(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, Columns columns, Buttons buttons);

    // The natural order of module names: a shorter name that the longer one begins with, less its last
    // character, comes first (B before AA, "LFO 9" before "LFO 10"); otherwise plain string order.
    static bool naturalLess(const std::string& a, const std::string& b);

    // The editor's map, created in the preferences view on first use.
    MidiAssignMap& getMap();
    // The item of an absolute row; the add row (the row numbered as the count) is the new-row record.
    MidiAssignItem& itemAt(int32_t row);
    bool isAddRow(int32_t row) { return row == getNumRows(); }
    // The mode choices: 1..3, to 5 ("octaves", "semitone") for instruments.
    int32_t getModeLast() const { return modeLast; }
    // The parameter's cell text: bare for the single learnable module, else "<module>:<name>".
    std::string parameterText(const MidiAssignItem& item);
    void buildParameterMenu();
    void sendSingleAssignChanged();
    // The delete trigger of a row, and "Delete All" (shows the delete-all pane only).
    void deleteRow(int32_t row);
    void showDeleteAllPane();

    const char* getControlType() const override { return typeName; }
    int32_t getNumRows() override { return getMap().count; }
    void showAddRow(bool show) override;
    void refreshRows() override {}
    void timer() override;
    void receiveCom(const char* subject, const char* text) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;

  private:
    void collectLearnableParameters();
    void reload(int32_t revision);
    void sendToPreferences(const char* subject, const char* text);
    std::string lineOf(const MidiAssignItem& item);
    void commitAddRow();
    bool chooseByText(const ZQ_MenuEntry* entry, int32_t subCode);
    void applyLastClicked(const ZQ_MenuEntry* entry);
    void applyParameter(const ZQ_MenuEntry* entry);

    bool rowChanged = false;
    MidiAssignItem newRow{1, 1, 0, modeNormal, 0, 2, 0, 0, 0};
    int32_t learnableCount = 0;
    int32_t typeFirst = 0;
    int32_t typeLast = 3;
    int32_t modeFirst = 1;
    int32_t modeLast = 3;
    int32_t tickCounter = 0;
    int32_t knownRevision = -1;
    std::vector<const ZQ_ParameterInfo*> learnable;
    std::vector<std::string> moduleNames;
    std::vector<std::string> singleModule;
    ZQ_OverlayPaneState overlayPaneState;
};
