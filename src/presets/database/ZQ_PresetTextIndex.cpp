#include "presets/database/ZQ_PresetTextIndex.h"

#include "presets/database/ZQ_SqliteConnection.h"

#include <array>

namespace ZQ_Presets
{
const char* const presetTextTable = "main.presetText";

namespace
{
// External content: the index keeps no copy of the texts, it reads them from main.presets.
const char* const indexTable =
    "CREATE VIRTUAL TABLE main.presetText USING fts5(name, author, desc, use, bank, content='presets', "
    "content_rowid='presetID', tokenize='trigram');";

const char* const deleteTrigger =
    "CREATE TRIGGER main.presetTextDelete AFTER DELETE ON main.presets BEGIN INSERT INTO "
    "presetText(presetText, rowid, name, author, desc, use, bank) VALUES('delete', old.presetID, old.name, "
    "old.author, old.desc, old.use, old.bank); END;";

struct SchemaObject
{
    const char* name;
    const char* type;
    const char* sql;
};

const std::array<SchemaObject, 4> triggersAndTagIndex = {{
    {"presetTextInsert", "trigger",
     "CREATE TRIGGER main.presetTextInsert AFTER INSERT ON main.presets BEGIN INSERT INTO presetText(rowid, "
     "name, author, desc, use, bank) VALUES(new.presetID, new.name, new.author, new.desc, new.use, "
     "new.bank); END;"},
    {"presetTextDelete", "trigger", deleteTrigger},
    {"presetTextUpdate", "trigger",
     "CREATE TRIGGER main.presetTextUpdate AFTER UPDATE OF presetID, name, author, desc, use, bank ON "
     "main.presets BEGIN INSERT INTO presetText(presetText, rowid, name, author, desc, use, bank) "
     "VALUES('delete', old.presetID, old.name, old.author, old.desc, old.use, old.bank); INSERT INTO "
     "presetText(rowid, name, author, desc, use, bank) VALUES(new.presetID, new.name, new.author, "
     "new.desc, new.use, new.bank); END;"},
    {"presetTags", "index", "CREATE INDEX main.presetTags ON tagMap(presetID, tagID);"},
}};
} // namespace

void createPresetTextIndex(const ZQ_Sqlite::Connection& connection)
{
    bool made = false;
    if (!connection.tableExists(presetTextTable))
    {
        connection.execute(indexTable);
        made = true;
    }
    for (const SchemaObject& object : triggersAndTagIndex)
    {
        if (connection.schemaObjectExists(std::string("main.") + object.name, object.type)) continue;
        connection.execute(object.sql);
        made = true;
    }
    // Rows written while a trigger was missing are not in the index.
    if (made) connection.execute("INSERT INTO main.presetText(presetText) VALUES('rebuild');");
}

void deleteAllPresetRows(const ZQ_Sqlite::Connection& connection)
{
    connection.execute("DROP TRIGGER IF EXISTS main.presetTextDelete;");
    connection.execute("DELETE FROM main.presets; DELETE FROM main.tagMap;");
    connection.execute("INSERT INTO main.presetText(presetText) VALUES('delete-all');");
    connection.execute(deleteTrigger);
}

std::string presetTextPhrase(const std::string& text)
{
    std::string phrase(1, '"');
    for (char c : text)
    {
        if (c == '"') phrase += '"';
        phrase += c;
    }
    phrase += '"';
    return phrase;
}
} // namespace ZQ_Presets
