#include "presets/database/PresetListItem.h"

#include "foundation/ZQ_NaturalCompare.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace
{
struct DisplaySuffix
{
    std::string_view extension;
    const char* suffix; // null: the plain name is shown
};

// Compared exactly: an extension in other letter case shows the full file name.
constexpr std::array<DisplaySuffix, 8> displaySuffixes{{
    {".qmp", nullptr},
    {".tun", nullptr},
    {".aupreset", " (AU)"},
    {".vstpreset", " (VST3)"},
    {".fxp", " (VST)"},
    {".nksf", " (NKS)"},
    {".nksfx", " (NKSFX)"},
    {".tfx", " (TFX)"},
}};

const std::string& shownName(const PresetListItem& item)
{
    return item.displayName.empty() ? item.record->name : item.displayName;
}
} // namespace

PresetListItem::PresetListItem(int64_t position, const boost::filesystem::path& file,
                               const boost::filesystem::path& browserPath, PresetFolder* folder)
    : record(std::make_unique<PresetRecord>()), folder(folder)
{
    record->presetID = position;
    record->name = file.stem().string();
    record->extension = file.extension().string();
    record->directory = file.parent_path();
    record->browserPath = browserPath;
    makeDisplayName();
}

PresetListItem::PresetListItem(std::unique_ptr<PresetRecord> record, PresetFolder* folder)
    : record(std::move(record)), folder(folder)
{
    makeDisplayName();
}

PresetListItem::PresetListItem(PresetListItem&& other) noexcept
    : record(std::move(other.record)), displayName(std::exchange(other.displayName, {})),
      folder(std::exchange(other.folder, nullptr))
{
}

PresetListItem& PresetListItem::operator=(PresetListItem&& other) noexcept
{
    if (this != &other)
    {
        record = std::move(other.record);
        displayName = std::exchange(other.displayName, {});
        folder = std::exchange(other.folder, nullptr);
    }
    return *this;
}

PresetListItem::~PresetListItem() = default;

void PresetListItem::makeDisplayName()
{
    const auto known =
        std::ranges::find(displaySuffixes, std::string_view(record->extension), &DisplaySuffix::extension);
    if (known == displaySuffixes.end())
        displayName = record->name + record->extension;
    else if (known->suffix == nullptr)
        displayName.clear();
    else
        displayName = record->name + known->suffix;
}

boost::filesystem::path PresetListItem::getFilePath() const
{
    return record->directory / (record->name + record->extension);
}

std::vector<PresetListItem> convertRecordsToItems(std::vector<std::unique_ptr<PresetRecord>> records,
                                                  PresetFolder* folder,
                                                  const PresetItemComparator& comparator)
{
    std::vector<PresetListItem> items;
    items.reserve(records.size());
    for (auto& record : records)
        items.emplace_back(std::move(record), folder);
    if (comparator)
        std::sort(items.begin(), items.end(),
                  [&](const PresetListItem& a, const PresetListItem& b) { return comparator(a, b) < 0; });
    return items;
}

int compareItemsNaturally(const PresetListItem& a, const PresetListItem& b)
{
    return ZQ_STD::naturalCompare(shownName(a), shownName(b));
}
