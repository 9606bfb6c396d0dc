// Reads arbitrary text as the product's GUI script and opens the editor on it as the formats do: the
// view manager's initialize over a data folder whose main script is the input, the editor window in a
// host window of the offscreen back end, and two ticks of its timer that lay it out and paint it.
// Run with -close_fd_mask=3 to keep the editor's log out of the way.
#include "formats/common/TestBridge.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// One product and one data folder per process, as a host loads the plug-in once.
struct EditorHost
{
    EditorHost() : folder(std::filesystem::temp_directory_path() / ("zq_fuzz_gui_" + std::to_string(getpid())))
    {
        for (const char* part : {"Scripts", "Images", "Fonts"})
            std::filesystem::create_directories(folder / part);
        ZQ_WindowBackend::setCurrent(&windows);
        host = windows.createHostWindow(0, 800, 560);
    }
    ~EditorHost() { std::filesystem::remove_all(folder); }

    void open(const uint8_t* data, std::size_t size)
    {
        std::ofstream(folder / "Scripts" / "ZOF2.txt", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        auto viewMan = std::make_unique<ZQ_AGG_ViewMan>(&bridge, 0, nullptr, host);
        viewMan->setPath(ZQ_ViewMan::pathScripts, folder / "Scripts");
        viewMan->setPath(ZQ_ViewMan::pathImages, folder / "Images");
        viewMan->setPath(ZQ_ViewMan::pathFonts, folder / "Fonts");
        ProcessDescription description{};
        std::strcpy(description.makerWord, "q-vo");
        std::strcpy(description.folderName, "ZOF2");
        std::strcpy(description.productName, "ZOF2");
        viewMan->setProcessDescription(description);
        ZQ_Rect bounds{0, 0, 800, 560};
        viewMan->initialize(bounds);
        auto window = std::make_unique<ZQ_WindowsWindow>(int32_t(bounds.w), int32_t(bounds.h), host, viewMan.get(),
                                                         &windows);
        ZQ_WindowEvent tick;
        tick.type = ZQ_WindowEvent::Timer;
        tick.key = ZQ_WindowsWindow::timerNumber;
        for (int step = 0; step < 2; ++step)
            windows.inject(window->getHandle(), tick);
        viewMan->beforeDelete();
        viewMan.reset();
        window.reset();
        bridge.attachViewMan(nullptr);
    }

    std::filesystem::path folder;
    ZQ_OffscreenWindows windows;
    uintptr_t host = 0;
    TestBridge bridge;
};

EditorHost& editorHost()
{
    static EditorHost host;
    return host;
}
} // namespace

// The first editor of a process loads the font configuration and the fonts, which a host pays once; it
// opens here, before the inputs, so that each input's time (and the fuzzer's timeout) is its own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const char script[] = "CONTROL type='Pane' name='Main' bounds='0 0 300 200' parent='root'\n"
                                 "CONTROL type='Label' name='a' bounds='0 0 30 20' parent='Main'\n";
    editorHost().open(reinterpret_cast<const uint8_t*>(script), sizeof script - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    editorHost().open(data, size);
    return 0;
}
