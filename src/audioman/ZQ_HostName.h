#pragma once
// Host-specific behaviour of the adapters, keyed on the host's name.

#include <string>

// True when the name is "Cakewalk", letters compared without case; a longer name is not.
bool isHostCakewalk(const char* hostName);

// The host's name taken from its executable, for hosts that do not name themselves: the file name
// without a lower-case ".exe", at most 255 characters; empty when the executable is not known.
std::string executableHostName();
