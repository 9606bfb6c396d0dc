#pragma once
// Whoever edits a stack graphic: told about every change of one of its layers.
class iView_StackController
{
  public:
    virtual ~iView_StackController() = default;
    virtual void StackHasChanged() = 0;
};
