// The table's two page actions for buttons elsewhere in the editor: "next Page" and "previous Page".
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

namespace
{
class ZQ_View_AbstractTable_PageAction : public View_ButtonAction
{
  public:
    ZQ_View_AbstractTable_PageAction(ZQ_View_AbstractTableControl* table, const char* actionName,
                                     int32_t step)
        : View_ButtonAction(table, actionName), table(table), step(step)
    {
    }
    void executeAction(View_ButtonActionClient*) override { table->setPage(table->getPage() + step); }

  private:
    ZQ_View_AbstractTableControl* table;
    int32_t step;
};
} // namespace

void ZQ_View_AbstractTableControl::createButtonActions()
{
    addAction(new ZQ_View_AbstractTable_PageAction(this, "next Page", 1));
    addAction(new ZQ_View_AbstractTable_PageAction(this, "previous Page", -1));
}
