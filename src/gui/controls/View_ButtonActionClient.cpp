#include "gui/controls/View_ButtonActionClient.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_ViewControl.h"

#include <algorithm>
#include <cstring>
#include <string>

void View_ButtonActionClient::addButtonAction(View_ButtonAction* action)
{
    buttonActions.push_back(action);
}

void View_ButtonActionClient::removeButtonAction(const View_ButtonAction* action)
{
    std::erase(buttonActions, action);
}

bool View_ButtonActionClient::isBound(const View_ButtonAction* action) const
{
    return std::find(buttonActions.begin(), buttonActions.end(), action) != buttonActions.end();
}

bool View_ButtonActionClient::setButtonActionProperty(const char* propertyName, int32_t, const char* value,
                                                      ZQ_ViewMan* viewMan)
{
    if (!propertyName || std::strcmp(propertyName, "buttonAction") != 0) return false;
    const std::string binding = value ? value : "";
    const size_t cut = binding.find(separator);
    if (cut == std::string::npos)
    {
        ZQ_STD::logPrintf("View_ButtonActionClient::setButtonActionProperty no delimiter '->' found, will ignore: %s",
                          binding.c_str());
        return true;
    }
    const std::string providerName = binding.substr(0, std::min(cut, maxNameLength));
    const std::string actionName = binding.substr(cut + std::strlen(separator), maxNameLength);
    auto* control = dynamic_cast<ZQ_ViewControl*>(
        findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, providerName.c_str()));
    if (!control)
    {
        ZQ_STD::logPrintf("Okay.. provider control with name %s totally not found..", providerName.c_str());
        return true;
    }
    View_AbstractButtonActionProvider* provider = control->getButtonActionProvider();
    if (!provider) return true;
    std::vector<View_ButtonAction*> offered;
    provider->getActions(offered);
    for (View_ButtonAction* action : offered)
        if (action->getActionName() == actionName) addButtonAction(action);
    return true;
}

void View_ButtonActionClient::writeButtonActions(FILE* file)
{
    for (const View_ButtonAction* action : buttonActions)
    {
        const char* providerName = action->getProvider() ? action->getProvider()->getProviderName() : "";
        const char* actionName = action->getActionName().c_str();
        if (std::strstr(providerName, separator) || std::strstr(actionName, separator))
        {
            ZQ_STD::logPrintf("ERROR! And the lord said: You shall not use \"->\" in your action or control names "
                              "for that will be see as a separator in the script file! Now go forth and multiply..");
            ZQ_STD::logPrintf("provider: %s", providerName);
            ZQ_STD::logPrintf("provider: %s", actionName);
            continue;
        }
        if (file)
            std::fprintf(file, "\nPROPERTY control='%s' name='buttonAction' id='0' value='%s->%s'", getClientName(),
                         providerName, actionName);
    }
}

void View_ButtonActionClient::executeButtonActions()
{
    // An action may rebind this button's actions; the run takes the bindings as they were.
    const std::vector<View_ButtonAction*> bound = buttonActions;
    for (View_ButtonAction* action : bound)
        action->executeAction(this);
}
