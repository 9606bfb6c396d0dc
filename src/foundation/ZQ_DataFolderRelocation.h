#pragma once
// When the data folder cannot be found: ask the user to point at it, check the choice and record it.
#include "foundation/ZQ_FindDirectory.h"

namespace ZQ_FilesystemSupport
{
// The address named in the message shown when a valid folder could not be recorded.
inline constexpr const char* supportPageAddress = "https://q-vo.com/support";

// Runs the chain of message boxes and the folder picker on the user-interface thread; true when a data
// folder was accepted and written as the current user's "DataPath". Uses the folder name only.
bool relocateDataFolder(const ZQ_ProductNames& names);
} // namespace ZQ_FilesystemSupport
