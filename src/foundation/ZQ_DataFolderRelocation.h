#pragma once
// When the data folder cannot be found: ask the user to point at it, check the choice and record it.
#include "foundation/ZQ_FindDirectory.h"

#include <functional>

namespace ZQ_FilesystemSupport
{
// The address named in the message shown when a valid folder could not be recorded.
inline constexpr const char* supportPageAddress = "https://q-vo.com/support";

// Starts the chain of message boxes and the folder picker and returns; done (may be null) gets true
// once a data folder was accepted and written as the current user's "DataPath", false when the chain
// ended without. Uses the folder name only.
void relocateDataFolder(const ZQ_ProductNames& names, std::function<void(bool)> done);
} // namespace ZQ_FilesystemSupport
