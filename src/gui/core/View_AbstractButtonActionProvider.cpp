#include "gui/core/View_AbstractButtonActionProvider.h"

View_ButtonAction::View_ButtonAction(View_AbstractButtonActionProvider* provider, const char* actionName,
                                     bool useTypeName)
    : provider(provider), actionName(actionName ? actionName : ""), useTypeName(useTypeName)
{
    setName();
}

void View_ButtonAction::setName()
{
    const char* owner = nullptr;
    if (provider) owner = useTypeName ? provider->getProviderTypeName() : provider->getProviderName();
    idText = std::string(owner ? owner : "") + ":" + actionName;
}

View_AbstractButtonActionProvider::~View_AbstractButtonActionProvider()
{
    for (View_ButtonAction* action : actions)
        delete action;
}

void View_AbstractButtonActionProvider::getActions(std::vector<View_ButtonAction*>& list) const
{
    list.insert(list.end(), actions.begin(), actions.end());
}
