#include "params/ZQ_MidiAssignFile.h"

#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextLineReader.h"
#include "params/MidiAssignMap.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const ZQ_ValueName modeNameTable[ZQ_MidiAssign::numModeNames] = {
    "none", "normal",     "integer",       "fine",     "octaves",   "semitone", "selected", "fineSelected",
    "page", "pageUpDown", "pageLeftRight", "pageLeft", "pageRight", "pageUp",   "pageDown"};
const ZQ_ValueName controllerTypeTable[ZQ_MidiAssign::numControllerTypeNames] = {
    "Encoder127", "Encoder64", "Continuous7bit", "Continuous14bit"};

struct NumberTexts
{
    ZQ_ValueName channels[ZQ_MidiAssign::numChannelTexts];
    ZQ_ValueName controllers[ZQ_MidiAssign::numControllerNumberTexts];

    NumberTexts()
    {
        for (int32_t i = 0; i < ZQ_MidiAssign::numChannelTexts; ++i)
            ZQ_STD::sprintf(channels[i], "%d", i + 1);
        for (int32_t i = 0; i < 127; ++i)
            ZQ_STD::sprintf(controllers[i], "%d", i + 1);
        for (int32_t i = 0; i < 32; ++i)
            ZQ_STD::sprintf(controllers[127 + i], "%s%d+%d", i < 10 ? "0" : "", i, i + 32);
    }
};

const NumberTexts& numberTexts()
{
    static const NumberTexts texts;
    return texts;
}

std::mutex& fileLock()
{
    static std::mutex lock;
    return lock;
}

std::mutex& writeCountLock()
{
    static std::mutex lock;
    return lock;
}

int32_t completedWrites = 0;

int32_t indexOfName(const ZQ_ValueName* table, int32_t count, const char* text)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(table[i], text) == 0) return i;
    return -1;
}

const char* nameAt(const ZQ_ValueName* table, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? table[index] : "";
}

// The parameter of a module short ID and key, aliases included; -1 when there is none.
int32_t findAssignedParameter(ZQ_IParameterProvider* provider, const char* moduleText, const char* keyText,
                              bool& known)
{
    known = false;
    const ZQ_ModuleInfo* module = provider->findModuleInfo(moduleText);
    if (!module || module->moduleID < 0) return -1;
    int32_t count = provider->getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = provider->getParamInfo(i, false);
        if (!info || info->moduleID != module->moduleID || !parameterKeyMatches(info, keyText)) continue;
        known = true;
        return info->ParamID;
    }
    return -1;
}

bool isBlankOrComment(const char* line)
{
    std::string text(line);
    size_t first = text.find_first_not_of(" \t\r\n\v\f");
    return first == std::string::npos || text.compare(first, 2, "//") == 0;
}

void readPageLine(const char* line, MidiAssignMap* map, int32_t& slot)
{
    ZQ_STD::logPrintf("PAGE!");
    int32_t id = 0, left = 0, right = 0, up = 0, down = 0;
    char name[sizeof(MidiAssignPage::name)] = {};
    int32_t results =
        ZQ_STD::SScanf(line, "Page%d:%23s, %d, %d, %d, %d", &id, name, &left, &right, &up, &down);
    if (results != 6)
    {
        ZQ_STD::logPrintf("%d results", results);
        return;
    }
    ZQ_STD::logPrintf("result: Page id %d, %s, %d, %d, %d, %d ", id, name, left, right, up, down);
    MidiAssignPage& page = map->pages[slot];
    std::memcpy(page.name, name, sizeof page.name);
    page.id = uint8_t(id);
    page.left = uint8_t(left);
    page.right = uint8_t(right);
    page.up = uint8_t(up);
    page.down = uint8_t(down);
    if (slot < MidiAssignMap::maxPages) ++slot;
    map->pageCount = slot;
}

std::string formatPageLine(const MidiAssignPage& page)
{
    char line[ZQ_MidiAssign::lineCapacity];
    char name[sizeof page.name + 1] = {};
    std::memcpy(name, page.name, sizeof page.name);
    ZQ_STD::sprintf(line, "Page%d:%s, %d, %d, %d, %d\n", page.id, name, page.left, page.right, page.up,
                    page.down);
    return line;
}
} // namespace

namespace ZQ_MidiAssign
{
const ZQ_ValueName* modeNames()
{
    return modeNameTable;
}

const ZQ_ValueName* controllerTypeNames()
{
    return controllerTypeTable;
}

const ZQ_ValueName* channelTexts()
{
    return numberTexts().channels;
}

const ZQ_ValueName* controllerNumberTexts()
{
    return numberTexts().controllers;
}

int32_t writeCount()
{
    std::lock_guard guard(writeCountLock());
    return completedWrites;
}
} // namespace ZQ_MidiAssign

std::optional<boost::filesystem::path> getMidiAssignFilePath(std::string_view makerWord,
                                                             std::string_view folderName,
                                                             std::string_view productName, ZQ_FileUse use)
{
    return findUserFile(ZQ_FolderKind::SupportFiles, 1, {makerWord, folderName, productName},
                        fmt::format("com.{}.{}.midiassign.txt", makerWord, productName), use);
}

bool readMidiAssignFile(const boost::filesystem::path& path, MidiAssignMap* map,
                        ZQ_IParameterProvider* provider)
{
    if (!map) return false;
    map->buildHeader();
    std::lock_guard guard(fileLock());
    ZQ_STD::logPrintf("READING midiAssignFile");
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(path, error))
    {
        ZQ_STD::logPrintf("No midiassign-file");
        return false;
    }
    ZQ_FileView::FileMap view(path);
    if (!view.data() || view.size() == 0)
    {
        ZQ_STD::logPrintf("No midiassign-file");
        return false;
    }
    std::string text(reinterpret_cast<const char*>(view.data()), size_t(view.size()));
    return parseMidiAssignText(text.c_str(), map, provider);
}

bool parseMidiAssignText(const char* text, MidiAssignMap* map, ZQ_IParameterProvider* provider)
{
    if (!text || !map) return true;
    std::lock_guard guard(map->lock);
    map->count = 0;
    ZQ_TextLineReader reader(text, false);
    char line[ZQ_MidiAssign::maxLineChars + 1];
    int32_t pageSlot = 0;
    while (reader.readLine(line, ZQ_MidiAssign::maxLineChars) > 0)
    {
        if (line[0] == 'P')
        {
            readPageLine(line, map, pageSlot);
            continue;
        }
        MidiAssignItem item{};
        if (!parseMidiAssignLine(line, &item, provider)) continue;
        map->items[map->count] = item;
        map->setNumberOfMIDIassigns(map->count + 1);
    }
    return true;
}

bool parseMidiAssignLine(const char* line, MidiAssignItem* out, ZQ_IParameterProvider* provider)
{
    if (!line) return false;
    int32_t channel = 0, controller = 0, page = 0;
    char target[ZQ_MidiAssign::maxLineChars + 1] = {};
    char modeText[32] = {}, typeText[32] = {}, flagText[32] = {};
    int32_t results = ZQ_STD::SScanf(line, "%d:%d=%127s, %31s, %d, %31s, %31s ", &channel, &controller,
                                     target, modeText, &page, typeText, flagText);
    if (results < 7 || !out)
    {
        if (!isBlankOrComment(line)) ZQ_STD::logPrintf("Error: was not able to parse line: '%s'", line);
        return false;
    }

    int32_t parameter = -1;
    const char* colon = static_cast<const char*>(std::memchr(target, ':', strnlen(target, 8)));
    if (static_cast<signed char>(target[0]) <= ' ')
        ZQ_STD::logPrintf("Param starts non-ascii '%s'", target);
    else if (uint32_t(controller) <= 127 && colon)
    {
        if (!provider) return false;
        std::string moduleText(target, size_t(colon - target));
        std::string keyText(colon + 1, strnlen(colon + 1, 8));
        keyText = keyText.substr(0, keyText.find(' '));
        bool known = false;
        parameter = findAssignedParameter(provider, moduleText.c_str(), keyText.c_str(), known);
        if (!known) return false;
    }

    out->parameter = parameter;
    out->channel = uint8_t(channel);
    out->controller = uint8_t(controller);
    out->page = uint8_t(page);
    int32_t type =
        indexOfName(ZQ_MidiAssign::controllerTypeNames(), ZQ_MidiAssign::numControllerTypeNames, typeText);
    if (type >= 0) out->controllerType = uint8_t(type);
    int32_t mode = indexOfName(ZQ_MidiAssign::modeNames(), ZQ_MidiAssign::numModeNames, modeText);
    out->mode = uint8_t(mode >= 0 ? mode : 0);
    out->onPageOnly = std::strcmp(flagText, "Yes") == 0 ? 1 : 0;
    out->fromText = 1;
    return true;
}

int32_t formatMidiAssignLine(char* buffer, size_t size, const MidiAssignItem& item,
                             ZQ_IParameterProvider* provider)
{
    if (!buffer || size < 2) return 0;
    const char* mode = nameAt(ZQ_MidiAssign::modeNames(), ZQ_MidiAssign::numModeNames, item.mode);
    const char* type = nameAt(ZQ_MidiAssign::controllerTypeNames(), ZQ_MidiAssign::numControllerTypeNames,
                              item.controllerType);
    const char* flag = item.onPageOnly ? "Yes" : "No";
    const ZQ_ParameterInfo* info =
        item.parameter >= 0 && provider ? provider->getParamInfo(item.parameter, false) : nullptr;
    int32_t length;
    if (info)
    {
        const ZQ_ModuleInfo* module = provider->getModuleInfo(info->moduleID);
        char shortID[sizeof module->shortID + 1] = {}, displayName[sizeof module->displayName + 1] = {};
        if (module)
        {
            std::memcpy(shortID, module->shortID, sizeof module->shortID);
            std::memcpy(displayName, module->displayName, sizeof module->displayName);
        }
        length = ZQ_STD::snprintf(buffer, size, "%d:%d=%s:%s, %s, %d, %s, %s //%s:%s\n", item.channel,
                                  item.controller, shortID, info->key, mode, item.page, type, flag,
                                  displayName, info->name);
    }
    else
        length = ZQ_STD::snprintf(buffer, size, "%d:%d=none, %s, %d, %s, %s //no parameter\n", item.channel,
                                  item.controller, mode, item.page, type, flag);
    // A cut line still ends its line; only the comment can be that long.
    if (length > 0 && buffer[length - 1] != '\n') buffer[length - 1] = '\n';
    return length;
}

bool writeMidiAssignFile(const boost::filesystem::path& path, MidiAssignMap* map,
                         ZQ_IParameterProvider* provider)
{
    if (!map) return false;
    std::lock_guard guard(fileLock());
    map->buildHeader();
    // A consistent copy, so that the audio thread can go on changing items while the file is formatted.
    std::vector<MidiAssignItem> items;
    std::vector<MidiAssignPage> pages;
    {
        std::lock_guard mapGuard(map->lock);
        items.assign(map->items, map->items + map->count);
        pages.assign(map->pages, map->pages + map->pageCount);
    }

    ZQ_STD::logPrintf("WRITING midiAssignFile");
    std::string content(map->headerText, size_t(map->headerLength));
    if (!pages.empty()) ZQ_STD::logPrintf("// writing PAGE Layout\n\n");
    for (const MidiAssignPage& page : pages)
        content += formatPageLine(page);
    if (!items.empty()) ZQ_STD::logPrintf("// writing Controller List\n\n");
    char line[ZQ_MidiAssign::lineCapacity];
    for (const MidiAssignItem& item : items)
    {
        int32_t length = formatMidiAssignLine(line, sizeof line, item, provider);
        content.append(line, size_t(length));
    }

    switch (ZQ_STD::replaceFileContent(path, content))
    {
    case ZQ_STD::ReplaceResult::CannotOpen:
        ZQ_STD::logPrintf("Can't open midiAssignFile for writing");
        return false;
    case ZQ_STD::ReplaceResult::WriteFailed:
        ZQ_STD::logPrintf("write bytes to midimap file failed a bit");
        return false;
    case ZQ_STD::ReplaceResult::Written:
        break;
    }
    std::lock_guard countGuard(writeCountLock());
    ++completedWrites;
    return true;
}
