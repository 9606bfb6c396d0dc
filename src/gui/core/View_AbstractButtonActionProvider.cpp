#include "gui/core/View_AbstractButtonActionProvider.h"

View_AbstractButtonActionProvider::~View_AbstractButtonActionProvider()
{
    for (View_ButtonAction* action : actions)
        delete action;
}

void View_AbstractButtonActionProvider::getActions(std::vector<View_ButtonAction*>& list) const
{
    list.insert(list.end(), actions.begin(), actions.end());
}
