// The audio manager outside rendering: the tree and InterCom messages it reacts to, its audio
// preferences, the start-up work of loadPreferences, saving the MIDI assignments and the state
// hand-over to adapters and editor.
#include "audioman/ZQ_AudioMan.h"

#include "params/ZQ_PresetAdapter.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_InterComObject.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_DataFolderRelocation.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_TextHelpers.h"
#include "params/AudioPrefEnum.h"
#include "params/AudioPreferenceExtractor.h"
#include "params/CustomParamTable.h"
#include "params/ZQ_MidiAssignFile.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_ParameterTable.h"
#include "params/ZQ_PreferencesAudio.h"
#include "params/ZQ_PreferencesFile.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int32_t maskAudioObjects = 2;

bool isUnnamedProduct(const ProcessDescription& description)
{
    return std::strcmp(description.productName, "ZQ_Plugin") == 0;
}

void copyPreferenceText(char* target, size_t capacity, const char* source)
{
    size_t length = source ? strnlen(source, capacity - 1) : 0;
    std::memcpy(target, source ? source : "", length);
    target[length] = 0;
}
} // namespace

ZQ_AudioMan::StateInfoCache::~StateInfoCache()
{
    if (text) ZQ_FREE(text);
}

ZQ_AudioMan::PresetAdapterSlots::~PresetAdapterSlots()
{
    for (ZQ_PresetAdapter* adapter : slots)
        delete adapter;
}

ZQ_ProductNames ZQ_AudioMan::productNames() const
{
    return {description.makerWord, description.folderName, description.productName};
}

ZQ_PreferencesAudio* ZQ_AudioMan::getPreferenceSet()
{
    ZQ_InstanceRec* rec = getInstanceRec();
    return rec ? rec->preferences : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Messages

void ZQ_AudioMan::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_ModuleCount:
        ++answeringModules;
        break;
    case ZQ_Message_InterCom:
        if (auto* sent = dynamic_cast<ZQ_InterComSender*>(sender))
            receiveCom(sent->getMessageSubject(), sent->getMessageText());
        break;
    case ZQ_Message_Diagnostics:
        handleDiagnosticsMessage(data);
        break;
    case ZQ_Message_KeyDown:
        if (renderContext && renderContext->SwingTrigger)
        {
            renderContext->swingOrigin = renderContext->currentQuarter;
            renderContext->swingPosition = 0.0;
        }
        break;
    case ZQ_Message_MidiAssignChanged:
        // Straight to the adapter: an assignment loaded while engaging must reach the host too.
        if (hostCallback) hostCallback(8, 0, hostCallbackContext);
        break;
    case ZQ_Message_InitState:
        loadInitState(static_cast<const char*>(data));
        break;
    case ZQ_Message_HostGone:
    case ZQ_Message_CallBack:
        ZQ_Object::receiveMessage(sender, message, param, data);
        break;
    default:
        break;
    }
}

void ZQ_AudioMan::handleDiagnosticsMessage(void*) {}

void ZQ_AudioMan::receiveCom(const char* subject, const char* text)
{
    if (subject) handleInterComSubject(subject, text ? text : "");
}

void ZQ_AudioMan::handleInterComSubject(const char* subject, const char* text)
{
    if (std::strcmp(subject, "COM_SET_AUDIO_PREF") == 0)
    {
        const char* colon = std::strchr(text, ':');
        if (!colon)
        {
            ZQ_STD::logPrintf("error: ZQ_PreferencesAudio::decodeIntercomMessage no delimiter ':' found");
            return;
        }
        setPreference(std::string(text, size_t(colon - text)).c_str(), colon + 1);
    }
    else if (std::strcmp(subject, "COM_REQUEST_AUDIO_PREF") == 0)
    {
        char report[ZQ_PreferencesAudio::reportCapacity];
        ZQ_PreferencesAudio* set = getPreferenceSet();
        if (set && set->getPreferenceString(report, sizeof report, text))
            messageToInterCom("ViewMan", "COM_AUDIO_PREF_STATE_REPORT", report);
        else
            ZQ_STD::logPrintf(
                "ZQ_AudioMan received INTERCOM_MESSAGE_REQUEST_AUDIO_PREF but didn't find matching "
                "preference for message: %s",
                text);
    }
    else if (std::strcmp(subject, "PRESET_CHANGED_VIA_GUI") == 0)
        broadcast(maskAudioObjects, ZQ_Message_PresetChangedViaGui, 0, nullptr);
    else if (std::strcmp(subject, "SET_PLUGIN_INIT_STATE") == 0)
    {
        void* data = const_cast<char*>(text);
        receiveMessage(this, ZQ_Message_InitState, 0, data);
        broadcast(maskAudioObjects, ZQ_Message_InitState, 0, data);
    }
    else if (std::strcmp(subject, "COM_VIEW_INITIALIZED") == 0)
    {
        ZQ_ProductNames names = productNames();
        auto data = SFindDirectory(ZQ_FolderKind::DataFiles, 0, names.makerWord, names.folderName,
                                   names.productName, ZQ_FolderMode::Create);
        // A read-only install cannot be given a support folder: the user's takes its place, as for
        // every file written there, and the data folder is not taken for missing.
        auto support = findWritableDirectory(ZQ_FolderKind::SupportFiles, 0, names);
        if (!data || !support) ZQ_FilesystemSupport::relocateDataFolder(names, nullptr);
    }
}

void ZQ_AudioMan::preferencesReceiveCom(const char* subject, const char* text, ZQ_InterComObject* sender)
{
    if (ZQ_PreferencesAudio* set = getPreferenceSet()) set->receiveCom(subject, text, sender, this);
}

void ZQ_AudioMan::messageToInterCom(const char* addressee, const char* subject, const char* text)
{
    if (!interCom)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::messageToInterCom can't send InterCom is NULL");
        return;
    }
    interCom->queueMessage(addressee, subject, text);
}

// ---------------------------------------------------------------------------------------------
// Audio preferences

// Engage finds or creates the product's preference set and applies the preferences file to it, at every
// instance's start: the file may have changed since the set was made (another process, the editor).
void ZQ_AudioMan::attachPreferences()
{
    ZQ_InstanceRec* rec = getInstanceRec();
    if (!rec || isUnnamedProduct(description)) return;
    rec->preferences = ZQ_InstanceRecs::findOrCreatePreferences(
        description, ZQ_PluginDefinition::findByID(pluginID) != nullptr);
    if (!rec->preferences)
    {
        ZQ_STD::logPrintf("ERROR more than %d %s ZQ_PreferencesAudio instances!",
                          ZQ_InstanceRecs::numPreferenceSets, description.productName);
        ZQ_STD::logPrintf("AudioMan::engage: No preferences yet?!?");
        return;
    }
    AudioPreferenceExtractor extractor(rec->preferences);
    loadPreferencesFile(productNames(), &extractor);
}

void ZQ_AudioMan::setPreference(const char* key, const char* value)
{
    ZQ_PreferencesAudio* set = getPreferenceSet();
    if (!set || !key || !value) return;
    for (int32_t i = 0; i < set->getNumItems(); ++i)
    {
        AudioPrefEnum* item = set->item(i);
        if (std::strcmp(item->getKey(), key) != 0) continue;
        AudioPrefEnum* choice = item->find(value);
        if (!choice) break;
        set->setItem(i, choice);
        if (choice->getOverrideIndex() >= 0) setOverride(choice->getOverrideIndex(), choice->value);
        preferenceChanged(choice);
        return;
    }
    ZQ_STD::logPrintf(
        "ZQ_AudioMan::setPreference called but didn't find matching preference value for \"%s\"", value);
    if (!set->findPreference(key))
        ZQ_STD::logPrintf("ZQ_AudioMan setPreference called but didn't find matching preference for \"%s\"",
                          key);
}

AudioPrefEnum* ZQ_AudioMan::findPreference(const char* key)
{
    ZQ_PreferencesAudio* set = getPreferenceSet();
    return set ? set->findPreference(key) : nullptr;
}

bool ZQ_AudioMan::findPreferenceNumber(const char* key, float& value)
{
    AudioPrefEnum* choice = findPreference(key);
    if (!choice) return false;
    value = float(choice->value);
    return true;
}

void ZQ_AudioMan::preferenceChanged(AudioPrefEnum*) {}

// ---------------------------------------------------------------------------------------------
// Start-up and MIDI assignments

void ZQ_AudioMan::loadPreferences()
{
    if (isUnnamedProduct(description)) return;
    ZQ_STD::logPrintf("loadPreferences() - %s", description.productName);
    ZQ_InstanceRec* rec = getInstanceRec();
    if (getInstanceCount() == 1)
    {
        createMidiPrograms();
        loadCustomParamTable();
        loadMidiAssigns();
    }
    if (ZQ_PreferencesAudio* set = getPreferenceSet())
        for (int32_t i = 0; i < set->getNumItems(); ++i)
        {
            AudioPrefEnum* item = set->item(i);
            setPreference(item->getKey(), item->getName().c_str());
        }
    customParamTable = rec ? rec->customParams : nullptr;
    if (customParamTable)
    {
        std::vector<ZQ_PublishedEntry> entries = customParamTable->publishedEntries();
        paraMan->getInternalIDFromPublished(entries.data(), int32_t(entries.size()));
    }
    else
        ZQ_STD::logPrintf("NO CParamTable in INSTANCE REC");
    setInitialState();
    loadDefaultPreset();
    paraMan->PFold[0] = 0;
}

void ZQ_AudioMan::loadCustomParamTable()
{
    ZQ_InstanceRec* rec = getInstanceRec();
    if (!rec || rec->customParams) return;
    auto* table = new CustomParamTable();
    table->setNumParameters(this);
    table->createCrossReference(this, productNames());
    rec->customParams = table;
}

void ZQ_AudioMan::loadMidiAssigns()
{
    auto path = getMidiAssignFilePath(description.makerWord, description.folderName, description.productName);
    ZQ_STD::logPrintf("getMidiAssignPath(): '%s'", path ? path->string().c_str() : "");
    ZQ_PreferencesAudio* set = getPreferenceSet();
    if (path && set) readMidiAssignFile(*path, set->getMidiAssignMap(), this);
}

// "default.qmp" in the product's presets folder, with the state text's directives allowed.
void ZQ_AudioMan::loadDefaultPreset()
{
    ZQ_ProductNames names = productNames();
    auto folder = findPluginDirectory(ZQ_FolderKind::Presets, 1, &names, ZQ_FolderMode::Create);
    if (!folder) return;
    boost::filesystem::path path = *folder / "default.qmp";
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(path, error)) return;
    paraMan->setAllowDirectives(true);
    loadPreset(path);
    paraMan->setAllowDirectives(false);
}

std::string ZQ_AudioMan::findDataFolder(int32_t kind)
{
    auto folder = findWritableDirectory(kind, 0, productNames());
    return folder ? folder->string() : std::string();
}

void ZQ_AudioMan::saveMidiAssigns()
{
    if (isUnnamedProduct(description)) return;
    if (ZQ_PreferencesAudio* set = getPreferenceSet())
    {
        auto path = getMidiAssignFilePath(description.makerWord, description.folderName,
                                          description.productName, ZQ_FileUse::Write);
        if (path) writeMidiAssignFile(*path, set->getMidiAssignMap(), this);
        set->sendUpdateMessage(interCom);
    }
    writeMidiBankCache();
}

void ZQ_AudioMan::requestMidiAssignSave()
{
    storeWord(midiAssignSaveRequested, uint8_t(1));
}

// Idle timer: files are written here, never on the audio thread.
void ZQ_AudioMan::runDeferredPreferenceWork()
{
    if (!loadWord(midiAssignSaveRequested)) return;
    storeWord(midiAssignSaveRequested, uint8_t(0));
    saveMidiAssigns();
}

// ---------------------------------------------------------------------------------------------
// State hand-over

void ZQ_AudioMan::loadInitState(const char*) {}

void ZQ_AudioMan::setInitialState()
{
    int32_t length = 0;
    const char* state = getStateInfo(&length, nullptr);
    if (state && length > 0) setStateInfo(state, length, 1);
}

const char* ZQ_AudioMan::getStateInfo(int32_t* outLength, const char* header)
{
    if (loadWord(rendering)) ZQ_STD::logPrintf("ALERT getStateInfo INTERRUPTS RENDER");
    if (!paraInterface)
    {
        if (outLength) *outLength = 0;
        return nullptr;
    }
    return paraInterface->getStateInfo(outLength, header);
}

int32_t ZQ_AudioMan::prepareStateInfo(const char* header)
{
    if (stateInfoCache.phase != 0) ZQ_STD::logPrintf("stateInfoCachePhase not 0 during prepare");
    if (stateInfoCache.text) ZQ_FREE(stateInfoCache.text);
    stateInfoCache.text = nullptr;
    stateInfoCache.length = 0;
    int32_t length = 0;
    const char* text = getStateInfo(&length, header);
    if (!text || length < 0) length = 0;
    stateInfoCache.text = static_cast<char*>(ZQ_ALLOC(size_t(length) + 1));
    if (length > 0) std::memcpy(stateInfoCache.text, text, size_t(length));
    stateInfoCache.text[length] = 0;
    stateInfoCache.length = length;
    stateInfoCache.phase = 1;
    return length;
}

const char* ZQ_AudioMan::fetchStateInfo(int32_t* outLength)
{
    if (stateInfoCache.phase != 1) ZQ_STD::logPrintf("stateInfoCachePhase not 1 during fetch");
    if (stateInfoCache.text && stateInfoCache.length > 0)
    {
        if (outLength) *outLength = stateInfoCache.length;
        stateInfoCache.phase = 0;
        return stateInfoCache.text;
    }
    ZQ_STD::logPrintf("stateInfoCache was empty during fetchStateInfo");
    if (outLength) *outLength = 0;
    return nullptr;
}

void ZQ_AudioMan::setStateInfo(const char* text, int32_t length, int32_t mode)
{
    if (!paraInterface || !text || length < 0) return;
    // The writer's buffer may be the one the reader fills, so the reader gets its own copy.
    char* copy = static_cast<char*>(ZQ_ALLOC(size_t(length) + 1));
    std::memcpy(copy, text, size_t(length));
    copy[length] = 0;
    const auto alert = [this](bool anotherLoad)
    {
        if (anotherLoad) ZQ_STD::logPrintf("ALERT: setStateInfo interrupts setStateInfo");
        if (loadWord(rendering)) ZQ_STD::logPrintf("ALERT PRESET INTERRUPTS RENDER");
    };
    {
        // From here blocks of other threads play the mute and leave the tree alone; a block that is
        // rendering finishes first. The fade is this load's until the load ends.
        const ZQ_TreeGate::Load load(treeGate, alert);
        storeWord(presetFadeGain, 0.0f);
        storeWord(presetFadeStage, int32_t(presetFade_Loading));
        paraInterface->setStateInfo(copy, length, mode);
        takePresetNameLine(std::string_view(copy, size_t(length)));
        storeWord(presetFadeStage, int32_t(presetFade_Start));
    }
    ZQ_FREE(copy);
}

// After the text's own file name: the name line keeps that name (and its extension) when both name the
// same preset.
void ZQ_AudioMan::takePresetNameLine(std::string_view text)
{
    constexpr std::string_view prefix = "#pgm=";
    if (!paraMan || text.substr(0, prefix.size()) != prefix) return;
    std::string line(text.substr(prefix.size(), text.find_first_of("\r\n") - prefix.size()));
    line.resize(std::min(line.size(), sizeof paraMan->PFile - 1));
    if (line.empty() || line == "...") return;
    char named[sizeof paraMan->PFile + 1], current[sizeof paraMan->PFile + 1];
    copyPreferenceText(named, sizeof named, line.c_str());
    ZQ_STD::stripExtension(named, knownPresetExtensions);
    getPresetName(current, int32_t(sizeof current));
    if (std::strcmp(named, current) == 0) return;
    const int32_t index = findParameterIndex("PCore", "PFile");
    if (index >= 0) setParameterValueComplex(index, line.c_str(), int32_t(line.size()) + 1);
}

void ZQ_AudioMan::importStateInfo()
{
    ZQ_STD::logPrintf("Call to deprecated method ZQ_AudioMan::importStateInfo()");
}

// ---------------------------------------------------------------------------------------------
// Preset name and folder, preset adapters

void ZQ_AudioMan::getPresetName(char* buffer, int32_t size)
{
    if (!paraMan || !buffer || size < 1) return;
    if (size > 256) size = 256;
    char name[sizeof paraMan->PFile + 1];
    copyPreferenceText(name, sizeof name, paraMan->PFile);
    ZQ_STD::stripExtension(name, knownPresetExtensions);
    name[std::min<size_t>(std::strlen(name), size_t(size - 1))] = 0;
    size_t length = std::strlen(name);
    bool unnamed = length == 0 || (name[0] == '.' && (length < 3 || name[1] == '.'));
    copyPreferenceText(buffer, size_t(size), unnamed ? "initialize" : name);
}

void ZQ_AudioMan::setPresetName(const char* text)
{
    if (!paraMan) return;
    char name[255];
    copyPreferenceText(name, sizeof name, text);
    ZQ_STD::stripExtension(name, knownPresetExtensions);
    int32_t index = findParameterIndex("PCore", "PFile");
    const ZQ_ParameterInfo* info = index >= 0 ? paraMan->getInfo(index) : nullptr;
    if (!info) return;
    setParameterValueComplex(index, name, int32_t(info->maxValue));
}

void ZQ_AudioMan::getPresetFolder(char* buffer, int32_t size)
{
    if (!paraMan || !buffer || size < 1) return;
    copyPreferenceText(buffer, size_t(size), paraMan->PFold);
}

int32_t ZQ_AudioMan::addPresetAdapter(ZQ_PresetAdapter* adapter)
{
    for (int32_t i = 0; i < numPresetAdapters; ++i)
    {
        if (presetAdapters.slots[i]) continue;
        presetAdapters.slots[i] = adapter;
        return i;
    }
    return -1;
}

ZQ_PresetAdapter* ZQ_AudioMan::findPresetAdapter(const char* productName)
{
    if (!productName) return nullptr;
    for (ZQ_PresetAdapter* adapter : presetAdapters.slots)
    {
        if (!adapter) break;
        if (std::strcmp(adapter->getProductName(), productName) == 0) return adapter;
    }
    return nullptr;
}
