#pragma once
// A message box shown inside the editor window. The view manager's queue owns the boxes and shows one
// at a time; a box button calls one of the handlers and then close.
#include <string>

class ZQ_View_IModalMessageBox
{
  public:
    virtual ~ZQ_View_IModalMessageBox() = default;
    virtual std::string getHeadline() const = 0;
    virtual std::string getMessage() const = 0;
    virtual std::string getConfirmText() const = 0;
    virtual std::string getAbortText() const = 0;
    virtual std::string getDisagreeText() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Builds the box's controls; false when one of them is missing (each logged).
    virtual bool init() = 0;
    virtual void onConfirmButtonClicked() = 0;
    virtual void onAbortButtonClicked() = 0;
    virtual void onDisagreeButtonClicked() = 0;
    virtual void close() = 0;
    virtual const char* getBoxScript() const = 0;
    virtual bool isDone() const = 0;
};
