#include "params/CustomParamTable.h"

#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextLineReader.h"
#include "params/ZQ_ParaMan.h"

#include <boost/filesystem/operations.hpp>

#include <cstring>
#include <string>

namespace
{
constexpr int32_t maxLineChars = 63;
constexpr size_t moduleKeyChars = 7;

template <size_t N> void copyCut(char (&target)[N], const char* source)
{
    size_t length = source ? strnlen(source, N - 1) : 0;
    std::memcpy(target, source, length);
    target[length] = 0;
}

const ZQ_ParameterInfo* findParameter(ZQ_IParameterProvider* provider, const char* module, const char* key)
{
    const ZQ_ModuleInfo* info = provider->findModuleInfo(module);
    if (!info) return nullptr;
    int32_t all = provider->getNumAllParameters();
    for (int32_t i = 0; i < all; ++i)
    {
        const ZQ_ParameterInfo* parameter = provider->getParamInfo(i, false);
        if (parameter && parameter->moduleID == info->moduleID && parameterKeyMatches(parameter, key))
            return parameter;
    }
    return nullptr;
}

std::string moduleNameOf(ZQ_IParameterProvider* provider, const ZQ_ParameterInfo& parameter)
{
    const ZQ_ModuleInfo* module = provider->getModuleInfo(parameter.moduleID);
    return module ? std::string(module->shortID, strnlen(module->shortID, sizeof module->shortID))
                  : std::string();
}
} // namespace

CustomParamTable::~CustomParamTable()
{
    items.clear();
    freeArrays();
    count = 0;
}

void CustomParamTable::freeArrays()
{
    if (publishedToItem) ZQ_FREE(publishedToItem);
    if (publishedToParameter) ZQ_FREE(publishedToParameter);
    publishedToItem = publishedToParameter = nullptr;
}

void CustomParamTable::setNumParameters(ZQ_IParameterProvider* provider)
{
    count = provider ? provider->getNumParameters(true) : 0;
    if (count < 0) count = 0;
    items.assign(size_t(count), ParamTableItem{});
    freeArrays();
    size_t bytes = sizeof(int32_t) * size_t(count > 0 ? count : 1);
    publishedToItem = static_cast<int32_t*>(ZQ_ALLOC(bytes));
    publishedToParameter = static_cast<int32_t*>(ZQ_ALLOC(bytes));
    for (int32_t i = 0; i < count; ++i)
    {
        publishedToItem[i] = publishedToParameter[i] = -1;
        items[size_t(i)].automatableIndex = i;
        const ZQ_ParameterInfo* info = provider->getParamInfo(i, true);
        copyCut(items[size_t(i)].displayName, info ? info->name : "");
    }
}

void CustomParamTable::createCrossReference(ZQ_IParameterProvider* provider, const ZQ_ProductNames& info)
{
    if (!provider) return;
    previousIndex = -1;
    moved = 0;
    auto folder = SFindDirectory(ZQ_FolderKind::SupportFiles, 1, info.makerWord, info.folderName,
                                 info.productName, ZQ_FolderMode::Create);
    if (!folder)
        ZQ_STD::logPrintf("Error(CustomParamTable::createCrossReference): Could not get App Support Dir.");
    else
    {
        std::string fileName =
            "com." + std::string(info.makerWord) + "." + std::string(info.productName) + ".publicparams.txt";
        boost::filesystem::path path = *folder / fileName;
        ZQ_STD::logPrintf("publicparams path: %s file: %s", folder->string().c_str(), fileName.c_str());
        boost::system::error_code error;
        if (boost::filesystem::is_regular_file(path, error))
        {
            ZQ_FileView::FileMap view(path);
            if (!view.data())
                ZQ_STD::logPrintf("Error(CustomParamTable::createCrossReference): Can't load Published");
            else
            {
                ZQ_STD::logPrintf("LOADING CUSTOM PARAMS");
                std::string text(reinterpret_cast<const char*>(view.data()), size_t(view.size()));
                applyText(text.c_str(), provider);
                return;
            }
        }
    }
    fillRemainingSlots(provider);
}

void CustomParamTable::applyText(const char* text, ZQ_IParameterProvider* provider)
{
    ZQ_TextLineReader reader(text ? text : "", true);
    char line[maxLineChars + 1];
    while (reader.readLine(line, maxLineChars) > 0)
    {
        int32_t n = 0;
        char token[maxLineChars + 1] = {}, displayName[maxLineChars + 1] = {};
        if (ZQ_STD::SScanf(line, "%d:%63s\"%63s\" ", &n, token, displayName) != 3) continue;
        applyLine(n, token, displayName, provider);
    }
    fillRemainingSlots(provider);
}

void CustomParamTable::applyLine(int32_t n, const char* token, const char* displayName,
                                 ZQ_IParameterProvider* provider)
{
    // Indexes come from a text file: the step is checked in 64 bits, so INT32_MAX cannot overflow it.
    if (int64_t(n) != int64_t(previousIndex) + 1)
        ZQ_STD::logPrintf("WARNING(CustomParamTable::createCrossReference): Out Of order: Param %d after %d",
                          n, previousIndex);
    previousIndex = n;
    if (n < 0 || n >= count) return;
    if (publishedToParameter[n] != -1)
    {
        ZQ_STD::logPrintf(
            "WARNING(CustomParamTable::createCrossReference): double assignemnt to Param %d - ignored", n);
        return;
    }
    const char* colon = static_cast<const char*>(std::memchr(token, ':', strnlen(token, moduleKeyChars + 1)));
    if (!colon) return;
    std::string module(token, size_t(colon - token));
    std::string key(colon + 1, strnlen(colon + 1, moduleKeyChars + 1));
    key = key.substr(0, key.find_first_of(" :"));
    const ZQ_ParameterInfo* parameter = findParameter(provider, module.c_str(), key.c_str());
    if (!parameter) return;
    if (!(parameter->flags & ZQ_PF_AUTOMATABLE))
    {
        ZQ_STD::logPrintf(
            "WARNING(CustomParamTable::createCrossReference): non-automatable parameter %s %s can "
            "not be assigned automation slot",
            module.c_str(), key.c_str());
        return;
    }
    int32_t a = parameter->publishedIndex;
    if (a < 0 || a >= count || items[size_t(a)].publishedIndex != -1) return;
    if (a != n) ++moved;
    assign(n, a, parameter->ParamID, displayName, moduleNameOf(provider, *parameter).c_str(), key.c_str());
}

void CustomParamTable::assign(int32_t published, int32_t automatable, int32_t parameter,
                              const char* displayName, const char* moduleName, const char* key)
{
    ParamTableItem& entry = items[size_t(automatable)];
    entry.publishedIndex = published;
    publishedToItem[published] = automatable;
    publishedToParameter[published] = parameter;
    if (displayName) copyCut(entry.displayName, displayName);
    entry.assignedAutomatableIndex = automatable;
    entry.assignedParameterIndex = parameter;
    char moduleKey[64];
    ZQ_STD::sprintf(moduleKey, "%s:%s", moduleName, key);
    copyCut(entry.moduleKey, moduleKey);
}

void CustomParamTable::fillRemainingSlots(ZQ_IParameterProvider* provider)
{
    int32_t next = 0;
    for (int32_t p = 0; p < count; ++p)
    {
        if (publishedToItem[p] != -1) continue;
        while (next < count && items[size_t(next)].publishedIndex != -1)
            ++next;
        if (next >= count) break;
        const ZQ_ParameterInfo* parameter = provider->getParamInfo(next, true);
        if (next != p) ++moved;
        assign(p, next, parameter ? parameter->ParamID : -1, nullptr,
               parameter ? moduleNameOf(provider, *parameter).c_str() : "", parameter ? parameter->key : "");
        ++next;
    }
    ZQ_STD::logPrintf("CustomParamTable::createCrossReference sorted %d automatable parameters", moved);
}

std::vector<ZQ_PublishedEntry> CustomParamTable::publishedEntries() const
{
    std::vector<ZQ_PublishedEntry> entries(static_cast<size_t>(count));
    for (int32_t p = 0; p < count; ++p)
    {
        int32_t a = publishedToItem[p];
        entries[size_t(p)] = {publishedToParameter[p], a >= 0 ? items[size_t(a)].displayName : nullptr};
    }
    return entries;
}
