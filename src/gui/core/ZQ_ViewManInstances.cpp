// The process-wide instance records and preference views, and the view manager as owner of its own
// preferences: the GUI size, the graphics gamma, the skin and the copy of the audio preferences.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_ImageLoader.h"
#include "gui/core/ZQ_PreferenceDescriptions.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewInstanceRecord.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/PrefRec.h"
#include "params/ZQ_GUIScale.h"
#include "params/ZQ_PreferenceOptionTexts.h"
#include "params/ZQ_PreferencesView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr int32_t maxPreferenceViews = 32;
constexpr int32_t maxSkinChoices = 20;
constexpr int32_t guiScaleSteps = ZQ_ViewMan::numGUIScaleSteps;
static_assert(guiScaleSteps == ZQ_GUIScale::numSteps);
constexpr const float (&guiScales)[guiScaleSteps] = ZQ_GUIScale::factors;

// Process-wide, used on the editor's thread only.
ZQ_ViewInstanceRecord* firstRecord = nullptr;
std::array<ZQ_PreferencesView*, maxPreferenceViews> preferenceViews{};
int32_t preferenceViewsCreated = 0;

// The "DefaultSkin" description: its choices are the installed themes, so it is made at run time.
ZQ_PreferenceDescription skinDescription{};
ZQ_ValueName skinChoices[maxSkinChoices] = {};
bool skinDescriptionBuilt = false;

// The view manager's own preferences, after "DefaultSkin", in the order they are registered.
constexpr std::pair<const char*, const char*> ownPreferences[] = {
    {"AudioPrefs", "BaseLatencyBuffer16"},
    {"AudioPrefs", "SmoothMidiCtrls"},
    {"AudioPrefs", "Control A Default"},
    {"AudioPrefs", "Control B Default"},
    {"AllViews", "Graphics Gamma"},
    {"All", "MouseWheel Raster"},
    {"AllViews", "DefaultUISize"},
    {"AllViews", "KeyControl"},
    {"AllViews", "Text Antialiasing"},
    {"AudioPrefs", "NKS Auto Map"},
    {"AudioPrefs", "NKS Colour Fit"},
    {"AudioPrefs", "Output Clipper Threshold"},
    {"AudioPrefs", "Output Clipper Algorithm"},
};

using ZQ_STD::same;

std::string_view bounded(const char* text, size_t size)
{
    return {text, strnlen(text, size)};
}

void copyName(char* target, size_t size, std::string_view text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = 0;
}

// The position of text among the options, or -1.
int32_t findOption(const ZQ_PreferenceOptionList& options, const char* text)
{
    for (int32_t i = 0; text && i < options.count; ++i)
        if (std::strcmp(options.texts[i], text) == 0) return i;
    return -1;
}

bool isAudioPreference(const ZQ_PreferenceDescription& description)
{
    return description.scope == ZQ_PreferenceDescription::scopeAudio;
}

ZQ_ViewInstanceRecord* findRecord(std::string_view name)
{
    for (ZQ_ViewInstanceRecord* record = firstRecord; record; record = record->next)
        if (name == record->name) return record;
    return nullptr;
}

ZQ_PreferencesView* findPreferenceView(const char* name)
{
    for (ZQ_PreferencesView* view : preferenceViews)
        if (view && std::strcmp(view->name, name) == 0) return view;
    return nullptr;
}

ZQ_PreferencesView* createPreferenceView(const char* name)
{
    for (ZQ_PreferencesView*& entry : preferenceViews)
        if (!entry)
        {
            entry = new ZQ_PreferencesView(name);
            ++preferenceViewsCreated;
            ZQ_STD::logPrintf("new instance of ZQ_PreferencesView created for %s # %d, %d", name,
                              int(preferenceViewsCreated), int(reinterpret_cast<uintptr_t>(entry)));
            return entry;
        }
    ZQ_STD::logPrintf("ERROR more than %d %s ZQ_PreferencesView instances!", int(maxPreferenceViews), name);
    return nullptr;
}

ZQ_ViewInstanceRecord* createRecord(std::string_view name)
{
    auto* record = new ZQ_ViewInstanceRecord;
    copyName(record->name, sizeof record->name, name);
    record->preferencesView = findPreferenceView(record->name);
    if (record->preferencesView)
        ZQ_STD::logPrintf("found existing ZQ_PreferencesView");
    else
        record->preferencesView = createPreferenceView(record->name);
    ZQ_ViewInstanceRecord** tail = &firstRecord;
    while (*tail)
        tail = &(*tail)->next;
    *tail = record;
    return record;
}

// Builds the "DefaultSkin" description for the installed themes, again only when their number changed.
const ZQ_PreferenceDescription& describeSkins(const ZQ_ViewMan& viewMan, int32_t themeCount)
{
    const int32_t count = std::min(themeCount, maxSkinChoices);
    if (skinDescriptionBuilt && skinDescription.optionCount == count) return skinDescription;
    for (int32_t i = 0; i < count; ++i)
        copyName(skinChoices[i], sizeof skinChoices[i], viewMan.getTheme(i)->name);
    skinDescription = {"AllViews", "DefaultSkin", "",   0, ZQ_PreferenceDescription::scopeControlType,
                       0,          skinChoices,   count};
    copyName(skinDescription.defaultValue, sizeof skinDescription.defaultValue, viewMan.getTheme(0)->name);
    skinDescriptionBuilt = true;
    return skinDescription;
}
} // namespace

ZQ_ProductNames ZQ_ViewMan::getProductNames() const
{
    return {bounded(description.makerWord, sizeof description.makerWord),
            bounded(description.folderName, sizeof description.folderName),
            bounded(description.productName, sizeof description.productName)};
}

ZQ_ViewInstanceRecord* ZQ_ViewMan::findInstanceRecord() const
{
    return findRecord(bounded(description.productName, ZQ_ViewInstanceRecord::nameSize - 1));
}

ZQ_ViewInstanceRecord* ZQ_ViewMan::getInstanceRecord()
{
    if (ZQ_ViewInstanceRecord* record = findInstanceRecord()) return record;
    return createRecord(bounded(description.productName, ZQ_ViewInstanceRecord::nameSize - 1));
}

int32_t ZQ_ViewMan::getInstanceID()
{
    return getInstanceRecord()->users;
}

void ZQ_ViewMan::releaseInstanceRecord()
{
    ZQ_ViewInstanceRecord* record = findInstanceRecord();
    if (!record)
    {
        ZQ_STD::logPrintf("NO RECORD");
        return;
    }
    // An editor that was never set up is no user; the count never goes below zero.
    if (record->users > 0) --record->users;
    if (record->users > 0)
    {
        ZQ_STD::logPrintf("Records Still existing: %d", int(record->users));
        return;
    }
    if (record->preferencesView)
        record->preferencesView->storePreferences(getProductNames(), getAuthor().c_str());
}

void ZQ_ViewMan::destroyInstanceRecords()
{
    while (ZQ_ViewInstanceRecord* record = firstRecord)
    {
        firstRecord = record->next;
        ZQ_STD::logPrintf("~ZQ_ViewInstanceRecord for %s", record->name);
        for (ZQ_PreferencesView*& entry : preferenceViews)
            if (record->preferencesView && entry == record->preferencesView)
            {
                ZQ_STD::logPrintf("ZQ_PreferencesView::destroy instance destroyed");
                delete entry;
                entry = nullptr;
            }
        delete record;
    }
}

void ZQ_ViewMan::getPreferenceDescriptions(Descriptions& list)
{
    if (themes.size() > 1) list.push_back(&describeSkins(*this, int32_t(themes.size())));
    for (const auto& [section, key] : ownPreferences)
        if (const ZQ_PreferenceDescription* description = ZQ_PreferenceDescriptions::find(section, key))
            list.push_back(description);
}

std::string ZQ_ViewMan::chooseDefaultSkin()
{
    std::filesystem::path chosen;
    if (getStartupThemeIndex(chosen) != 0)
    {
        for (const ZQ_ThemeRecord& theme : themes)
            if (theme.scriptPath == chosen) return theme.name;
        return {};
    }
    std::string name;
    if (readDefaultThemeName(name)) return name;
    return std::string(bounded(description.productName, sizeof description.productName)) + ".txt";
}

void ZQ_ViewMan::registerViewsPreferenceListeners()
{
    ZQ_PreferencesView* view = getPreferencesView();
    Descriptions own;
    getPreferenceDescriptions(own);
    for (const ZQ_PreferenceDescription* description : own)
    {
        const char* section = description->section;
        const char* key = description->key;
        const int32_t id = description->id;
        const bool audio = isAudioPreference(*description);
        if (!getPreference(section, key, id))
        {
            if (same(key, "DefaultSkin"))
                storePreference(section, key, chooseDefaultSkin().c_str(), id, description->scope, false);
            else if (audio)
                setPreference(section, key, description->defaultValue, id, description->scope, false);
            else
                storePreference(section, key, description->defaultValue, id, description->scope, false);
        }
        PrefRec* record = view ? view->getSetupPreferences(section, key, id) : nullptr;
        if (!record)
            ZQ_STD::logPrintf("ZQ_PreferencesView::setPreferenceUIInf: can't set description because "
                              "preference is null: %s",
                              key);
        else
            view->setPreferenceUIInf(record, description->optionCount,
                                     reinterpret_cast<const char*>(description->options));
        if (audio || handlesPreference(key)) registerListenerToPreference(section, key, id, this);
        if (audio && viewInterface)
            viewInterface->sendInterComMessage("AudioMan", "COM_REQUEST_AUDIO_PREF", key);
    }
}

void ZQ_ViewMan::unregisterViewsPreferenceListeners()
{
    ZQ_STD::logPrintf("ZQ_ViewMan::unregisterViewsPreferenceListeners");
    Descriptions own;
    getPreferenceDescriptions(own);
    for (const ZQ_PreferenceDescription* description : own)
        if (handlesPreference(description->key))
        {
            ZQ_STD::logPrintf("unregister %s from prefs", getName());
            unregisterListenerToPreference(description->section, description->key, description->id, this);
        }
}

bool ZQ_ViewMan::handlesPreference(const char* key)
{
    if (same(key, "DefaultSkin") || same(key, "Graphics Gamma")) return true;
    for (const auto& [section, ownKey] : ownPreferences)
        if (same(key, ownKey))
            if (const ZQ_PreferenceDescription* description =
                    ZQ_PreferenceDescriptions::find(section, ownKey))
                return isAudioPreference(*description);
    return false;
}

void ZQ_ViewMan::notifyPreferenceChanged(const char* key, const char* value)
{
    if (same(key, "Graphics Gamma"))
    {
        // Images the loader decodes from now on get the new gamma as well.
        takeGraphicsGammaForLoader();
        if (ZQ_Graphic* first = graphics.getFirstGraphic()) first->reload(true);
        repaintAll();
        return;
    }
    if (same(key, "DefaultSkin"))
    {
        if (skinDescriptionBuilt) selectSkin(value);
        return;
    }
    if (!handlesPreference(key) || !viewInterface) return;
    const std::string message = std::string(key) + ":" + (value ? value : "");
    viewInterface->sendInterComMessage("AudioMan", "COM_SET_AUDIO_PREF", message.c_str());
}

void ZQ_ViewMan::selectSkin(const char* name)
{
    for (int32_t i = 0; i < skinDescription.optionCount; ++i)
    {
        const ZQ_ThemeRecord* theme = same(skinChoices[i], name) ? getTheme(i) : nullptr;
        if (!theme) continue;
        keepThemeInState(*theme);
        startTimedSetup(i);
    }
}

void ZQ_ViewMan::keepThemeInState(const ZQ_ThemeRecord& theme)
{
    // The text fills the parameter's whole size, as a string parameter's value does.
    const ZQ_ParameterInfo* file = viewInterface ? viewInterface->findParameter("PCore", "GFile") : nullptr;
    if (!file) return;
    std::vector<char> text(std::max<size_t>(size_t(std::max(file->maxValue, 0.0f)), 1), 0);
    copyName(text.data(), text.size(), theme.name);
    viewInterface->view_setParameter(file->ParamID, text.data());
}

float ZQ_ViewMan::getGUIScaleStep(int32_t index)
{
    return index >= 0 && index < numGUIScaleSteps ? guiScales[index] : 1.0f;
}

int32_t ZQ_ViewMan::graphicsGammaIndex(const char* stored)
{
    if (!stored) return -1;
    const int32_t named = findOption(ZQ_PreferenceOptionTexts::gamma, stored);
    if (named >= 0) return named;
    char* end = nullptr;
    const long number = std::strtol(stored, &end, 10);
    return end != stored && *end == 0 && number >= 0 && number <= 4 ? int32_t(number) : -1;
}

int32_t ZQ_ViewMan::getGraphicsGamma()
{
    if (imageLoader->isLoaderThread()) return imageLoader->getGraphicsGamma();
    const char* stored = getPreference("AllViews", "Graphics Gamma", 0);
    if (!stored)
    {
        ZQ_STD::logPrintf("ALERT! int\tZQ_ViewMan::getGraphicsGamma() value undefined");
        return 2;
    }
    const int32_t index = graphicsGammaIndex(stored);
    if (index >= 0) return index;
    ZQ_STD::logPrintf("ALERT! int\tZQ_ViewMan::getGraphicsGamma() undefined value");
    return 2;
}

void ZQ_ViewMan::setGraphicsGamma(int32_t index)
{
    const ZQ_PreferenceOptionList& names = ZQ_PreferenceOptionTexts::gamma;
    // A negative index has no name either.
    if (index < 0 || index >= names.count)
    {
        ZQ_STD::logPrintf("inGamma %d", int(index));
        index = 2;
    }
    const char* name = names.texts[index];
    if (same(getPreference("AllViews", "Graphics Gamma", 0), name))
    {
        ZQ_STD::logPrintf("inGamma == graphicsGamma - %d", int(index));
        return;
    }
    storePreference("AllViews", "Graphics Gamma", name, 0, ZQ_PreferenceDescription::scopeControlType, true);
    ZQ_STD::logPrintf("graphics Gamma %s", name);
    if (ZQ_Graphic* first = graphics.getFirstGraphic())
    {
        ZQ_STD::logPrintf("RELOAD INITIATED");
        first->reload(true);
    }
}

void ZQ_ViewMan::applyStoredGraphicsGamma()
{
    const char* stored = getStringPreference("AllViews", "Graphics Gamma", 0, "neutral",
                                             ZQ_PreferenceDescription::scopeControlType);
    const int32_t index = findOption(ZQ_PreferenceOptionTexts::gamma, stored);
    if (index >= 0) setGraphicsGamma(index);
}

bool ZQ_ViewMan::applyScaleStep(int32_t index, const char* logLine)
{
    if (index < 0 || index >= guiScaleSteps)
    {
        ZQ_STD::logPrintf("GUIScale on init: no scale for step %d, kept %f", int(index), double(mapping.guiScale));
        return false;
    }
    mapping.guiScale = guiScales[index];
    mapping.inverseGUIScale = 1.0f / mapping.guiScale;
    ZQ_STD::logPrintf(logLine, int(index), double(mapping.guiScale));
    if (ZQ_Context* context = getDrawingContext()) context->setScale(mapping.guiScale, 0.0f, 0.0f);
    return true;
}

void ZQ_ViewMan::applyInitialGUIScale()
{
    const ZQ_ParameterInfo* info = viewInterface ? viewInterface->findParameter("PCore", "GScale") : nullptr;
    if (!info)
    {
        ZQ_STD::logPrintf("NO GUIScale on init");
        return;
    }
    const auto* value = static_cast<const float*>(viewInterface->getParameterValuePtr(info->ParamID));
    const float step = value ? *value : 0.0f;
    if (step != 0.0f)
    {
        applyScaleStep(int32_t(step) + 3, "GUIScale on init %d -> %f");
        return;
    }
    ZQ_STD::logPrintf("NO INITIAL SCALE, try to load default scale");
    const int32_t index = findOption(ZQ_PreferenceOptionTexts::userInterfaceSize,
                                     getPreference("AllViews", "DefaultUISize", 0));
    if (index >= 0) applyScaleStep(index, "GUIScale on init by default ui scalse from prefs %d -> %f");
}

void ZQ_ViewMan::createPresetList()
{
    const ZQ_ParameterInfo* file = viewInterface ? viewInterface->findParameter("PCore", "GFile") : nullptr;
    // The text parameter's size is the longest preset name the list takes.
    if (file) viewInterface->createPresetList("Presets", "main", PresetListPlugin, uint32_t(file->maxValue));
}

void ZQ_ViewMan::showPreferencesPane()
{
    if (!root) return;
    if (!findNamedNode(root, "preferencesPane"))
    {
        ZQ_STD::logPrintf("rootControl.name %s", root->getName());
        if (pathSlots.get(pathPreferencesMenu))
        {
            const char* parent = findNamedNode(root, "MainPane") ? "MainPane" : root->getName();
            loadSetup(*pathSlots.get(pathPreferencesMenu), 0, parent);
        }
    }
    if (auto* pane = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, "preferencesPane")))
        pane->setVisible(true, ZQ_ViewControl::allLayers, false);
    else
        ZQ_STD::logPrintf("preferencesPane still not loaded!!");
}
