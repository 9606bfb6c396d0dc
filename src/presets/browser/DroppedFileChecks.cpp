#include "presets/browser/DroppedFileChecks.h"

#include "formats/common/ZQ_Clipboard.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetFileType.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <filesystem>

namespace
{
// The refusal texts of one check, by the file fit that refuses.
struct RefusalTexts
{
    const char* otherProduct;
    const char* otherModule;
    const char* unreadable;
    const char* unknownFormat;
};

constexpr RefusalTexts folderTexts{"Folder contains presets designed for a different product.",
                                   "Folder contains presets designed for a different module.",
                                   "Folder files can't be accessed.",
                                   "Folder contains files of unknown format."};
constexpr RefusalTexts presetTexts{"Presets in drag are designed for a different product.",
                                   "Presets in drag are designed for a different module.",
                                   "Files can't be accessed.", "Files of unknown format."};

// True when the file may enter; otherwise the refusal is shown.
bool checkDroppedFile(const boost::filesystem::path& file, const std::string& product,
                      const std::string& moduleShortName, const RefusalTexts& texts)
{
    const char* refusal = nullptr;
    switch (ZQ_Parser::scanFileType(file, product, moduleShortName).fit)
    {
    case ZQ_Parser::kFits:
    case ZQ_Parser::kWavetable:
        return true;
    case ZQ_Parser::kOtherProduct:
        refusal = texts.otherProduct;
        break;
    case ZQ_Parser::kOtherModule:
        refusal = texts.otherModule;
        break;
    case ZQ_Parser::kUnreadable:
        refusal = texts.unreadable;
        break;
    default:
        refusal = texts.unknownFormat;
        break;
    }
    ZQ_Dialog::messageBox("Drag & Drop Error", refusal, ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::None,
                          nullptr);
    return false;
}

std::vector<boost::filesystem::path::string_type> elementsOf(const boost::filesystem::path& path)
{
    std::vector<boost::filesystem::path::string_type> elements;
    for (const boost::filesystem::path& element : path)
        elements.push_back(element.native());
    return elements;
}
} // namespace

boost::filesystem::path withoutTrailingSeparator(const boost::filesystem::path& path)
{
    std::string text = path.string();
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

bool validateDroppedFolders(const std::vector<boost::filesystem::path>& folders, const std::string& product,
                            const std::string& moduleShortName)
{
    for (const boost::filesystem::path& folder : folders)
    {
        boost::system::error_code error;
        for (boost::filesystem::recursive_directory_iterator entry(folder, error), end;
             !error && entry != end; entry.increment(error))
        {
            boost::system::error_code statusError;
            if (boost::filesystem::is_directory(entry->status(statusError))) continue;
            const std::string fileName = entry->path().filename().string();
            if (!fileName.empty() && fileName.front() == '.') continue;
            if (!checkDroppedFile(entry->path(), product, moduleShortName, folderTexts)) return false;
        }
    }
    return true;
}

bool validateDroppedPresets(ModulePresetList& list, const ZQ_Clipboard::Item& item)
{
    for (const std::filesystem::path& file : boost::get<ZQ_Clipboard::Paths>(item.payload))
        if (!checkDroppedFile(ZQ_FilesystemSupport::toBoostPath(file), list.getProductName(),
                              list.getModuleShortName(), presetTexts))
            return false;
    return true;
}

std::vector<std::optional<boost::filesystem::path>>
lookupPromisedOrigins(const ZQ_Clipboard::Item& item, const std::vector<boost::filesystem::path>& produced)
{
    std::vector<std::optional<boost::filesystem::path>> origins;
    for (const boost::filesystem::path& path : produced)
    {
        const boost::any recorded = item.getUserData(path.string());
        if (const auto* text = boost::any_cast<std::string>(&recorded))
            origins.emplace_back(*text);
        else if (const auto* source = boost::any_cast<std::filesystem::path>(&recorded))
            origins.emplace_back(ZQ_FilesystemSupport::toBoostPath(*source));
        else
            origins.emplace_back();
    }
    return origins;
}

bool entryExists(const boost::filesystem::path& path)
{
    boost::system::error_code error;
    return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
}

bool isSameEntry(const boost::filesystem::path& a, const boost::filesystem::path& b)
{
    boost::system::error_code error;
    return a == b || boost::filesystem::equivalent(a, b, error);
}

bool isInsideDraggedFolder(const boost::filesystem::path& folderDirectory,
                           const boost::filesystem::path& dragged)
{
    // Whole elements: a folder dragged from /x/Pad may still move into /x/Pads/Sub.
    const auto parentElements = elementsOf(withoutTrailingSeparator(folderDirectory).parent_path());
    const auto draggedElements = elementsOf(withoutTrailingSeparator(dragged));
    return draggedElements.size() <= parentElements.size() &&
           std::equal(draggedElements.begin(), draggedElements.end(), parentElements.begin());
}
