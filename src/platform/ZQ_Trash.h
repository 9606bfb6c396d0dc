#pragma once
// The recycle bin as the freedesktop.org trash: the item moves to the trash's "files" folder and a
// ".trashinfo" record beside it keeps its original place, so file managers can restore it.
#include <filesystem>

namespace ZQ_Platform
{
// Moves a file, folder or link to the home trash, or to "<mount>/.Trash-<uid>" when the item lies on
// another file system. 0 on success, else the system error number.
int moveToTrash(const std::filesystem::path& item);
} // namespace ZQ_Platform
