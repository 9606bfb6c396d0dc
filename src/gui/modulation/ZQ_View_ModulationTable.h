#pragma once
// The routings of one modulation source ("ModulationTable"): every slot whose source selector (a
// parameter flagged ZQ_PF_MOD_SOURCE) points at the watched source is a row with the slot's name, its
// depth (the selector's linked key in its module) as a bar and as a number, and a delete trigger. "Add"
// shows the add row, whose Parameter cell offers the free selectors of the used modules. Rows follow the
// model: re-read after the table's own edits, after releases and every 16th tick while visible. The
// watched source is the property "watchedModSource", which the inspector shows and clones copy; a slave
// takes its master's and the master's candidates.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include <vector>

struct ZQ_ModuleInfo;
struct ZQ_ParameterInfo;
class ZQ_View_Interface;

class ZQ_View_ModulationTable : public ZQ_View_AbstractTableControl
{
  public:
    static constexpr const char* typeName = "ModulationTable";
    // Sub-codes of command 5: a source of the edit menu's "Mod Source", a free selector of the chooser.
    static constexpr int32_t chooseSource = 1;
    static constexpr int32_t chooseSelector = 2;
    static constexpr int32_t refreshTicks = 16;
    static constexpr int32_t sourceNameSize = 32;

    // One row or candidate: a source selector, its depth (null when the module has none) and module.
    struct Routing
    {
        const ZQ_ParameterInfo* selector;
        const ZQ_ParameterInfo* depth;
        const ZQ_ModuleInfo* module;
        float lastDepth;
    };

    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ZQ_View_ModulationTable(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, Columns columns, Buttons buttons);
    ~ZQ_View_ModulationTable() override;
    ZQ_View_ModulationTable(const ZQ_View_ModulationTable&) = delete;
    ZQ_View_ModulationTable& operator=(const ZQ_View_ModulationTable&) = delete;

    // The tables alive in the process.
    static int32_t getInstanceCount();

    // The selectors that can take the watched source (all of them while it is unset).
    void parseParameterList(std::vector<Routing>& target);
    void updateRows();
    int32_t getWatched() const { return watched; }
    // The source of a selector value, or an empty text outside valueMin..valueMax.
    const char* sourceName(int32_t value) const;
    bool isAddRow(int32_t row) { return row == getNumRows(); }
    // The routing of an absolute row, or null for the add row and beyond.
    const Routing* routingAt(int32_t row) const;
    // "<module>:<selector>" of a row.
    std::string rowText(int32_t row) const;
    // Rows and chooser entries change parameters as one undo step each.
    void setSelector(const ZQ_ParameterInfo* selector, int32_t value);
    void deleteRow(int32_t row);
    void buildParameterChooser();

    const char* getControlType() const override { return typeName; }
    int32_t getNumRows() override { return int32_t(rows.size()); }
    void refreshRows() override { updateRows(); }
    void setSlaveTable(ZQ_View_AbstractTableControl* table) override;
    void timer() override;
    void mouseUp(ZQ_Point point) override;
    // The inspector's edit of a record (message 109) may have changed the watched source.
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void copyAttributesTo(ZQ_ViewControl* clone) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    // A missing file is logged.
    void outputProperties(FILE* file) override;

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void readWatched(const ZQ_PropertyLine& line);
    void writeWatched(ZQ_PropertyWriter& out) const;
    // The watched source as a record of the selector values, named by the sources.
    int watchedRecord(ZQ_ViewProperty* out, int room);
    // Candidates and rows for a watched value set from outside (inspector, clone); a slave keeps its
    // master's.
    void adoptWatched();
    ZQ_View_Interface* bridge() const;
    void collectSourceNames();
    // Rebuilds the candidates for the source; followMaster keeps the master's.
    void watch(int32_t value);
    void followMaster(int32_t value);
    void watchSourceNamed(const char* text);
    const std::vector<Routing>& chainCandidates();
    bool isRow(const ZQ_ParameterInfo* selector) const;
    float valueOf(const ZQ_ParameterInfo* info) const;

    int32_t watched = -1;
    // The watched value the candidates were built for.
    int32_t candidatesWatched = -1;
    int32_t timerCounter = 0;
    // One name per selector value, then an empty one.
    char (*sourceNames)[sourceNameSize] = nullptr;
    std::vector<Routing> candidates;
    std::vector<Routing> rows;
    int32_t valueMin = 0;
    int32_t valueMax = 0;
};
