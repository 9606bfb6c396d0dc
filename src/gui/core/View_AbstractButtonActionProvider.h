#pragma once
// Named actions that controls offer and buttons run. A provider (tables, the info display) owns its
// actions; buttons bound to them and callers' lists only borrow them.
#include <string>
#include <vector>

class View_AbstractButtonActionProvider;
class View_ButtonActionClient;

class View_ButtonAction
{
  public:
    // With useTypeName the id names the provider's control type instead of its control name.
    View_ButtonAction(View_AbstractButtonActionProvider* provider, const char* actionName, bool useTypeName = false);
    virtual ~View_ButtonAction() = default;
    View_ButtonAction(const View_ButtonAction&) = delete;
    View_ButtonAction& operator=(const View_ButtonAction&) = delete;

    // Performs the action for the button that was pressed.
    virtual void executeAction(View_ButtonActionClient* client) = 0;
    // The id anew from the provider's current names: "<provider>:<action>".
    void setName();

    View_AbstractButtonActionProvider* getProvider() const { return provider; }
    const std::string& getIdText() const { return idText; }
    const std::string& getActionName() const { return actionName; }
    bool usesTypeName() const { return useTypeName; }

  private:
    View_AbstractButtonActionProvider* provider;
    std::string idText;
    std::string actionName;
    bool useTypeName;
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
