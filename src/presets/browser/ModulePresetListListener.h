#pragma once
// What the preset views hear of their list, besides the numbered broadcasts every object of the editor
// hears: the current folder, the rows to show, the loaded preset and the database's scan state.
#include <cstdint>

class ModulePresetList;

class ModulePresetListListener
{
  public:
    virtual ~ModulePresetListListener() = default;
    virtual void currentFolderChanged(ModulePresetList& list) = 0;
    // The folder rows or the preset rows are to be read again (tree, display root, searches, selection).
    virtual void rowsChanged(ModulePresetList& list) = 0;
    // A preset was loaded or the current preset's name changed.
    virtual void presetLoaded(ModulePresetList& list) = 0;
    // The database's state as the list reports it: 5 writing, 2 to 4 scanning (4 by another process),
    // 6 ready.
    virtual void scanStateChanged(ModulePresetList& list, int32_t state) = 0;
};
