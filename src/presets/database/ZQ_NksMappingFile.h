#pragma once
// The ".nksmap" text: how the product's tags map onto NKS types and modes, checked against the NKS
// vocabulary and written into the NKS tables of the tags database, one line at a time.
#include "presets/database/ZQ_SqliteConnection.h"

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZQ_Tags
{
// Keyword first, then the quoted arguments as written.
using MapItems = std::vector<std::string>;

// Reads the whole file; every line error is logged and counted, the others are written. Returns the
// count that the closing log line reports.
int readNksMapping(const boost::filesystem::path& path, const ZQ_Sqlite::Connection& connection);

void setNksKind(int kind, const ZQ_Sqlite::Connection& connection);
void setNksVersion(int version, const ZQ_Sqlite::Connection& connection);

// Each writes one row and returns 0, or logs and returns 1. kind 0 is an instrument, 1 an effect.
int createTypeMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                  int version, int maptype);
int createFeatureOrApplicationMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection,
                                  int kind, int version);
int createCharacterMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                       int version);
int createCategoryModeMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                          int version);
int addPreDefinedType(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                      int version);
int addPreDefinedMode(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                      int version);
} // namespace ZQ_Tags
