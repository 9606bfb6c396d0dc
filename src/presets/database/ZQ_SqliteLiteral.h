#pragma once
// Text written into SQL as a string literal. Only for SQL that has no parameter to bind the text to:
// values go through bound parameters everywhere else.
#include <string>

namespace ZQ_Sqlite
{
// Every single quote doubled: the result read between single quotes is the text.
std::string escapeSqlQuotes(const std::string& text);
} // namespace ZQ_Sqlite
