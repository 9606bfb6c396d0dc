#pragma once
// An editor opened as the plug-in formats open it, for the GUI tests: a data folder of the test's own
// (its Scripts/ZOF2.txt, the PNGs it writes, the build's Vera.ttf), the platform view manager over an
// engaged audio manager, and the editor window on the offscreen window system. The clock stands still
// and the window's timer runs only when the test ticks it. Input goes through the window at GUI
// points, as the system delivers it.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZQ_ViewControl;
class ZQ_WindowsWindow;
struct ZQ_ParameterInfo;

// A format's bridge over one audio manager: values and data read from it, edits written into it.
class EditorBridge : public ZQ_View_Interface
{
  public:
    explicit EditorBridge(std::unique_ptr<ZQ_AudioMan> audioMan);
    ~EditorBridge() override;

    ZQ_AudioMan* getAudioMan() override { return audioMan.get(); }
    void* getParameterValuePtr(int32_t index) override;
    void view_setParameter(int32_t index, const void* value) override;
    // An integer's value name where the engine has one, as the formats' bridges give it.
    void getParameterText(int32_t index, const void* value, char* buffer, size_t size) override;
    void getProcessDescription(ProcessDescription* description) override;
    uintptr_t getWindowHandle() override { return 0; }
    // The size the editor last asked its host for (a new GUI scale), kept for the tests.
    void requestWindowSize(int32_t width, int32_t height) override { requestedSize = {width, height}; }
    std::pair<int32_t, int32_t> requestedSize{0, 0};
    void nativePresetChanged() override {}
    // A module preset list's domain loads into its module alone, as the formats' bridges load it.
    bool setStateInfo(const uint8_t* bytes, size_t size, const char* domain, int32_t flag) override;
    FxpProgramImage exportFxpPreset() override { return buildFxpImage(); }

    // The parameter's record, or null.
    const ZQ_ParameterInfo* find(const char* module, const char* key);
    // The bridge's lookup, which misses the parameters of `hidden` ("module:key"), as a bridge without
    // them does.
    const ZQ_ParameterInfo* findParameter(const char* sectionID, const char* key) override;
    std::vector<std::string> hidden;

    // With a view manager attached the bridge lists the modulation sources, as the formats' bridges do:
    // the value names of the widest source selector.
    void attachViewMan(ZQ_IViewMan* viewMan) override;
    bool listsModulators = false;

  private:
    std::unique_ptr<ZQ_AudioMan> audioMan;
    std::vector<float> values;
};

// ZOF2 with one module more, "Kinds: Kinds", whose parameters are of the kinds ZOF2 has none of:
//   "Amt" float 0..1; "Sel39", "Sel40", "Sel50" selectors 0..39, 0..40 and 0..50 with value names;
//   "Grid" a grid structure (780 bytes); "Curve" a scale curve (16 bytes); "Snap" room for a snap list;
//   the note ports "KeyMtr", "VelMtr" (meters), "IntKey", "IntVel" (0..127) and "KeyPrs" (the 128-key
//   bitmap); "Menu" a menu blob; "Cmd" a 4-byte command; the texts "Txt16", "Txt256" and "ImgNm" (16, 256
//   and 64 bytes); "PosX", "PosY" floats -100..2000 (default -1); "Btn" float 0..1; "Title" a text of 32
//   bytes.
//
// It is a product of its own, with a plug-in ID and a product name of its own: the records kept per ID
// (the published-parameter table, the programs) fit one parameter layout only, and those kept per
// product name (the preference set) have one owner. The product code asks getPluginID() what to build,
// and is told ZOF2.
class KindsProduct : public ZOF2_AudioMan
{
  public:
    static constexpr const char* moduleName = "Kinds";
    static constexpr int32_t kindsID = ZQ_FourCC("ZQkn");
    // A product with yet another layout gives its own ID and name.
    explicit KindsProduct(int32_t ownID = kindsID, const char* productName = "Kinds");
    void createModules() override;
    int32_t getPluginID() const override;
};

class EditorFixture
{
  public:
    enum class Product
    {
        ZOF2,
        Kinds,
    };
    static constexpr int32_t ticksMs = 25;

    explicit EditorFixture(Product product = Product::ZOF2);
    // A product of the test's own; the editor's script is named after its product name.
    explicit EditorFixture(std::unique_ptr<ZQ_AudioMan> product);
    ~EditorFixture();
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    // The data folder, before open.
    const std::filesystem::path& getDataFolder() const { return dataFolder; }
    // Scripts/<product name>.txt
    void writeScript(const std::string& text);
    // A PNG under Images of one colour (0xAARRGGBB).
    void writeImage(const std::string& relative, int32_t width, int32_t height, uint32_t colour);

    // The adapters' sequence: paths, process description, initialize, the window in the host's window.
    // The editor asks for width x height; initialize may change it. It opens in the run mode unless
    // editorSetup is set (then as the GUI editor: with EditorSetup.txt and edit mode).
    void open(int32_t width = 600, int32_t height = 400);
    // The same in a host window of another window system (an X server's, say), which also becomes the
    // current one; input then goes through that system, not through press, key and the like.
    void openIn(ZQ_WindowBackend& backend, uintptr_t hostWindow, int32_t width, int32_t height);
    bool editorSetup = false;
    // The editor's image folder, as another instance of the product reads the same installed images;
    // empty: the data folder's own.
    std::filesystem::path imagesFolder;
    // What a host does when the editor asks for a size (a new GUI scale): its window and the editor's
    // take it.
    void resizeAsHost(int32_t width, int32_t height);
    // beforeDelete, the view manager, then the window.
    void close();
    bool isOpen() const { return viewMan != nullptr; }

    ZQ_AGG_ViewMan& getViewMan() { return *viewMan; }
    ZQ_WindowsWindow& getWindow() { return *window; }
    uintptr_t getWindowHandle() const;
    EditorBridge& getBridge() { return *bridge; }
    ZQ_AudioMan& getAudioMan() { return *bridge->getAudioMan(); }
    ZQ_OffscreenWindows& getWindows() { return windows; }
    // The named control of the tree, or null.
    ZQ_ViewControl* findControl(const char* name);

    // Mouse at GUI points; modifiers are the controls' bits (1 Shift, 2 the secondary button, 4 Control,
    // 8 Alt), held for the whole gesture. While a menu is shown, it has the pointer's moves and releases.
    void press(float x, float y, int32_t modifiers = 0);
    void drag(float x, float y);
    // Keys (1 Shift, 4 Control, 8 Alt) pressed or released mid-gesture: the next moves carry them.
    void holdKeys(int32_t modifiers);
    void release(float x, float y);
    void click(float x, float y, int32_t modifiers = 0);
    // Two clicks at the point, 50 ms apart.
    void doubleClick(float x, float y, int32_t modifiers = 0);
    // Steps away from the user above 0.
    void wheel(float x, float y, int32_t steps, int32_t modifiers = 0);
    // Keys: a virtual key through the window; UTF-8 text, one character at a time, to the editor.
    void key(uint32_t virtualKey);
    void type(const std::string& text);

    // Drawn menus: the next menu the editor shows after an input event or at a tick gets the pointer
    // on these entries in turn, by their texts: a submenu's entry opens it, the last one is clicked. With
    // no texts the menu gets Escape. A tick then hands the choice to the menu's owner, as the host's
    // timer does.
    void chooseInNextMenu(std::vector<std::string> texts);
    // The menu the editor shows now, or null; closeMenu gives it Escape and ticks (nothing without one).
    const ZQ_AGG_PopupMenu* shownMenu() const { return viewMan ? viewMan->getShownMenu() : nullptr; }
    void closeMenu();
    // The entries of the shown menu's tree in order, submenus' entries too (none without a menu).
    struct ShownEntry
    {
        std::string text;
        int32_t subMenu; // the number of the submenu it is in, 0 for the top level
        bool checked;
        bool operator==(const ShownEntry&) const = default;
    };
    std::vector<ShownEntry> shownEntries() const;

    // Time: ticks of the window's 25 ms timer (the clock moves with them), or the clock alone.
    void tick(int32_t count = 1);
    void advanceClock(int64_t milliseconds);

    // The engine's value of a parameter by module section name and key, and a change from the host's side.
    float value(const char* module, const char* key);
    const void* data(const char* module, const char* key);
    void setValue(const char* module, const char* key, float newValue);
    // A text parameter's new text from the host's side.
    void setText(const char* module, const char* key, const std::string& text);
    std::string text(const char* module, const char* key);

    // What the window shows, against tests/data/gui/<name>.png (see support/PictureCheck.h).
    testing::AssertionResult matchesPicture(const std::string& name, int32_t tolerance = 0);

  private:
    ZQ_WindowEvent mouseEvent(ZQ_WindowEvent::Type type, float x, float y) const;
    uint32_t stateOf(int32_t modifiers) const;
    int32_t indexOf(const char* module, const char* key);

    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend* previousBackend;
    uintptr_t host = 0;
    ZQ_WindowBackend* hostBackend = &windows;
    std::filesystem::path dataFolder;
    std::unique_ptr<EditorBridge> bridge;
    std::unique_ptr<ZQ_AGG_ViewMan> viewMan;
    std::unique_ptr<ZQ_WindowsWindow> window;
    uint32_t held = 0;
    void serveMenu();
    // An event the shown menu takes in place of the editor's window; false without a menu.
    bool toShownMenu(ZQ_WindowEvent::Type type, float x, float y);

    std::vector<std::string> menuChoices;
    bool menuChoicePending = false;
};
