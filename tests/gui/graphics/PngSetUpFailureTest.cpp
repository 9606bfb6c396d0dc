// When libpng cannot set up a read, the image reader shows the message box that says which structure is
// missing and gives up, closing the file and keeping nothing.
#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMapCache.h"
#include "platform/ZQ_Dialog.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "support/CapturedLog.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Which of libpng's two set-up calls answers null next.
std::atomic<bool> failReadStruct{false};
std::atomic<bool> failInfoStruct{false};

template <typename Function> Function libpngsOwn(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

// A link seam: this program's definitions of the two set-up calls come before libpng's, so a case can
// make one fail; otherwise they hand on to libpng.
extern "C" png_structp png_create_read_struct(png_const_charp version, png_voidp errorData, png_error_ptr onError,
                                              png_error_ptr onWarning)
{
    using Call = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
    static const Call own = libpngsOwn<Call>("png_create_read_struct");
    return failReadStruct ? nullptr : own(version, errorData, onError, onWarning);
}

extern "C" png_infop png_create_info_struct(png_const_structrp png)
{
    using Call = png_infop (*)(png_const_structrp);
    static const Call own = libpngsOwn<Call>("png_create_info_struct");
    return failInfoStruct ? nullptr : own(png);
}

namespace
{
class RecordedBoxes final : public ZQ_Dialog::Backend
{
  public:
    ZQ_Dialog::Answer messageBox(const std::string& caption, const std::string& text, ZQ_Dialog::Buttons buttons,
                                 ZQ_Dialog::Icon icon) override
    {
        const bool okError = buttons == ZQ_Dialog::Buttons::Ok && icon == ZQ_Dialog::Icon::Error;
        shown.push_back(caption + "|" + text + (okError ? "|ok, error icon" : "|other kind"));
        return ZQ_Dialog::Answer::Ok;
    }
    std::optional<size_t> ask(const std::string&, const std::string&, const std::vector<std::string>&,
                              ZQ_Dialog::Icon) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> selectFolder(const std::string&,
                                                      const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> selectFile(const std::string&, const std::optional<ZQ_Dialog::FileFilter>&,
                                                    const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    std::vector<std::string> shown;
};

size_t openFiles()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return size_t(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)));
}
} // namespace

TEST(PngSetUpFailureTest, AStructureLibpngCannotMakeIsShownInABoxAndTheLoadFailsCleanly)
{
    RecordedBoxes boxes;
    ZQ_Dialog::setBackend(&boxes);
    struct Case
    {
        std::atomic<bool>& failing;
        const char* box;
    };
    for (const Case& c : {Case{failReadStruct, "PNG loading|png_ptr == NULL|ok, error icon"},
                          Case{failInfoStruct, "PNG loading|info_ptr == NULL|ok, error icon"}})
    {
        boxes.shown.clear();
        // A file of its own: the cache keeps a decoded image for the graphics that come later.
        const std::filesystem::path file = writeRgbaFixture("set-up", 2, 2, std::vector<uint8_t>(16, 200));
        ASSERT_FALSE(file.empty());
        ZQ_AGG_Graphic graphic(nullptr, file, file.filename().string().c_str(), 0);
        const size_t filesBefore = openFiles();
        startLogCapture();
        c.failing = true;
        const bool failed = graphic.ensureLoaded();
        c.failing = false;
        ZQ_Dialog::ScriptedDialogs::settle();
        EXPECT_TRUE(failed) << c.box;
        EXPECT_EQ(boxes.shown, std::vector<std::string>{c.box});
        EXPECT_EQ(capturedLog().find("problem reading"), std::string::npos) << c.box;
        EXPECT_EQ(openFiles(), filesBefore) << c.box << ": the file is closed";
        EXPECT_FALSE(graphic.isLoaded()) << c.box;
        EXPECT_EQ(ZQ_AGG_PixelMapCache::countEntries(), 0) << c.box;
        // Nothing of the failed attempt stays in the way of the next one.
        EXPECT_FALSE(graphic.ensureLoaded()) << c.box;
        EXPECT_EQ(graphic.getWidth(), 2.0f) << c.box;
        ZQ_Dialog::ScriptedDialogs::settle();
        EXPECT_EQ(boxes.shown.size(), 1u) << c.box;
    }
    ZQ_Dialog::setBackend(nullptr);
}
