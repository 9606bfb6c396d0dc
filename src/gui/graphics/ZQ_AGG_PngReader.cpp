#include "gui/graphics/ZQ_AGG_PngReader.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_EditorLimits.h"
#include "platform/ZQ_Dialog.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace
{
// Everything a read holds, released when the read ends however it ends.
struct ReadState
{
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<ZQ_AGG_PixelMap> pixelMap;
    std::vector<png_bytep> rows;
    // The size the file declares, kept when it is refused as too large.
    png_uint_32 declaredWidth = 0;
    png_uint_32 declaredHeight = 0;

    ReadState() = default;
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;
    ~ReadState()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void setUpTransforms(png_structp png, png_infop info, double screenGamma)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    // Every image gives four bytes a pixel.
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
    {
        if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (bitDepth == 16) png_set_scale_16(png);
    png_set_interlace_handling(png);

    double fileGamma = ZQ_AGG_PngReader::defaultFileGamma;
    double chunkGamma = 0.0;
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &chunkGamma)) fileGamma = chunkGamma;
    png_set_gamma(png, screenGamma, fileGamma);
    png_set_swap_alpha(png);
    png_read_update_info(png, info);
}

bool tooLarge(const ReadState& state)
{
    constexpr png_uint_32 maxSide = ZQ_EditorLimits::maxSide;
    return state.declaredWidth > maxSide || state.declaredHeight > maxSide;
}

// Every libpng call that can fail. A libpng error returns here through the jump buffer, so this frame
// holds no object with a destructor: what the read owns is in the state.
bool decode(ReadState& state, double screenGamma)
{
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_init_io(state.png, state.file);
    png_set_sig_bytes(state.png, 0);
    png_read_info(state.png, state.info);
    state.declaredWidth = png_get_image_width(state.png, state.info);
    state.declaredHeight = png_get_image_height(state.png, state.info);
    if (tooLarge(state)) return false;
    setUpTransforms(state.png, state.info, screenGamma);
    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != size_t(width) * 4) png_error(state.png, "not 4 bytes a pixel");
    state.pixelMap = std::make_unique<ZQ_AGG_PixelMap>(int32_t(width), int32_t(height));
    state.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        state.rows[i] = state.pixelMap->buf() + size_t(i) * size_t(width) * 4;
    png_read_image(state.png, state.rows.data());
    png_read_end(state.png, nullptr);
    return true;
}

// Alpha (or the filler) first, then red, green, blue: reversed into blue, green, red, alpha.
void reverseEachPixel(ZQ_AGG_PixelMap& pixelMap)
{
    uint8_t* bytes = pixelMap.buf();
    const size_t count = size_t(pixelMap.width()) * size_t(pixelMap.height());
    for (size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * 4, bytes + i * 4 + 4);
}

void showSetUpFailure(const char* text)
{
    ZQ_Dialog::messageBox("PNG loading", text, ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::Error, nullptr);
}
} // namespace

namespace ZQ_AGG_PngReader
{
std::unique_ptr<ZQ_AGG_PixelMap> read(const std::filesystem::path& file, double screenGamma)
{
    const std::string utf8 = file.string();
    ReadState state;
    state.file = std::fopen(utf8.c_str(), "rb");
    if (!state.file)
    {
        ZQ_STD::logPrintf("Can't open '%s'", utf8.c_str());
        return nullptr;
    }
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state.png)
    {
        showSetUpFailure("png_ptr == NULL");
        return nullptr;
    }
    state.info = png_create_info_struct(state.png);
    if (!state.info)
    {
        showSetUpFailure("info_ptr == NULL");
        return nullptr;
    }
    bool decoded = false;
    try
    {
        decoded = decode(state, screenGamma);
    }
    catch (const std::bad_alloc&)
    {
        decoded = false;
    }
    if (tooLarge(state))
    {
        ZQ_STD::logPrintf("'%s' is %u x %u pixels, more than %d a side: not loaded", utf8.c_str(),
                          unsigned(state.declaredWidth), unsigned(state.declaredHeight), ZQ_EditorLimits::maxSide);
        return nullptr;
    }
    if (!decoded || !state.pixelMap)
    {
        ZQ_STD::logPrintf("problem reading '%s'", utf8.c_str());
        return nullptr;
    }
    reverseEachPixel(*state.pixelMap);
    return std::move(state.pixelMap);
}
} // namespace ZQ_AGG_PngReader
