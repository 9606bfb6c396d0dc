#include "gui/controls/ZQ_View_InfoDisplay.h"

#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_InfoDisplayPresets.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char infoTypeName[] = "InfoDisplay";
constexpr int32_t infoIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition infoDisplayPorts[] = {{0, "integer", 1, infoIntegerTypes},
                                                  {1, "MIDILearnMode", 1, infoIntegerTypes},
                                                  {2, "MIDILearnType", 1, infoIntegerTypes},
                                                  {3, "Display PAGES", 1, infoIntegerTypes}};
constexpr char infoDisplayColours[3][32] = {"Background", "Border", "Text"};
constexpr char infoDisplayGraphics[1][32] = {"Background"};
constexpr int32_t infoSlotBackground = 0, slotBorder = 1, slotText = 2;
constexpr int32_t portMode = 0, portMidiMode = 1, portMidiType = 2, portPages = 3;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t commandChooseMode = 23;
constexpr int32_t commandSetParameter = 25;
constexpr int32_t indexPreset = 2, indexChannel = 200, indexSurround = 300, indexInit = 400,
                  indexChannelInfo = 100;
constexpr uint32_t checked = ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked;
constexpr int32_t shortValueText = 14;
constexpr size_t largeNameLength = 15, mediumNameLength = 26;
constexpr int32_t fileFormatPreset = 3, fileFormatOther = 4;
constexpr const char* channelNames[] = {"auto/surround", "multichannel", "stereo 1+2",     "stereo 3+4",   "stereo 5+6",
                                        "stereo 7+8",    "mono",         "stereo-surround", "mono-surround"};
constexpr const char* surroundNames[] = {"all channels", "no lfe", "dry c + lfe"};
// What could end the meta comment of the init state or start a script or an InterCom field.
constexpr const char* authorHazards[] = {"*/", "<?", "?>", "\\@", "\\#", "\\+"};

int32_t infoCode(int32_t index, int32_t command)
{
    return int32_t(uint32_t(index) << 16) | command;
}

int64_t nowTicks()
{
    return ZQ_Clock::getNanoseconds() / 100;
}
} // namespace

ZQ_View_InfoDisplay::ZQ_View_InfoDisplay(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_FontControl(viewMan, bounds), alive(std::make_shared<ZQ_View_InfoDisplay*>(this))
{
    nameAfterType(*this, infoTypeName);
    factory = &create;
    setupControl(ZQ_GuiObject::flagStatusDisplay, 4, infoDisplayPorts, 0, nullptr, 3, infoDisplayColours, 1, infoDisplayGraphics,
                 true);
    if (viewMan)
        std::snprintf(productText, sizeof productText, "%s", viewMan->getProcessDescription().displayName);
}

ZQ_View_InfoDisplay::~ZQ_View_InfoDisplay() = default;

ZQ_ViewControl* ZQ_View_InfoDisplay::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* made = new ZQ_View_InfoDisplay(viewMan, bounds);
    made->registerButtonActions();
    return made;
}

const char* ZQ_View_InfoDisplay::getControlType() const
{
    return infoTypeName;
}

void ZQ_View_InfoDisplay::passStatusOn(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (ZQ_ViewControl* next = getNextStatusDisplay()) next->receiveMessage(sender, message, param, data);
}

void ZQ_View_InfoDisplay::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_StatusInfo:
        if ((messageLock == 0 || param == 1) && param >= 0 && param < 31 && (infoDisplayType >> param) & 1)
        {
            statusKind = param;
            statusTicks = statusTicksShown;
            redraw();
        }
        passStatusOn(sender, message, param, data);
        return;
    case ZQ_Message_DropFeedback:
        if (const auto* session = static_cast<ZQ_DragDrop::Session*>(data); session && session->getCore())
        {
            const ZQ_DragDrop::Feedback& feedback = session->getCore()->feedback;
            dropText = feedback.message;
            if (const size_t at = dropText.find("%1"); at != std::string::npos)
                dropText.replace(at, 2, feedback.insert);
        }
        else
            dropText.clear();
        redraw();
        return;
    case ZQ_Message_JobProgress:
        if (auto* job = static_cast<std::shared_ptr<ZQ_FileArchive::SharedProgress>*>(data)) progress = *job;
        redraw();
        return;
    case ZQ_Message_PresetName:
    {
        const char* text = data ? static_cast<const char*>(data) : "";
        if (presetName != text) refitText = true;
        presetName = text;
        statusTicks = 0;
        redraw();
        passStatusOn(sender, message, param, data);
        updateModeIndex();
        messageLock = lockTicks;
        return;
    }
    case ZQ_Message_PresetChanged:
        messageLock = lockTicks;
        break;
    default:
        break;
    }
    ZQ_FontControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_InfoDisplay::buildTexts(std::unique_ptr<char[][nameSize]>& table, const ZQ_ParameterInfo& parameter,
                                     const char* format, const char* lastFormat)
{
    table.reset();
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const int32_t last = int32_t(parameter.maxValue - parameter.minValue);
    if (!bridge || last < 0) return;
    table = std::make_unique<char[][nameSize]>(size_t(last + 1));
    for (int32_t i = 0; i <= last; ++i)
    {
        const float v = parameter.minValue + float(i);
        char text[nameSize] = {};
        bridge->getParameterText(parameter.ParamID, &v, text, sizeof text);
        std::snprintf(table[i], nameSize, i < last ? format : lastFormat, text);
    }
}

void ZQ_View_InfoDisplay::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && parameter->kind() == ZQ_PARAM_INTEGER)
    {
        if (port == portMode)
        {
            modeCount = int32_t(parameter->maxValue);
            buildTexts(modeNames, *parameter, "%s mode", "%s mode (native)");
        }
        else if (port == portMidiMode)
            buildTexts(midiModeNames, *parameter, "%s", "%s");
        else if (port == portMidiType)
            buildTexts(midiTypeNames, *parameter, "%s", "%s");
    }
    ZQ_FontControl::connectParameterPort(port, parameter);
}

void ZQ_View_InfoDisplay::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    ZQ_FontControl::setVisible(show, mask, siblingsToo);
    if (show && isVisible()) connectFreePorts();
}

void ZQ_View_InfoDisplay::connectFreePorts()
{
    // This product names no version module, so the compatibility-mode port stays free.
    static constexpr struct
    {
        int32_t port;
        const char* key;
    } coreParameters[] = {{portMidiMode, "MidiL"}, {portMidiType, "MidiT"}, {portPages, "PagesOn"}};
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (const auto& wanted : coreParameters)
        if (!getParamInfo(wanted.port) && bridge->findParameter("PCore", wanted.key))
            connectParameter(infoDisplayPorts[wanted.port].name, "PCore", wanted.key, nullptr);
}

void ZQ_View_InfoDisplay::updateModeIndex()
{
    const ZQ_ParameterInfo* mode = getParamInfo(portMode);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (isVisible() && mode && bridge) modeIndex = int32_t(bridge->getParameterValue(mode->ParamID, false));
}

bool ZQ_View_InfoDisplay::mouseEnter(ZQ_Point, ZQ_Point)
{
    if (statusTicks != 0)
    {
        statusTicks = 0;
        redraw();
    }
    return true;
}

ZQ_ViewControl* ZQ_View_InfoDisplay::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    if (viewMan && !viewMan->isEditMode() && isVisible() && channelInfo && point.x >= bounds.x &&
        point.x <= bounds.x + bounds.w && point.y >= bounds.y && point.y <= bounds.y + bounds.h + channelReach)
        return this;
    return ZQ_FontControl::getControlInPoint(point, relative, best);
}

void ZQ_View_InfoDisplay::readProgress()
{
    bool changed = false;
    const std::string title = progress->getMessage();
    if (title != progressTitle)
    {
        progressTitle = title;
        changed = true;
    }
    progressTotal = progress->getTotal();
    progressIndex = progress->getCurrent();
    const float percent = std::round(progress->getProgress());
    if (std::fabs(percent - progressPercent) > 0.1f)
    {
        progressPercent = percent;
        changed = true;
    }
    if (progress->isFinished())
    {
        if (!progressFinished)
        {
            progressFinished = true;
            progressFinishTime = nowTicks();
        }
        else if ((nowTicks() - progressFinishTime) / 10000000LL > progressLinger / 10000000LL)
        {
            progressFinished = false;
            progress.reset();
            changed = true;
        }
    }
    if (changed) redraw();
}

void ZQ_View_InfoDisplay::timer()
{
    if (messageLock > 0) --messageLock;
    if (statusTicks > 0 && --statusTicks == 0) redraw();
    if (--modeRefreshTicks < 0 && getParamInfo(portMode))
    {
        const int32_t before = modeIndex;
        updateModeIndex();
        if (modeIndex != before) redraw();
        modeRefreshTicks = modeRefreshInterval;
    }
    if (progress) readProgress();
}

ZQ_Rect ZQ_View_InfoDisplay::lineRect(float offset) const
{
    return {bounds.x, bounds.y + offset * bounds.h, bounds.w, bounds.h};
}

const std::string& ZQ_View_InfoDisplay::getShownName() const
{
    const bool named = !presetName.empty() && presetName != "initialize" && presetName != "-- INIT --";
    return named ? presetName : idleName;
}

ZQ_View_InfoDisplay::View ZQ_View_InfoDisplay::currentView() const
{
    if (progress) return View::progress;
    if (!dropText.empty()) return View::drop;
    if (statusTicks > 0) return View::status;
    if (!getShownName().empty()) return View::presetName;
    return View::idle;
}

void ZQ_View_InfoDisplay::draw(ZQ_Context* context)
{
    if (!context) return;
    context->pushClip();
    context->clipTo(bounds);
    ZQ_ControlDrawing::drawDisplayFrame(*context, graphics[0], colours[infoSlotBackground],
                                        colours[slotBorder], bounds);
    context->setFont(font);
    context->setFontSize(fontSize);
    const ZQ_Rect text = {bounds.x + 2, bounds.y + 1, bounds.w - 4, bounds.h};
    if (colours[slotText])
        context->setPaintColour(colours[slotText]);
    else
        context->setColourRGBA(0x000000FFu);
    switch (currentView())
    {
    case View::progress:
        drawProgress(context, text);
        break;
    case View::drop:
        context->drawText(dropText.c_str(), bounds, 1, 1);
        break;
    case View::status:
        drawStatus(context, text);
        break;
    case View::presetName:
        drawModeText(context, text);
        drawPresetName(context, text);
        break;
    case View::idle:
        drawModeText(context, text);
        context->drawText(productText, lineRect(topOffset), 0, 0);
        break;
    }
    context->popClip();
}

void ZQ_View_InfoDisplay::drawProgress(ZQ_Context* context, const ZQ_Rect&)
{
    if (!progressTitle.empty())
    {
        const std::string line = progressTotal > 1 ? std::to_string(progressIndex) + "/" +
                                                         std::to_string(progressTotal) + ":" + progressTitle
                                                   : progressTitle;
        context->drawText(line.c_str(), lineRect(topOffset), 0, 0);
    }
    ZQ_Colour* textColour = colours[slotText];
    const float r = textColour ? textColour->getRed() : 0.0f, g = textColour ? textColour->getGreen() : 0.0f,
                b = textColour ? textColour->getBlue() : 0.0f;
    context->setColour(r * 0.5f, g * 0.5f, b * 0.5f, 1.0f);
    const ZQ_Rect line = lineRect(bottomOffset);
    const ZQ_Rect bar = {line.x, line.y, line.w, fontSize + 3.0f};
    context->strokeRect(bar, 1.0f);
    context->fillRect({bar.x, bar.y, bar.w * progressPercent / 100.0f, bar.h});
    if (textColour)
        context->setPaintColour(textColour);
    else
        context->setColourRGBA(0x000000FFu);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3.0f%%", double(progressPercent));
    context->drawText(percent, bar, 1, 1);
}

void ZQ_View_InfoDisplay::drawStatus(ZQ_Context* context, const ZQ_Rect&)
{
    const ZQ_StatusInfo* status = viewMan ? viewMan->getStatusInfo(statusKind) : nullptr;
    if (!status) return;
    if (statusKind == 0 && status->module) context->drawText(status->module->displayName, lineRect(topOffset), 0, 0);
    context->drawText(status->parameterName, lineRect(bottomOffset), 0, 0);
    if (std::strlen(status->text) < size_t(shortValueText))
    {
        context->setFontSize(bigFontScale * fontSize);
        context->drawText(status->text, lineRect(bigOffset), 2, 1);
        context->setFontSize(fontSize);
    }
    else
        context->drawText(status->text, lineRect(bottomOffset), 2, 0);
}

void ZQ_View_InfoDisplay::drawModeText(ZQ_Context* context, const ZQ_Rect& text)
{
    const ZQ_ParameterInfo* mode = getParamInfo(portMode);
    if (!mode || !modeNames || modeCount <= 0 || modeIndex >= modeCount) return;
    const int32_t at = modeIndex - int32_t(mode->minValue);
    if (at < 0 || at > int32_t(mode->maxValue - mode->minValue)) return;
    std::string shown = modeNames[at];
    if (const size_t blank = shown.find(' ', 1); blank != std::string::npos) shown.resize(blank);
    ZQ_Colour* textColour = colours[slotText];
    const float alpha = textColour ? textColour->getAlpha() : 1.0f;
    context->setColour(textColour ? textColour->getRed() : 0.0f, textColour ? textColour->getGreen() : 0.0f,
                       textColour ? textColour->getBlue() : 0.0f, alpha * 0.1f);
    context->setFontSize(bigFontScale * fontSize);
    context->drawText(shown.c_str(), text, 2, 1);
    context->setFontSize(fontSize);
    if (textColour)
        context->setPaintColour(textColour);
    else
        context->setColourRGBA(0x000000FFu);
}

void ZQ_View_InfoDisplay::drawPresetName(ZQ_Context* context, const ZQ_Rect&)
{
    // A blank of the font size from either side.
    ZQ_Rect line = lineRect(bigOffset);
    line.x += fontSize;
    line.w = std::max(0.0f, line.w - 2.0f * fontSize);
    if (refitText)
    {
        refitText = false;
        const float large = bigFontScale * fontSize;
        auto fits = [&](float size)
        {
            context->setFontSize(size);
            return context->getStringWidth(getShownName()) < line.w;
        };
        const size_t length = getShownName().size();
        if (length <= largeNameLength && fits(large))
        {
            messageFontSize = large;
            messageVAlign = 0;
        }
        else if (length <= mediumNameLength && fits(large * 2.0f / 3.0f))
        {
            messageFontSize = large * 2.0f / 3.0f;
            messageVAlign = 1;
        }
        else
        {
            messageFontSize = 1.15f * fontSize;
            messageVAlign = 1;
        }
    }
    context->setFontSize(messageFontSize);
    context->drawText(getShownName().c_str(), line, 1, messageVAlign);
    context->setFontSize(fontSize);
}

void ZQ_View_InfoDisplay::addMidiMenus(int32_t modifiers)
{
    ZQ_ViewControl* root = viewMan->getRootControl();
    if (root && findNamedNode(root, "MidiLearnPane")) return;
    const ZQ_ParameterInfo* learnMode = getParamInfo(portMidiMode);
    const ZQ_ParameterInfo* learnType = getParamInfo(portMidiType);
    if (!(modifiers & modifierSecondary) || !learnMode || !learnType)
    {
        ZQ_STD::logPrintf("( inModifiers & ZQ_ctrl && ports[ 1 ].ParamInfo != NULL && ports[ 2 ].ParamInfo != NULL ) "
                          "false");
        return;
    }
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const int32_t menu = viewMan->addSubMenu(0, "MIDI Controllers", nullptr, false);
    auto addValues = [&](const ZQ_ParameterInfo& parameter, const std::unique_ptr<char[][nameSize]>& names)
    {
        const int32_t current = int32_t(std::floor(bridge->getParameterValue(parameter.ParamID, false) + 0.5f));
        for (int32_t v = int32_t(parameter.minValue); v <= int32_t(parameter.maxValue); ++v)
            viewMan->addMenuItem(menu, infoCode(v, commandSetParameter),
                                 names ? names[v - int32_t(parameter.minValue)] : "", nullptr,
                                 v == current ? checked : ZQ_Menu::flagCheckable,
                                 const_cast<ZQ_ParameterInfo*>(&parameter));
    };
    addValues(*learnMode, midiModeNames);
    viewMan->addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    addValues(*learnType, midiTypeNames);
    viewMan->addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    if (const ZQ_ParameterInfo* pages = getParamInfo(portPages))
    {
        const int32_t current = int32_t(std::floor(bridge->getParameterValue(pages->ParamID, false) + 0.5f));
        viewMan->addMenuItem(menu, infoCode(1 - current, commandSetParameter), "Show Midi pages", nullptr,
                             current == 1 ? checked : ZQ_Menu::flagCheckable,
                             const_cast<ZQ_ParameterInfo*>(pages));
    }
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
}

void ZQ_View_InfoDisplay::addPresetItems()
{
    ZQ_InfoDisplayPresets* presets = ZQ_InfoDisplayPresets::getInstance();
    if (!presets) return;
    std::string current;
    const std::vector<ZQ_InfoDisplayPresets::Preset> listed = presets->listCurrentFolder(*viewMan, current);
    if (listed.empty()) return;
    presetPaths.clear();
    for (const ZQ_InfoDisplayPresets::Preset& preset : listed)
    {
        viewMan->addMenuItem(0, infoCode(indexPreset, commandControlSpecific), preset.name.c_str(), nullptr,
                             (preset.name == current ? checked : ZQ_Menu::flagCheckable) |
                                 ZQ_Menu::flagCopiedText,
                             reinterpret_cast<void*>(uintptr_t(presetPaths.size())));
        presetPaths.push_back(preset.path);
    }
}

void ZQ_View_InfoDisplay::addChannelItems()
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    auto addChoices = [&](const char* key, int32_t base, const char* const* names, int32_t count)
    {
        const ZQ_ParameterInfo* parameter = bridge->findParameter("PCore", key);
        if (!parameter) return false;
        const int32_t current = int32_t(std::floor(bridge->getParameterValue(parameter->ParamID, false) + 0.5f));
        for (int32_t k = 0; k < count; ++k)
            viewMan->addMenuItem(0, infoCode(base + k, commandControlSpecific), names[k], nullptr,
                                 k == current ? checked : 0, nullptr);
        return true;
    };
    addChoices("ChLay", indexChannel, channelNames, int32_t(std::size(channelNames)));
    if (bridge->findParameter("PCore", "SurrO"))
    {
        viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
        addChoices("SurrO", indexSurround, surroundNames, int32_t(std::size(surroundNames)));
    }
}

void ZQ_View_InfoDisplay::addModeItems(bool separate)
{
    const ZQ_ParameterInfo* mode = getParamInfo(portMode);
    if (!mode) return;
    if (separate) viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    updateModeIndex();
    if (!modeNames) return;
    for (int32_t i = int32_t(mode->minValue); i <= int32_t(mode->maxValue); ++i)
    {
        const int32_t at = i - int32_t(mode->minValue);
        viewMan->addMenuItem(0, infoCode(at, commandChooseMode), modeNames[at], nullptr,
                             i == modeIndex ? checked : ZQ_Menu::flagCheckable, nullptr);
    }
}

bool ZQ_View_InfoDisplay::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan || viewMan->isEditMode()) return false;
    if (clientPane && !(modifiers & modifierSecondary))
    {
        ZQ_View_Button::showClientPane(viewMan, *clientPane, !clientPane->isVisible());
        return false;
    }
    viewMan->beginMenu(this, point, 0);
    addMidiMenus(modifiers);
    if (!(modifiers & modifierSecondary)) addPresetItems();
    const bool itemsBefore = viewMan->getMenuItemCount() > 0;
    if (itemsBefore) viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, infoCode(indexInit, commandControlSpecific), "init", nullptr, 0, nullptr);
    if (modifiers & modifierSecondary)
    {
        if (channelInfo) addChannelItems();
        addModeItems(viewMan->getMenuItemCount() > 1);
    }
    viewMan->showMenu(0, 0);
    return false;
}

void ZQ_View_InfoDisplay::setCoreParameter(const char* key, float value)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter("PCore", key) : nullptr)
        bridge->view_setParameter(parameter->ParamID, &value);
}

bool ZQ_View_InfoDisplay::loadListedPreset(int32_t position)
{
    ZQ_InfoDisplayPresets* presets = ZQ_InfoDisplayPresets::getInstance();
    if (!presets || position < 0 || position >= int32_t(presetPaths.size())) return false;
    const std::string path = presetPaths[size_t(position)];
    if (!presets->loadListedPreset(*viewMan, path)) return false;
    presetPaths.clear();
    return true;
}

bool ZQ_View_InfoDisplay::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry)
    {
        presetPaths.clear();
        return true;
    }
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = int32_t(int16_t(uint32_t(entry->value) >> 16));
    if (menuType == ZQ_ViewMan::editMenuType && command == commandControlSpecific)
    {
        if (index == 1 || index == 2) infoDisplayType ^= index;
        if (index == indexChannelInfo) channelInfo = !channelInfo;
        redraw();
        return true;
    }
    if (menuType == 0 && command == commandControlSpecific)
    {
        if (index == indexPreset) return loadListedPreset(int32_t(reinterpret_cast<uintptr_t>(entry->userData)));
        if (index >= indexChannel && index < indexChannel + 10) setCoreParameter("ChLay", float(index - indexChannel));
        if (index >= indexSurround && index < indexSurround + 10)
            setCoreParameter("SurrO", float(index - indexSurround));
        if (index == indexInit) loadInitPreset();
        return true;
    }
    if (menuType == 0 && command == commandChooseMode)
    {
        if (const ZQ_ParameterInfo* mode = getParamInfo(portMode))
        {
            const float v = float(index) + mode->minValue;
            ParameterValueSet(portMode, &v);
        }
        modeRefreshTicks = std::min(modeRefreshTicks, 10);
        return true;
    }
    return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_InfoDisplay::buildEditMenu(ZQ_Point point, bool standalone)
{
    if (!viewMan) return false;
    if (standalone)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_FontControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, infoCode(1, commandControlSpecific), "parameter info", nullptr,
                         (infoDisplayType & 1) ? checked : ZQ_Menu::flagCheckable, nullptr);
    viewMan->addMenuItem(0, infoCode(2, commandControlSpecific), "edit info", nullptr,
                         (infoDisplayType & 2) ? checked : ZQ_Menu::flagCheckable, nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    viewMan->addMenuItem(0, infoCode(indexChannelInfo, commandControlSpecific), "channel info", nullptr,
                         channelInfo ? checked : ZQ_Menu::flagCheckable, nullptr);
    return standalone ? viewMan->showMenu(0, 0) : true;
}

std::string ZQ_View_InfoDisplay::safeAuthor(const std::string& author)
{
    for (const char* hazard : authorHazards)
        if (author.find(hazard) != std::string::npos)
        {
            ZQ_STD::logPrintf("The author is left out of the init state: it holds \"%s\"", hazard);
            return {};
        }
    return author;
}

void ZQ_View_InfoDisplay::loadInitPreset()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    ZQ_InfoDisplayPresets* presets = ZQ_InfoDisplayPresets::getInstance();
    const std::function<void()> restoreFolders = presets ? presets->keepFoldersAcrossInit(*viewMan) : nullptr;
    viewMan->addUndoObject(new ZQ_ViewControl_StateUndo(viewMan, viewMan->getRootControl()));

    if (const ZQ_ParameterInfo* file = bridge->findParameter("PCore", "PFile"))
    {
        bridge->setStringParameter(file, "....qmp");
        bridge->presentPresetChanged();
    }
    if (const ZQ_ParameterInfo* folderParameter = bridge->findParameter("PCore", "PFold"))
        bridge->setStringParameter(folderParameter, "/");
    bridge->presentPresetChanged();

    const std::string author = safeAuthor(viewMan->getAuthor());
    char state[512];
    if (!author.empty())
        std::snprintf(state, sizeof state, initStateWithAuthor, author.c_str());
    else
        std::snprintf(state, sizeof state, "%s", initState);
    bridge->setStateInfo(reinterpret_cast<const uint8_t*>(state), std::strlen(state) + 1, "Presets", 0);
    bridge->refreshAllParameters();
    bridge->sendInterComMessage("AudioMan", "SET_PLUGIN_INIT_STATE", author.empty() ? nullptr : author.c_str());

    if (restoreFolders) restoreFolders();
    viewMan->commitUndoStep();
}

ZQ_View_InitPlugiStateMessageBox* ZQ_View_InfoDisplay::makeConfirmationBox()
{
    const std::weak_ptr<ZQ_View_InfoDisplay*> display = alive;
    return new ZQ_View_InitPlugiStateMessageBox(viewMan, [display]
                                                {
                                                    if (const auto shown = display.lock()) (*shown)->loadInitPreset();
                                                });
}

void ZQ_View_InfoDisplay::confirmInitPreset()
{
    if (viewMan) viewMan->queueMessageBox(makeConfirmationBox());
}

bool ZQ_View_InfoDisplay::findDropItem(ZQ_DragDrop::Session& session, const ZQ_Clipboard::Item*& item) const
{
    item = nullptr;
    if (!session.getCore()) return false;
    for (int32_t format : {fileFormatPreset, fileFormatOther})
        for (const ZQ_Clipboard::Item& candidate : session.getCore()->clipboard.items)
            if (candidate.type == ZQ_Clipboard::filesType && candidate.fileType == format)
            {
                item = &candidate;
                return true;
            }
    return false;
}

ZQ_DragDrop::Feedback ZQ_View_InfoDisplay::dragOver(ZQ_DragDrop::Session& session)
{
    ZQ_InfoDisplayPresets* presets = ZQ_InfoDisplayPresets::getInstance();
    if (!viewMan || viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy() || !presets) return {};
    const ZQ_Clipboard::Item* item = nullptr;
    if (!findDropItem(session, item)) return {};
    return presets->dragOver(*viewMan, session, *item);
}

bool ZQ_View_InfoDisplay::drop(ZQ_DragDrop::Session& session)
{
    ZQ_InfoDisplayPresets* presets = ZQ_InfoDisplayPresets::getInstance();
    // The view manager's busy check is the database's readiness.
    if (!presets || viewMan->isPresetDatabaseBusy()) return false;
    const ZQ_Clipboard::Item* item = nullptr;
    return findDropItem(session, item) && presets->drop(*viewMan, session, *item);
}

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_InfoDisplay::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_InfoDisplay::bigFontScale>("bigFontScale", 1, 5, 3, 0.1f),
    ZQ_Property::record<&ZQ_View_InfoDisplay::topOffset>("topOffset", -1, 1, 0.05f, 0.01f),
    ZQ_Property::record<&ZQ_View_InfoDisplay::bottomOffset>("bottomOffset", -1, 1, 0.52f, 0.01f),
    ZQ_Property::record<&ZQ_View_InfoDisplay::bigOffset>("bigOffset", -1, 1, -0.1f, 0.01f),
    ZQ_Property::number<&ZQ_View_InfoDisplay::infoDisplayType>("infodisplaytype", Place::afterRecords, "%X"),
    ZQ_Property::flag<&ZQ_View_InfoDisplay::channelInfo>("channel", Place::afterRecords, "YES", nullptr,
                                                         ZQ_Property::Match::anyLine),
    ZQ_Property::line<&ZQ_View_InfoDisplay::readIdleName, &ZQ_View_InfoDisplay::writeIdleName>("idleName",
                                                                                              Place::afterRecords),
    ZQ_Property::line<&ZQ_View_InfoDisplay::readClientPane, &ZQ_View_InfoDisplay::writeClientPane>(
        "clientpane", Place::afterRecords),
};
const ZQ_PropertyTable ZQ_View_InfoDisplay::properties{propertyRows};

void ZQ_View_InfoDisplay::readIdleName(const ZQ_PropertyLine& line)
{
    if (!line.value) return;
    idleName = line.value;
    refitText = true;
}

void ZQ_View_InfoDisplay::writeIdleName(ZQ_PropertyWriter& out) const
{
    if (!idleName.empty()) out.line("idleName", 0, idleName.c_str());
}

void ZQ_View_InfoDisplay::readClientPane(const ZQ_PropertyLine& line)
{
    if (!line.value) return;
    clientPane =
        dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, line.value));
    if (!clientPane)
        ZQ_STD::logPrintf("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), line.value);
}

void ZQ_View_InfoDisplay::writeClientPane(ZQ_PropertyWriter& out) const
{
    out.reference("clientpane", 1, clientPane);
}
