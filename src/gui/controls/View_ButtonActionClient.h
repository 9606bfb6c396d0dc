#pragma once
// A control that runs button actions other controls offer; the binding is written in GUI scripts as
// the provider control's name, "->" and the action's name. The actions are borrowed from their
// providers.
#include <cstdint>
#include <cstdio>
#include <vector>

class View_ButtonAction;
class ZQ_ViewMan;

class View_ButtonActionClient
{
  public:
    static constexpr const char* separator = "->";
    // The most characters of a provider or action name a binding keeps.
    static constexpr size_t maxNameLength = 30;

    virtual ~View_ButtonActionClient() = default;

    virtual const char* getClientName() const = 0;
    virtual void addButtonAction(View_ButtonAction* action);
    void removeButtonAction(const View_ButtonAction* action);
    bool isBound(const View_ButtonAction* action) const;
    const std::vector<View_ButtonAction*>& getButtonActions() const { return buttonActions; }

    // "buttonAction": binds every action of that name of the provider control found from the view
    // manager's root; other properties are not handled.
    bool setButtonActionProperty(const char* propertyName, int32_t propertyId, const char* value,
                                 ZQ_ViewMan* viewMan);
    // One PROPERTY line per binding that can be read back.
    void writeButtonActions(FILE* file);
    // Every bound action, in binding order.
    void executeButtonActions();

  private:
    std::vector<View_ButtonAction*> buttonActions;
};
