#pragma once
// PNG fixtures written by the tests, in a folder of this test run, and a view manager as far as image
// graphics need one.
#include "foundation/ZQ_ObjectHost.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Removed when the test program ends.
inline const std::filesystem::path& fixtureFolder()
{
    struct Folder
    {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zq-image-fixtures-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder;
    return folder.path;
}

// A name no other fixture of this run has: the pixel-map cache keeps what it decoded by path.
inline std::string uniqueFixtureName(const std::string& stem)
{
    static int32_t counter = 0;
    return stem + "-" + std::to_string(++counter) + ".png";
}

// How a fixture is stored: the rows are given in the file's own sample layout.
struct PngLayout
{
    int32_t width = 1;
    int32_t height = 1;
    int32_t bitDepth = 8;
    int32_t colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency; // palette alphas, or for grey and RGB the one transparent sample
    std::optional<double> gamma;       // a gAMA chunk
    bool sRGB = false;
};

// Rows packed as the layout says (16-bit samples big-endian); false when libpng refuses.
inline bool writeLayoutPng(const std::filesystem::path& file, const PngLayout& layout,
                           const std::vector<std::vector<uint8_t>>& rows)
{
    FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth,
                     layout.colourType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!layout.palette.empty())
            png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
        if (!layout.transparency.empty())
        {
            if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
                png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
            else
            {
                png_color_16 sample{};
                sample.gray = sample.red = layout.transparency[0];
                sample.green = layout.transparency.size() > 1 ? layout.transparency[1] : 0;
                sample.blue = layout.transparency.size() > 2 ? layout.transparency[2] : 0;
                png_set_tRNS(png, info, nullptr, 0, &sample);
            }
        }
        if (layout.sRGB) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        if (layout.gamma) png_set_gAMA(png, info, *layout.gamma);
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        for (const std::vector<uint8_t>& row : rows)
            pointers.push_back(const_cast<png_bytep>(row.data()));
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        written = true;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(out);
    return written;
}

// An 8-bit RGBA file of rows of (r, g, b, a) quadruples, with its colour chunks.
inline std::filesystem::path writeRgbaFixture(const std::string& stem, int32_t width, int32_t height,
                                              const std::vector<uint8_t>& rgba, std::optional<double> gamma = {},
                                              bool sRGB = false)
{
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.gamma = gamma;
    layout.sRGB = sRGB;
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < height; ++y)
        rows.emplace_back(rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    const std::filesystem::path file = fixtureFolder() / uniqueFixtureName(stem);
    return writeLayoutPng(file, layout, rows) ? file : std::filesystem::path{};
}

// A control as far as graphics talk to controls: it notes the graphics that tell it they changed.
struct ControlListener : ZQ_Object
{
    explicit ControlListener(ZQ_ObjectHost* at)
    {
        setMessageMask(int32_t(ZQ_GuiObject::flagControl));
        setHost(at);
    }
    void receiveMessage(ZQ_Object*, int32_t message, int32_t, void* data) override
    {
        if (message == ZQ_Message_GraphicChanged) changed.push_back(data);
    }
    std::vector<void*> changed;
};

// A view manager as far as image graphics need one: a host, edit mode, the gamma preference and
// off-screen AGG contexts. Image work waits in a guarded list for the test's loader.
class ImageOwner : public ZQ_GuiOwner
{
  public:
    ZQ_ObjectHost* getViewHost() override { return &host; }
    void addGraphic(ZQ_Graphic* graphic) override { graphic->ZQ_Object::setHost(&host); }
    void addColour(ZQ_Colour*) override {}
    ZQ_Colour* findColour(const char*) override { return nullptr; }
    int32_t nextControlID() override { return ++ids; }
    bool isEditMode() const override { return editMode; }
    int32_t getGraphicsGamma() override { return gammaIndex; }
    void queueImageWork(ZQ_Graphic* graphic) override
    {
        std::lock_guard<std::mutex> hold(workLock);
        work.push_back(graphic);
    }
    ZQ_Context* createContext(int32_t width, int32_t height) override
    {
        ++contextsMade;
        return refuseContexts ? nullptr : new ZQ_AGG_Context(width, height);
    }

    ZQ_ObjectHost host;
    int32_t ids = 0;
    bool editMode = false;
    int32_t gammaIndex = 2;
    bool refuseContexts = false;
    int32_t contextsMade = 0;
    std::mutex workLock;
    std::vector<ZQ_Graphic*> work;
};
