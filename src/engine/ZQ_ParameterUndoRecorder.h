#pragma once
// Takes the value a parameter has before an edit into the editor's undo history. The view manager
// implements it (a parameter undo record handed to its history); code below the GUI only sees this.
struct ZQ_ParameterInfo;

class ZQ_ParameterUndoRecorder
{
  public:
    virtual ~ZQ_ParameterUndoRecorder() = default;
    virtual void addParameterUndo(const char* description, const ZQ_ParameterInfo* info) = 0;
};
