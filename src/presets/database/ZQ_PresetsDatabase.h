#pragma once
// zq_presets_db: the SQLite access layer of the preset library and the preset records its queries make.
#include "presets/database/PresetFormat.h"
#include "presets/database/PresetListItem.h"
#include "presets/database/PresetRecord.h"
#include "presets/database/ZQ_SqliteCachedStatement.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteGlobPattern.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransactionEnd.h"
