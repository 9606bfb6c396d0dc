#pragma once
// The condition that limits presets to a browser folder ("\Local\Pads", "\" for the root) and below.
#include "presets/database/ZQ_SqliteBoundQuery.h"

#include <string>

namespace ZQ_Presets
{
// "column GLOB ?" matching every path for a path ending in "\" (the root), else
// "(column GLOB ? OR column = ?)": the folder's sub-folders and the folder itself. Both values are
// bound, so quotes and GLOB characters in folder names match only themselves.
ZQ_Sqlite::BoundQuery buildPathGlobClause(const std::string& path, const std::string& column);
} // namespace ZQ_Presets
