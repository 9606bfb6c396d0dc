#pragma once
// zq_presets_db: the SQLite access layer of the preset library, the preset records its queries make, the
// tag model and the NKS mapping and conversion built on it.
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/NKS_Mapping.h"
#include "presets/database/NKS_PresetConverter.h"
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
#include "presets/database/ZQ_TagsDescription.h"
