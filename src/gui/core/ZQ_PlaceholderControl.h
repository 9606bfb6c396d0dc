#pragma once
// A plain control that stands for a built-in type whose class is not part of the editor yet: it answers
// its type name and keeps its text, so scripts naming the type load and save unchanged.
#include "gui/core/ZQ_ViewControl.h"

#include <string>

class ZQ_PlaceholderControl : public ZQ_ViewControl
{
  public:
    ZQ_PlaceholderControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* typeName, bool isContainer)
        : ZQ_ViewControl(viewMan, bounds), typeName(typeName)
    {
        container = isContainer;
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return typeName; }
    void setText(const char* newText) override { text = newText ? newText : ""; }
    const char* getText() const override { return text.c_str(); }

  private:
    const char* typeName;
    std::string text;
};
