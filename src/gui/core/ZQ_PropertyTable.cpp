#include "gui/core/ZQ_PropertyTable.h"

const ZQ_PropertyTable ZQ_PropertyTable::none{};

int ZQ_PropertyTable::records(ZQ_ViewControl& control, ZQ_ViewProperty* out) const
{
    return collect(control, out, false);
}

int ZQ_PropertyTable::ownLineRecords(ZQ_ViewControl& control, ZQ_ViewProperty* out) const
{
    return collect(control, out, true);
}

int ZQ_PropertyTable::collect(ZQ_ViewControl& control, ZQ_ViewProperty* out, bool ownLinesOnly) const
{
    int count = 0;
    visit(
        [&](const ZQ_PropertyRow& row)
        {
            if (ownLinesOnly && (!row.isPublished() || row.recordsWritten)) return true;
            if (row.isRecord && count < ZQ_ViewProperty::maxProperties) out[count++] = row.record(control);
            if (row.records)
                count += row.records(control, out + count, ZQ_ViewProperty::maxProperties - count);
            return true;
        });
    return count;
}
