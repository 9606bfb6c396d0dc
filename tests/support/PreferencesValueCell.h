#pragma once
// Where a click on a preferences panel's value cell lands, as the product and preset-view tests click it.
#include "foundation/ZQ_Point.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"

#include <gtest/gtest.h>

// The middle of the value cell of the entry, in GUI points; a test failure when the panel shows none.
inline ZQ_Point preferencesValueCell(const ZQ_View_PreferencesMenu& panel, const PrefRec* shown)
{
    for (const auto& hit : panel.getHitAreas())
        if (hit.entry == shown)
            return {panel.getBounds().x + hit.area.x + hit.area.w / 2, panel.getBounds().y + hit.area.y + hit.area.h / 2};
    ADD_FAILURE() << "no value cell for " << (shown ? shown->key : "null");
    return {};
}
