#pragma once
// A further base of controls that offer button actions (tables, the info display): it owns the
// actions; buttons bound to them and callers' lists only borrow them.
#include <vector>

class View_ButtonAction
{
  public:
    virtual ~View_ButtonAction() = default;
};

class View_AbstractButtonActionProvider
{
  public:
    View_AbstractButtonActionProvider() = default;
    View_AbstractButtonActionProvider(const View_AbstractButtonActionProvider&) = delete;
    View_AbstractButtonActionProvider& operator=(const View_AbstractButtonActionProvider&) = delete;
    virtual ~View_AbstractButtonActionProvider();

    // Appends every action to the caller's list.
    virtual void getActions(std::vector<View_ButtonAction*>& list) const;
    // The carrying control's name and type name.
    virtual const char* getProviderName() const = 0;
    virtual const char* getProviderTypeName() const = 0;

  protected:
    // Takes ownership.
    void addAction(View_ButtonAction* action) { actions.push_back(action); }

  private:
    std::vector<View_ButtonAction*> actions;
};
