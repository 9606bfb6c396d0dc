#pragma once
// The properties of a control type: its rows in order, a row that includes another table standing for
// that table's rows (a base class's, or a group several types share). Walkers visit the rows flat.
#include "gui/core/ZQ_PropertyRow.h"

#include <span>

struct ZQ_PropertyTable
{
    // A table without rows.
    static const ZQ_PropertyTable none;

    // Every row in order, included tables in their place; visit answers false to stop the walk, which
    // then answers false too.
    template <class Visit> bool visit(Visit&& visitRow) const
    {
        for (const ZQ_PropertyRow& row : rows)
        {
            if (row.included ? !row.included->visit(visitRow) : !visitRow(row)) return false;
        }
        return true;
    }

    // The published records of the rows for that control, at most ZQ_ViewProperty::maxProperties: all
    // of them, or those the writer leaves to their rows' own lines (or to another row's of their name).
    int records(ZQ_ViewControl& control, ZQ_ViewProperty* out) const;
    int ownLineRecords(ZQ_ViewControl& control, ZQ_ViewProperty* out) const;

    std::span<const ZQ_PropertyRow> rows;

  private:
    int collect(ZQ_ViewControl& control, ZQ_ViewProperty* out, bool ownLinesOnly) const;
};
