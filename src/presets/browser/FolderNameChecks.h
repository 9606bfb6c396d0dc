#pragma once
// The check of a folder name the user typed.
#include <string>

// False, after telling the user, for a name with "/" or "\".
bool validateFolderName(const std::string& name);
