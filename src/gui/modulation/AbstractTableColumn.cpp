/*
 * Sets up a table column, offers its width as an adjustable property and binds it to the table
 * that shows it.
 */
#include "gui/modulation/AbstractTableColumn.h"

#include "foundation/ZQ_Log.h"

AbstractTableColumn::AbstractTableColumn(std::string name, int32_t alignment, int32_t dataIndex,
                                         std::unique_ptr<AbstractTableColumnInteraction> interaction)
    : name(std::move(name)), dataIndex(dataIndex), alignment(alignment), interaction(std::move(interaction))
{
    // The parameter of the same name has been moved from by now, so this-> is needed to test the
    // stored name.
    if (this->name.empty())
        ZQ_STD::logPrintf("if you want to define a column without header/headline. you should override "
                          "getWidthPropertyName as the name is defining the with propertys name.");
}

int AbstractTableColumn::getProperties(ZQ_ViewProperty* properties)
{
    // The entry takes index 0 and the returned count of 1 is the next free index, where a subclass
    // appends its own.
    properties[0] = makeViewProperty(getWidthPropertyName().c_str(), ZQ_ViewProperty::typeFloat, &width,
                                     10.0f, 350.0f, defaultWidth, 1.0f);
    return 1;
}

void AbstractTableColumn::attachToTable(ZQ_View_AbstractTableControl* owner)
{
    table = owner;
    onAttach();
    // Comes after the table is set and may be skipped, since a column can be built with a null
    // interaction.
    if (interaction) interaction->attach(owner);
}
