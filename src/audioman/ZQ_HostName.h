#pragma once
// Host-specific behaviour of the adapters, keyed on the host's name.

// True when the name is "Cakewalk", letters compared without case; a longer name is not.
bool isHostCakewalk(const char* hostName);
