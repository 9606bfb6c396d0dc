#pragma once
// The GUI editor's modes: whether the editor is enabled and edit mode on, and the switches of its tools
// (construction history, live scale, first click, cloning, the clone mode, the selection drag).
#include <atomic>
#include <cstdint>

class ZQ_EditorModes
{
  public:
    bool isEditorEnabled() const { return editorEnabled; }
    void setEditorEnabled(bool on) { editorEnabled = on; }
    // Atomic: the image loader's thread asks it while it decodes.
    bool isEditMode() const { return editMode; }
    void setEditMode(bool on) { editMode = on; }
    // Clones repeat what is done to their prototype.
    bool isConstructionHistory() const { return constructionHistory; }
    void setConstructionHistory(bool on) { constructionHistory = on; }
    bool isLiveScale() const { return liveScale; }
    void setLiveScale(bool on) { liveScale = on; }
    // The first click on a control only selects it.
    bool isFirstClick() const { return firstClick; }
    void setFirstClick(bool on) { firstClick = on; }
    bool isCloning() const { return cloning; }
    void setCloning(bool on) { cloning = on; }
    int32_t getCloneMode() const { return cloneMode; }
    void setCloneMode(int32_t mode) { cloneMode = mode; }
    // What the clone-mode field of the transform tools edits.
    int32_t* getCloneModeField() { return &cloneMode; }
    // A drag that selects (or deselects) the controls it passes.
    bool isSelectDrag() const { return selectDrag; }
    bool doesSelectDragSelect() const { return selectDragSelects; }
    void startSelectDrag(bool selects)
    {
        selectDrag = true;
        selectDragSelects = selects;
    }
    void endSelectDrag() { selectDrag = false; }

  private:
    bool editorEnabled = false;
    std::atomic<bool> editMode{false};
    bool constructionHistory = false;
    bool liveScale = true;
    bool firstClick = true;
    bool selectDragSelects = true;
    bool cloning = false;
    int32_t cloneMode = 0;
    bool selectDrag = false;
};
