// A preset list in an open editor: the bridge of an engaged instance makes it, the editor window on the
// offscreen back end drives it with its timer, and the instance's state carries the browser's places.
#include "BrowserFixture.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "presets/browser/ZQ_PresetManager.h"

#include <string>

using namespace browser_fixture;

namespace
{
class EditorPresetListTest : public BrowserFixture
{
  protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        ZQ_WindowBackend::setCurrent(&windows);
        ZQ_PresetManager::install();
        const uintptr_t host = windows.createHostWindow(0, 400, 300);
        window = std::make_unique<ZQ_WindowsWindow>(400, 300, host, &viewMan);
    }
    void TearDown() override
    {
        // As the editor closes: window, lists, then the view manager.
        window.reset();
        bridge.deletePresetLists();
        ZQ_IPresetListMaker::setInstance(nullptr);
        ZQ_WindowBackend::setCurrent(nullptr);
        BrowserFixture::TearDown();
    }
    void tick(int32_t times = 1)
    {
        ZQ_WindowEvent timerEvent;
        timerEvent.type = ZQ_WindowEvent::Timer;
        timerEvent.key = ZQ_WindowsWindow::timerNumber;
        for (int32_t i = 0; i < times; ++i)
            windows.inject(window->getHandle(), timerEvent);
    }
    // The instance's saved state as the host would store it.
    std::string savedState()
    {
        int32_t length = 0;
        const char* text = bridge.audioMan.getStateInfo(&length, nullptr);
        return std::string(text, size_t(length));
    }

    void load(const std::string& state)
    {
        bridge.setStateInfo(reinterpret_cast<const uint8_t*>(state.data()), state.size(), "Presets", 0);
    }

    ZQ_OffscreenWindows windows;
    std::unique_ptr<ZQ_WindowsWindow> window;
};
} // namespace

TEST_F(EditorPresetListTest, TheListFollowsTheInstanceAndTheInstanceKeepsTheListsPlaces)
{
    for (const char* file : {"Local/Bass/Lead.qmp", "Local/Bass/Pad 2.qmp", "Local/Keys/Bell.qmp"})
        writeFile(library / file);
    auto* presets =
        static_cast<ModulePresetList*>(bridge.createPresetList("Presets", "main", PresetListPlugin, 64));
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->maxNameLength, 64);
    PresetRootFolder* root = presets->createRootFolder();
    root->addChild(std::make_unique<PresetFSFolder>("Local", library / "Local"));
    presets->reloadCurrentFolder(false);
    PresetFolder* bass = root->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Bass"), true);
    PresetFolder* keys = root->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Keys"), true);
    ASSERT_TRUE(bass && keys);

    // The instance reports its preset; the editor's next tick makes it current and selected.
    setCoreText("PFile", "Bass/Lead.qmp");
    setCoreText("PFold", "\\Local\\Bass");
    bridge.presentPresetChanged();
    EXPECT_STREQ(presets->getCurrentPresetName(), "...") << "applied on the editor's timer only";
    tick();
    EXPECT_STREQ(presets->getCurrentPresetName(), "Lead");
    EXPECT_STREQ(presets->getCurrentSuffix(), ".qmp");
    EXPECT_EQ(presets->getCurrentFolder(), bass);
    EXPECT_EQ(presets->getSelection(), (std::vector<fs::path>{library / "Local/Bass/Lead.qmp"}));

    // A new display root goes into the instance's saved state.
    presets->setDisplayRootFolder(root->findFolderByPath(ZQ_Presets::BrowserPath("\\Local"), true));
    EXPECT_EQ(coreText("DFold"), "\\Local");
    const std::string saved = savedState();
    setCoreText("DFold", "\\Elsewhere");
    load(saved);
    EXPECT_EQ(coreText("DFold"), "\\Local") << "restored with the state";

    // A state with another folder moves the list there once the program change is announced.
    setCoreText("PFold", "\\Local\\Keys");
    const std::string other = savedState();
    setCoreText("PFold", "\\Local\\Bass");
    load(other);
    EXPECT_EQ(coreText("PFold"), "\\Local\\Keys");
    static_cast<ZQ_IPresetList*>(presets)->setCurrentPreset("Bell", ".qmp", 0); // as a format announces it
    EXPECT_EQ(presets->getCurrentFolder(), keys);
    EXPECT_EQ(presets->getSelection(), (std::vector<fs::path>{library / "Local/Keys/Bell.qmp"}));
    EXPECT_EQ(presets->getDisplayRootPath().getText(), "\\Local");
    tick(2);
    EXPECT_EQ(presets->getCurrentFolder(), keys) << "nothing pending moves it back";
}
