// The library of the editor's own "Presets" list and the editor's image loader, which waits for it.
#include "EditorListViewMan.h"
#include "LibrarySetUpFixture.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

using namespace browser_fixture;

namespace
{
class EditorLibraryTest : public BasicLibrarySetUpFixture<EditorListViewMan>
{
};
} // namespace

TEST_F(EditorLibraryTest, TheFirstEditorsImageLoaderStartsOnceItsLibraryIsReady)
{
    writeFile(localFolder() / "Factory/Lead.qmp");
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    ZQ_IPresetListMaker::setInstance(manager.get());
    ZQ_Rect bounds{0, 0, 400, 300};
    viewMan.buildEditor(bounds); // the set-up makes the "Presets" list and arms the loader
    auto window =
        std::make_unique<ZQ_WindowsWindow>(400, 300, windows.createHostWindow(0, 400, 300), &viewMan);
    auto* presets = static_cast<ModulePresetList*>(bridge.findPresetList("Presets"));
    ASSERT_TRUE(presets && presets->getDatabase());
    EXPECT_TRUE(viewMan.isImageLoaderArmed());

    ZQ_Presets::Database::Impl& impl = presets->getDatabase()->getImpl();
    ZQ_WindowEvent timerEvent;
    timerEvent.type = ZQ_WindowEvent::Timer;
    timerEvent.key = ZQ_WindowsWindow::timerNumber;
    for (int tick = 0; tick < 6000 && viewMan.isImageLoaderArmed(); ++tick)
    {
        windows.inject(window->getHandle(), timerEvent);
        usleep(10000);
    }
    EXPECT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady);
    EXPECT_TRUE(viewMan.isPresetDatabaseReady());
    EXPECT_FALSE(viewMan.isImageLoaderArmed()) << "the editor's timer started the loader";

    ZQ_ViewMan::stopImageLoader(&viewMan);
    window.reset();
    bridge.deletePresetLists();
    ZQ_IPresetListMaker::setInstance(nullptr);
    ZQ_WindowBackend::setCurrent(nullptr);
}
