// The author or bank of many presets changed at once: a value renamed everywhere, or given to chosen
// presets; the database first, then the ".qmp" files, the list's places and the delegates.
#include "presets/browser/ModulePresetList.h"

#include "platform/ZQ_Dialog.h"
#include "presets/database/ZQ_FolderSql.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <fmt/format.h>

#include <optional>

namespace
{
struct FieldKind
{
    const char* condition;
    const char* noun;
};

std::optional<FieldKind> fieldKindOf(int32_t fieldKind)
{
    switch (fieldKind)
    {
    case 1:
        return FieldKind{"p.author=?", "Author"};
    case 7:
        return FieldKind{"p.bank=?", "Bank"};
    default:
        return std::nullopt;
    }
}

// The path with its last element replaced; unchanged when that element is not the old value.
ZQ_Presets::BrowserPath renamedLastElement(const ZQ_Presets::BrowserPath& path, const std::string& oldValue,
                                           const std::string& newValue)
{
    const std::vector<std::string_view> elements = path.elements();
    if (elements.empty() || elements.back() != oldValue) return path;
    std::string parent;
    for (size_t index = 0; index + 1 < elements.size(); ++index)
        (parent += '\\') += elements[index];
    return ZQ_Presets::BrowserPath(parent.empty() ? "\\" : parent).joined(newValue);
}

} // namespace

void ModulePresetList::whenUserAgrees(const std::string& title, const std::string& text,
                                      const std::string& choice, std::function<void()> then)
{
    ZQ_Dialog::ask(title, text + "\n" + "What to do?", {"Cancel", choice}, 0,
                   callbackGuard.bind(
                       [choice, then = std::move(then)](const std::string& answer)
                       {
                           if (answer == choice) then();
                       }));
}

ZQ_Sqlite::BoundQuery ModulePresetList::presetsWithFieldQuery(int32_t fieldKind, const std::string& value,
                                                              bool count)
{
    return folderQuery(fieldKindOf(fieldKind)->condition, {value}, displayRootRestriction(), count);
}

void ModulePresetList::refreshFieldParameter(int32_t fieldKind)
{
    if (fieldKind == 7)
        updateBankParameter();
    else if (isDatabaseReadable() && currentPresetID)
        writeCoreText("MetaA", database->getImpl().getPresetMetaData(*currentPresetID)->author);
}

bool ModulePresetList::renameMetaValue(int32_t fieldKind, const std::string& oldValue,
                                       const std::string& newValue)
{
    const std::optional<FieldKind> field = fieldKindOf(fieldKind);
    if (!field || !isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();

    const ZQ_Sqlite::BoundQuery counting = presetsWithFieldQuery(fieldKind, newValue, true);
    if (impl.queryCountWithStrings(counting.sql, counting.values) < 1)
        return applyRenamedMetaValue(fieldKind, oldValue, newValue);
    whenUserAgrees(fmt::format("Same {}", field->noun),
                   fmt::format("There is already a {} named '{}'.", field->noun, newValue), "Merge",
                   [this, fieldKind, oldValue, newValue]
                   { applyRenamedMetaValue(fieldKind, oldValue, newValue); });
    return false;
}

bool ModulePresetList::applyRenamedMetaValue(int32_t fieldKind, const std::string& oldValue,
                                             const std::string& newValue)
{
    if (!isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const ZQ_Sqlite::BoundQuery fetching = presetsWithFieldQuery(fieldKind, oldValue, false);
    const std::vector<std::unique_ptr<PresetRecord>> shown =
        impl.queryPresetsWithStrings(fetching.sql, fetching.values, {});
    impl.updateBankName(fieldKind, oldValue, newValue);
    for (const std::unique_ptr<PresetRecord>& record : shown)
        writeMetaDataOfPreset(record->presetID);

    for (BrowserPath* place : {&displayRootPath, &currentFolderPath, &currentPresetFolderPath})
        *place = renamedLastElement(*place, oldValue, newValue);
    refreshFieldParameter(fieldKind);
    tellDelegates([&](ZQ_Presets::DatabaseUpdatesDelegate& d)
                  { d.presetFieldChanged(database.get(), fieldKind); });
    return true;
}

bool ModulePresetList::setMetaValue(int32_t fieldKind, const std::vector<Path>& paths,
                                    const std::string& value, bool noQuestion)
{
    const std::optional<FieldKind> field = fieldKindOf(fieldKind);
    if (!field || !isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();

    if (!noQuestion)
    {
        const ZQ_Sqlite::BoundQuery counting = presetsWithFieldQuery(fieldKind, value, true);
        if (impl.queryCountWithStrings(counting.sql, counting.values) >= 1)
        {
            whenUserAgrees(fmt::format("{} Already Exists", field->noun),
                           fmt::format("A {} named '{}' already exists.", field->noun, value), "Add",
                           [this, fieldKind, paths, value] { applyMetaValue(fieldKind, paths, value); });
            return false;
        }
    }
    return applyMetaValue(fieldKind, paths, value);
}

bool ModulePresetList::applyMetaValue(int32_t fieldKind, const std::vector<Path>& paths,
                                      const std::string& value)
{
    if (!isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    std::vector<int64_t> presetIDs;
    for (const Path& file : collectRegularFiles(paths))
        if (isQmpPresetFile(file))
            if (const std::optional<int64_t> presetID = impl.findPresetByPath(file))
                if (const std::unique_ptr<PresetRecord> record = impl.getPresetRecord(*presetID))
                    presetIDs.push_back(record->presetID);
    for (const int64_t presetID : presetIDs)
    {
        impl.setPresetField(presetID, fieldKind, value);
        writeMetaDataOfPreset(presetID);
    }

    refreshFieldParameter(fieldKind);
    tellDelegates([&](ZQ_Presets::DatabaseUpdatesDelegate& d)
                  { d.presetFieldChanged(database.get(), fieldKind); });
    return true;
}
