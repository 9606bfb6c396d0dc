#include "support/EditorFixture.h"

#include "audioman/ProcessDescription.h"
#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_PngFile.h"
#include "platform/ZQ_Timer.h"
#include "support/BuildPaths.h"
#include "support/MenuInput.h"
#include "support/PictureCheck.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
// Binary kinds by the type word's second byte.
constexpr int32_t binaryOf(int32_t kind)
{
    return ZQ_PARAM_BINARY | kind << 8;
}

struct KindRecord
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum, maximum, defaultValue; // for binary kinds the maximum is the size in bytes
};

constexpr KindRecord kindRecords[] = {
    {"Amt", "Amount", ZQ_PARAM_FLOAT, 0, 1, 0.5f},
    {"Sel39", "Selector 40", ZQ_PARAM_INTEGER, 0, 39, 0},
    {"Sel40", "Selector 41", ZQ_PARAM_INTEGER, 0, 40, 0},
    {"Sel50", "Selector 51", ZQ_PARAM_INTEGER, 0, 50, 0},
    {"Grid", "Grid Structure", binaryOf(5), 0, 780, 0},
    {"Curve", "Scale", binaryOf(3), 0, 16, 0},
    {"Snap", "Snapping", ZQ_PARAM_BINARY, 0, 1024, 0},
    {"KeyMtr", "KeyMeter", ZQ_PARAM_METER, 0, 127, 0},
    {"VelMtr", "VelMeter", ZQ_PARAM_METER, 0, 127, 0},
    {"IntKey", "InternalKey", ZQ_PARAM_INTEGER, 0, 127, 0},
    {"IntVel", "InternalVel", ZQ_PARAM_INTEGER, 0, 127, 0},
    {"KeyPrs", "KeyPressed", binaryOf(1), 0, 16, 0},
    {"Menu", "Context Menu", binaryOf(8), 0, 16, 0},
    {"Cmd", "Command", ZQ_PARAM_BINARY, 0, 4, 0},
    // Texts of the sizes a note's text takes (short and long), an image name, a place and a button.
    {"Txt16", "Short Text", ZQ_PARAM_TEXT, 0, 16, 0},
    {"Txt256", "Long Text", ZQ_PARAM_TEXT, 0, 256, 0},
    {"ImgNm", "Image Name", ZQ_PARAM_TEXT, 0, 64, 0},
    {"PosX", "Position X", ZQ_PARAM_FLOAT, -100, 2000, -1},
    {"PosY", "Position Y", ZQ_PARAM_FLOAT, -100, 2000, -1},
    {"Btn", "Button", ZQ_PARAM_FLOAT, 0, 1, 0},
    {"Title", "Title", ZQ_PARAM_TEXT, 0, 32, 0},
};
constexpr int32_t kindCount = int32_t(std::size(kindRecords));

// "Value 0" to "Value 50": the names of every selector's values.
const ZQ_ValueName* selectorNames()
{
    static const auto names = []
    {
        std::array<ZQ_ValueName, 51> made{};
        for (size_t i = 0; i < made.size(); ++i)
            std::snprintf(made[i], sizeof made[i], "Value %d", int(i));
        return made;
    }();
    return names.data();
}

// Parameters in its block: four bytes each, binary ones their size rounded up to eight.
class KindsModule : public ZQ_AudioObject
{
  public:
    explicit KindsModule(ZQ_AudioManServices* audioMan) : ZQ_AudioObject(audioMan, "Kinds: Kinds")
    {
        numParameters = kindCount;
        int32_t at = 0;
        for (int32_t i = 0; i < kindCount; ++i)
        {
            const KindRecord& r = kindRecords[i];
            makeParameterInfo(&records[size_t(i)], r.key, r.name, r.type, r.minimum, r.maximum, r.defaultValue);
            if (r.type != ZQ_PARAM_METER) records[size_t(i)].flags |= ZQ_PF_AUTOMATABLE;
            offsets[size_t(i)] = at;
            at += (r.type & 0xff) == ZQ_PARAM_BINARY ? (int32_t(r.maximum) + 7) / 8 * 8 : 4;
        }
        blockSize = at;
    }
    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return blockSize; }
    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override
    {
        return i >= 0 && i < kindCount ? &records[size_t(i)] : nullptr;
    }
    void* getParameterPointer(int32_t i) override
    {
        return i >= 0 && i < kindCount && paramBlock ? paramBlock + offsets[size_t(i)] : nullptr;
    }
    int32_t getValueStrings(int32_t i, const ZQ_ValueName** list) override
    {
        const ZQ_ParameterInfo* info = getParameterInfo(i);
        if (!info || std::strncmp(info->key, "Sel", 3) != 0) return 0;
        *list = selectorNames();
        return int32_t(info->maxValue) + 1;
    }
    // Passes nothing through: the product's own modules make the sound.
    void process(int32_t, int32_t, ZQ_ModuleRunEntry*, ZQ_RenderContext*) override {}

  private:
    std::array<ZQ_ParameterInfo, kindCount> records{};
    std::array<int32_t, kindCount> offsets{};
    int32_t blockSize = 0;
};

// A folder of this test run, removed with the fixture.
std::filesystem::path makeDataFolder()
{
    static int32_t counter = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zq-editor-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder);
    for (const char* sub : {"Scripts", "Images", "Fonts"})
        std::filesystem::create_directories(folder / sub);
    std::filesystem::copy_file(std::filesystem::path(zqBuildDataDir()) / "Fonts" / "Vera.ttf",
                               folder / "Fonts" / "Vera.ttf");
    return folder;
}
} // namespace

EditorBridge::EditorBridge(std::unique_ptr<ZQ_AudioMan> made) : audioMan(std::move(made))
{
    audioMan->setHostName("TestHost");
    audioMan->setPluginAPI("CLAP");
    audioMan->engage();
    copyModuleInfos();
    values.resize(size_t(audioMan->getNumAllParameters()));
}

EditorBridge::~EditorBridge()
{
    audioMan->beforeDelete();
}

void* EditorBridge::getParameterValuePtr(int32_t index)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info) return nullptr;
    if (info->kind() == ZQ_PARAM_BINARY) return audioMan->getParameterValueComplex(index);
    values[size_t(index)] = audioMan->getParameterValue(index, false);
    return &values[size_t(index)];
}

void EditorBridge::view_setParameter(int32_t index, const void* value)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info) return;
    if (info->isText())
        audioMan->setParameterValueComplex(index, value, int32_t(std::strlen(static_cast<const char*>(value))) + 1);
    else if (info->kind() == ZQ_PARAM_BINARY)
        audioMan->setParameterValueComplex(index, value, int32_t(info->maxValue));
    else
    {
        float number;
        std::memcpy(&number, value, sizeof number);
        audioMan->setParameterValue(index, number, false);
    }
    ZQ_View_Interface::view_setParameter(index, value);
}

void EditorBridge::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    const void* shown = value ? value : getParameterValuePtr(index);
    const ZQ_ValueName* names = nullptr;
    const int32_t count = info && info->type == ZQ_PARAM_INTEGER ? audioMan->getValueStrings(index, &names, false) : 0;
    float number = 0.0f;
    if (shown) std::memcpy(&number, shown, sizeof number);
    const int32_t position = int32_t(number) - (info ? int32_t(info->minValue) : 0);
    if (!buffer || size == 0 || !shown || !names || position < 0 || position >= count)
    {
        ZQ_View_Interface::getParameterText(index, value, buffer, size);
        return;
    }
    std::snprintf(buffer, size, "%.*s", int(sizeof(ZQ_ValueName)), names[position]);
}

void EditorBridge::getProcessDescription(ProcessDescription* description)
{
    if (description) *description = *audioMan->getInstanceInfo();
}

bool EditorBridge::setStateInfo(const uint8_t* bytes, size_t size, const char* domain, int32_t)
{
    const ZQ_IPresetList* list = findPresetList(domain);
    const ZQ_ModuleInfo* module = domain ? findModuleByDisplayName(domain) : nullptr;
    const int32_t selectModule = findCoreParameterIndex("SelMod");
    const bool modulePreset = list && list->getKind() == PresetListModule && module && selectModule >= 0;
    if (modulePreset) audioMan->setParameterValue(selectModule, float(module->moduleID), false);
    audioMan->setStateInfo(reinterpret_cast<const char*>(bytes), int32_t(size), 0);
    if (modulePreset) audioMan->setParameterValue(selectModule, 0.0f, false);
    return true;
}

const ZQ_ParameterInfo* EditorBridge::findParameter(const char* sectionID, const char* key)
{
    const std::string name = std::string(sectionID ? sectionID : "") + ":" + (key ? key : "");
    if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) return nullptr;
    return ZQ_View_Interface::findParameter(sectionID, key);
}

void EditorBridge::attachViewMan(ZQ_IViewMan* newViewMan)
{
    if (ModSourceString) ZQ_FREE(ModSourceString);
    ModSourceString = nullptr;
    ZQ_View_Interface::attachViewMan(newViewMan);
    if (!newViewMan || !listsModulators) return;
    const ZQ_ParameterInfo* widest = nullptr;
    for (int32_t i = 0; i < getNumAllParameters(); ++i)
        if (const ZQ_ParameterInfo* info = getParamInfo(i, false);
            info && info->type == ZQ_PARAM_INTEGER && (info->flags & ZQ_PF_MOD_SOURCE) &&
            (!widest || info->maxValue - info->minValue > widest->maxValue - widest->minValue))
            widest = info;
    createModulatorList(widest);
}

const ZQ_ParameterInfo* EditorBridge::find(const char* module, const char* key)
{
    // The engine's own lookup: the bridge's needs a view manager attached.
    return audioMan->findParameter(module, key);
}

KindsProduct::KindsProduct(int32_t ownID, const char* productName) : ZOF2_AudioMan(ZQ_FourCC("ZOF2"))
{
    // Counted as an instance of its own ID only.
    ZQ_InstanceRecs::unregisterInstance(ZQ_FourCC("ZOF2"));
    setPluginID(ownID);
    std::snprintf(description.productName, sizeof description.productName, "%s", productName);
}

int32_t KindsProduct::getPluginID() const
{
    return ZQ_FourCC("ZOF2");
}

void KindsProduct::createModules()
{
    ZOF2_AudioMan::createModules();
    addModule(new KindsModule(this));
}

EditorFixture::EditorFixture(Product product)
    : EditorFixture(product == Product::Kinds ? std::unique_ptr<ZQ_AudioMan>(std::make_unique<KindsProduct>())
                                              : std::make_unique<ZOF2_AudioMan>(ZQ_FourCC("ZOF2")))
{
}

EditorFixture::EditorFixture(std::unique_ptr<ZQ_AudioMan> product)
    : previousBackend(ZQ_WindowBackend::current()), dataFolder(makeDataFolder())
{
    bridge = std::make_unique<EditorBridge>(std::move(product));
    ZQ_Clock::setManualTime(int64_t(1000) * 1000000000);
    ZQ_WindowBackend::setCurrent(&windows);
}

EditorFixture::~EditorFixture()
{
    close();
    bridge.reset();
    ZQ_WindowBackend::setCurrent(previousBackend);
    ZQ_Clock::useSteadyClock();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
}

void EditorFixture::writeScript(const std::string& text)
{
    const char* product = getAudioMan().getInstanceInfo()->productName;
    const std::string name(product, strnlen(product, ProcessDescription::textSize));
    std::ofstream(dataFolder / "Scripts" / (name + ".txt"), std::ios::binary) << text;
}

void EditorFixture::writeImage(const std::string& relative, int32_t width, int32_t height, uint32_t colour)
{
    const std::filesystem::path file = dataFolder / "Images" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), colour);
    ASSERT_TRUE(writePng(file.string(), pixels.data(), width, height, width)) << file;
}

void EditorFixture::open(int32_t width, int32_t height)
{
    if (!host) host = windows.createHostWindow(0, width, height);
    openIn(windows, host, width, height);
}

void EditorFixture::openIn(ZQ_WindowBackend& backend, uintptr_t hostWindow, int32_t width, int32_t height)
{
    ZQ_WindowBackend::setCurrent(&backend);
    hostBackend = &backend;
    host = hostWindow;
    viewMan = std::make_unique<ZQ_AGG_ViewMan>(bridge.get(), 0, nullptr, hostWindow);
    viewMan->setPath(ZQ_ViewMan::pathScripts, dataFolder / "Scripts");
    viewMan->setPath(ZQ_ViewMan::pathImages, imagesFolder.empty() ? dataFolder / "Images" : imagesFolder);
    viewMan->setPath(ZQ_ViewMan::pathFonts, dataFolder / "Fonts");
    ProcessDescription description{};
    bridge->getProcessDescription(&description);
    // The GUI editor is a state's "!EDITOR" away; editorSetup turns it on.
    description.hasEditor = editorSetup ? 1 : 0;
    viewMan->setProcessDescription(description);
    ZQ_Rect bounds{0, 0, float(width), float(height)};
    viewMan->initialize(bounds);
    backend.resize(hostWindow, int32_t(bounds.w), int32_t(bounds.h));
    window = std::make_unique<ZQ_WindowsWindow>(int32_t(bounds.w), int32_t(bounds.h), hostWindow, viewMan.get(),
                                                &backend);
}

void EditorFixture::resizeAsHost(int32_t width, int32_t height)
{
    if (!window) return;
    hostBackend->resize(host, width, height);
    window->resize(width, height);
}

void EditorFixture::close()
{
    if (!viewMan) return;
    viewMan->beforeDelete();
    viewMan.reset();
    window.reset();
    // The bridge forgets the view manager and every control connection with it.
    bridge->attachViewMan(nullptr);
}

uintptr_t EditorFixture::getWindowHandle() const
{
    return window ? window->getHandle() : 0;
}

ZQ_ViewControl* EditorFixture::findControl(const char* name)
{
    return viewMan ? dynamic_cast<ZQ_ViewControl*>(viewMan->findControl(name)) : nullptr;
}

uint32_t EditorFixture::stateOf(int32_t modifiers) const
{
    uint32_t state = 0;
    if (modifiers & 1) state |= ZQ_WindowEvent::Shift;
    if (modifiers & 4) state |= ZQ_WindowEvent::Control;
    if (modifiers & 8) state |= ZQ_WindowEvent::Alt;
    return state;
}

ZQ_WindowEvent EditorFixture::mouseEvent(ZQ_WindowEvent::Type type, float x, float y) const
{
    // GUI points become window points as the view manager maps them back.
    const float scale = viewMan->getGUIScale();
    const ZQ_Point origin = viewMan->getWindowOrigin();
    ZQ_WindowEvent event;
    event.type = type;
    event.x = int32_t(std::lround(x * scale + origin.x));
    event.y = int32_t(std::lround(y * scale + origin.y));
    event.state = held;
    return event;
}

bool EditorFixture::toShownMenu(ZQ_WindowEvent::Type type, float x, float y)
{
    const ZQ_AGG_PopupMenu* menu = shownMenu();
    if (!menu) return false;
    // The menu holds the pointer: its top level's window gets the event, at the same place.
    const ZQ_WindowEvent event = mouseEvent(type, x, y);
    int32_t originX = 0, originY = 0;
    if (!menu->isInsideEditor()) window->getNativeWindow()->getScreenOrigin(originX, originY);
    MenuInput::pointer(windows, *menu, type, float(event.x + originX), float(event.y + originY));
    return true;
}

void EditorFixture::press(float x, float y, int32_t modifiers)
{
    const bool secondary = (modifiers & 2) != 0;
    held = stateOf(modifiers) | (secondary ? ZQ_WindowEvent::RightButton : ZQ_WindowEvent::LeftButton);
    if (toShownMenu(ZQ_WindowEvent::ButtonDown, x, y)) return;
    ZQ_WindowEvent event = mouseEvent(ZQ_WindowEvent::ButtonDown, x, y);
    event.button = secondary ? ZQ_WindowEvent::Right : ZQ_WindowEvent::Left;
    windows.inject(getWindowHandle(), event);
    serveMenu();
}

void EditorFixture::drag(float x, float y)
{
    if (toShownMenu(ZQ_WindowEvent::MouseMove, x, y)) return;
    windows.inject(getWindowHandle(), mouseEvent(ZQ_WindowEvent::MouseMove, x, y));
}

void EditorFixture::holdKeys(int32_t modifiers)
{
    constexpr uint32_t keys = ZQ_WindowEvent::Shift | ZQ_WindowEvent::Control | ZQ_WindowEvent::Alt;
    held = (held & ~keys) | stateOf(modifiers);
}

void EditorFixture::release(float x, float y)
{
    const uint32_t buttons = held & (ZQ_WindowEvent::LeftButton | ZQ_WindowEvent::RightButton);
    held &= ~buttons;
    if (toShownMenu(ZQ_WindowEvent::ButtonUp, x, y))
    {
        held = 0;
        serveMenu();
        return;
    }
    ZQ_WindowEvent event = mouseEvent(ZQ_WindowEvent::ButtonUp, x, y);
    event.button = buttons & ZQ_WindowEvent::RightButton ? ZQ_WindowEvent::Right : ZQ_WindowEvent::Left;
    windows.inject(getWindowHandle(), event);
    held = 0;
    serveMenu();
}

void EditorFixture::click(float x, float y, int32_t modifiers)
{
    press(x, y, modifiers);
    release(x, y);
}

void EditorFixture::doubleClick(float x, float y, int32_t modifiers)
{
    click(x, y, modifiers);
    advanceClock(50);
    click(x, y, modifiers);
}

void EditorFixture::wheel(float x, float y, int32_t steps, int32_t modifiers)
{
    int32_t originX = 0, originY = 0;
    window->getNativeWindow()->getScreenOrigin(originX, originY);
    held = stateOf(modifiers);
    for (int32_t i = 0; i < std::abs(steps); ++i)
    {
        ZQ_WindowEvent event = mouseEvent(ZQ_WindowEvent::MouseWheel, x, y);
        event.x += originX;
        event.y += originY;
        event.wheelDelta = steps > 0 ? 120 : -120;
        windows.inject(getWindowHandle(), event);
    }
    held = 0;
    serveMenu();
}

void EditorFixture::key(uint32_t virtualKey)
{
    ZQ_WindowEvent event;
    event.type = ZQ_WindowEvent::KeyDown;
    event.key = virtualKey;
    windows.inject(getWindowHandle(), event);
    serveMenu();
}

void EditorFixture::type(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        // One UTF-8 sequence: its lead byte says how long it is.
        const auto lead = uint8_t(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string character = text.substr(at, length);
        viewMan->handleKeyEvent(lead < 0x80 ? int32_t(lead) : 0, 0, character.c_str());
        at += length;
    }
}

void EditorFixture::chooseInNextMenu(std::vector<std::string> texts)
{
    menuChoices = std::move(texts);
    menuChoicePending = true;
}

std::vector<EditorFixture::ShownEntry> EditorFixture::shownEntries() const
{
    std::vector<ShownEntry> shown;
    if (!shownMenu()) return shown;
    const ZQ_MenuEntry* entries = viewMan->getMenuEntries();
    for (int32_t i = 1; i <= viewMan->getMenuItemCount(); ++i)
        shown.push_back({entries[i].text ? entries[i].text : "", entries[i].getSubMenu(),
                         (entries[i].flags & ZQ_Menu::flagChecked) != 0});
    return shown;
}

void EditorFixture::closeMenu()
{
    if (!shownMenu()) return;
    chooseInNextMenu({});
    serveMenu();
}

void EditorFixture::serveMenu()
{
    const ZQ_AGG_PopupMenu* menu = viewMan ? viewMan->getShownMenu() : nullptr;
    if (!menuChoicePending || !menu) return;
    menuChoicePending = false;
    if (menuChoices.empty()) MenuInput::send(windows, *menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
    for (size_t at = 0; at < menuChoices.size(); ++at)
        if (at + 1 == menuChoices.size())
            MenuInput::click(windows, *menu, menuChoices[at]);
        else
            MenuInput::atEntry(windows, *menu, ZQ_WindowEvent::MouseMove, menuChoices[at]);
    // The tick that hands the choice to the menu's owner.
    tick();
}

void EditorFixture::tick(int32_t count)
{
    serveMenu();
    for (int32_t i = 0; i < count; ++i)
    {
        ZQ_Clock::advanceMilliseconds(ticksMs);
        ZQ_Timer::advance(ticksMs);
    }
}

void EditorFixture::advanceClock(int64_t milliseconds)
{
    ZQ_Clock::advanceMilliseconds(milliseconds);
}

int32_t EditorFixture::indexOf(const char* module, const char* key)
{
    const ZQ_ParameterInfo* info = bridge->find(module, key);
    EXPECT_NE(info, nullptr) << module << " " << key;
    return info ? info->ParamID : -1;
}

float EditorFixture::value(const char* module, const char* key)
{
    const int32_t index = indexOf(module, key);
    return index >= 0 ? getAudioMan().getParameterValue(index, false) : 0.0f;
}

const void* EditorFixture::data(const char* module, const char* key)
{
    const int32_t index = indexOf(module, key);
    return index >= 0 ? getAudioMan().getParameterValueComplex(index) : nullptr;
}

void EditorFixture::setValue(const char* module, const char* key, float newValue)
{
    const int32_t index = indexOf(module, key);
    if (index < 0) return;
    getAudioMan().setParameterValue(index, newValue, false);
    bridge->extern_setParameter(index, &newValue, false);
}

void EditorFixture::setText(const char* module, const char* key, const std::string& text)
{
    const int32_t index = indexOf(module, key);
    if (index < 0) return;
    getAudioMan().setParameterValueComplex(index, text.c_str(), int32_t(text.size()) + 1);
    bridge->extern_setParameter(index, getAudioMan().getParameterValueComplex(index), false);
}

std::string EditorFixture::text(const char* module, const char* key)
{
    const char* stored = static_cast<const char*>(data(module, key));
    return stored ? stored : "";
}

testing::AssertionResult EditorFixture::matchesPicture(const std::string& name, int32_t tolerance)
{
    if (!viewMan) return testing::AssertionFailure() << "the editor is not open";
    return ::matchesPicture(*viewMan->getScreenContext(), name, tolerance);
}
