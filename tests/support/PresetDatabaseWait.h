#pragma once
// Ticks an editor until the database of its preset list has scanned the library and is idle, as its
// timer would while the user waits.
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

inline void waitForPresetDatabase(EditorFixture& editor, ModulePresetList& list)
{
    const std::shared_ptr<ZQ_Presets::Database>& database = list.getDatabase();
    ASSERT_NE(database, nullptr);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    for (int tick = 0; tick < 6000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning());
         ++tick)
    {
        editor.tick();
        usleep(10000);
    }
    ASSERT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady);
    editor.tick();
}
