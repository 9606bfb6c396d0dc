#pragma once
// The SQL that the browser's folders run to list and count their presets. A folder's path is never
// part of the text: each builder gives the text and the values to bind to its parameters, in order.
// The select statements give presetID, name, path, format and mark, as the row reader takes them.
#include "presets/database/ZQ_BrowserPath.h"
#include "presets/database/ZQ_SqliteBoundQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZQ_Presets
{
using ZQ_Sqlite::BoundQuery;

BoundQuery buildPresetsWithTagSql(int64_t tagID, bool includeJunk, const std::optional<BrowserPath>& path);
BoundQuery buildCountPresetsWithTagSql(int64_t tagID, bool includeJunk,
                                       const std::optional<BrowserPath>& path);
// extraCondition is a program's own condition text (no outside values).
BoundQuery buildPresetsInPathSql(const std::string& extraCondition, bool includeJunk,
                                 const std::optional<BrowserPath>& path);
BoundQuery buildCountPresetsInPathSql(const std::string& extraCondition, bool includeJunk,
                                      const std::optional<BrowserPath>& path);
// The presets below the path whose name occurs more than once anywhere in the library, and their number.
BoundQuery buildDoubleNamePresetsSql(const std::optional<BrowserPath>& path);
BoundQuery buildCountDoubleNamePresetsSql(const std::optional<BrowserPath>& path);
} // namespace ZQ_Presets
