#pragma once
// The trigram index of the preset columns that searches match (name, author, desc, use and bank), over
// the rows of main.presets. Triggers on main.presets keep it in step with every insert, edit and delete,
// wherever it comes from; searches take their candidate rows from it and keep their exact LIKE
// conditions, so the index only has to find every row that could match. Tag indexes by preset and by
// tag let the searches check a candidate's tags without reading its preset row (ZQ_PresetTagCount.h).
#include <cstdint>
#include <string>
#include <vector>

namespace ZQ_Sqlite
{
class Connection;
}

namespace ZQ_Presets
{
extern const char* const presetTextTable; // "main.presetText"

// Makes what is missing of the index, its triggers and the tag indexes, on a new database and on one an
// older build wrote; a text index made or completed here is filled from the rows already there.
// Registers presetTextQuery and presetTagCount on the connection.
void createPresetTextIndex(const ZQ_Sqlite::Connection& connection);

// Deletes every preset and tag row, emptying the index at once instead of row by row. Runs inside the
// caller's transaction.
void deleteAllPresetRows(const ZQ_Sqlite::Connection& connection);

// A bulk insert indexes its rows in one statement: each row's trigger would write the index's pending
// terms out after every insert. Suspend drops the insert trigger; resume indexes the rows from firstID
// on and makes the trigger again. Both run inside the caller's transaction, so a rollback restores
// the trigger.
void suspendPresetTextInserts(const ZQ_Sqlite::Connection& connection);
void resumePresetTextInserts(const ZQ_Sqlite::Connection& connection, int64_t firstID);

// The index's query for a text the column must contain: "text" with its quotes doubled.
std::string presetTextPhrase(const std::string& text);

// The index's query for a text in any of its forms, in one column or (column empty) in any: 'column :
// ("form" OR "form")'.
std::string presetTextQuery(const std::string& column, const std::vector<std::string>& forms);

// The SQL function presetTextQuery(column, form, ...) gives the query above; for a text of one form it
// gives the query for the text's rarest three characters instead when the search steps over so many
// fewer index entries that the extra candidates cost less. Either query finds every row that holds
// the text; the statements' LIKE conditions decide.
} // namespace ZQ_Presets
