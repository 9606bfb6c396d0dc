#include "gui/graphics/ZQ_AGG_Graphic.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_AGG_PixelMapCache.h"
#include "gui/graphics/ZQ_AGG_PngReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
constexpr double screenGammas[] = {2.6, 2.4, 2.2, 2.05, 1.9};
constexpr double neutralScreenGamma = 2.2;

// Watches for loads inside loads, which the plain lock would turn into a dead lock first.
int32_t countMyselfs = 0;

struct LoadCount
{
    explicit LoadCount(const char* label)
    {
        if (++countMyselfs > 1) ZQ_STD::logPrintf("ALERT! countMyselfs > 1 at %s", label ? label : "");
    }
    ~LoadCount() { --countMyselfs; }
    LoadCount(const LoadCount&) = delete;
    LoadCount& operator=(const LoadCount&) = delete;
};

bool anyTransparent(const ZQ_AGG_PixelMap& image)
{
    const uint8_t* bytes = image.buf();
    const size_t count = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < count; ++i)
        if (bytes[i * 4 + 3] != 255) return true;
    return false;
}

bool isAdjusted(const ZQ_Graphic& graphic)
{
    for (int32_t k = 0; k < ZQ_Graphic::numAdjustments; ++k)
        if (getEffectiveAdjustment(&graphic, k) != 0.0f) return true;
    return false;
}

// The file name without its extension; a longer one keeps its first characters.
std::string graphicNameOf(const char* fileName, size_t longest)
{
    const std::string file = fileName ? fileName : "";
    if (file.size() <= 4) return {};
    return file.size() <= longest ? file.substr(0, file.size() - 4) : file.substr(0, longest);
}
} // namespace

ZQ_AGG_Graphic::ZQ_AGG_Graphic(ZQ_GuiOwner* owner, const std::filesystem::path& path, const char* fileName,
                               int32_t themeIndex)
    : ZQ_PngGraphic(owner, themeIndex, fileName), fullPath(path)
{
    setName(graphicNameOf(fileName, longestName));
}

ZQ_AGG_Graphic::~ZQ_AGG_Graphic()
{
    releaseImage();
}

void ZQ_AGG_Graphic::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ViewInitialized)
        for (std::shared_ptr<ZQ_Context>& copy : scaledCopies)
            copy.reset();
    ZQ_PngGraphic::receiveMessage(sender, message, param, data);
}

bool ZQ_AGG_Graphic::hasAlpha() const
{
    // The flag belongs to the published image.
    return isLoaded() && alpha;
}

bool ZQ_AGG_Graphic::ensureLoaded()
{
    if (hasLoadFailed() || !isLoaded()) loadFailed = loadImage("", getScreenGamma());
    return hasLoadFailed();
}

void ZQ_AGG_Graphic::load()
{
    // A failed file stays failed for the draws and size queries: each would read and log it again.
    if (!isLoaded() && !hasLoadFailed()) loadFailed = loadImage("", getScreenGamma());
}

// The drawing context asks const graphics for their size; loading on that question is the one change.
float ZQ_AGG_Graphic::getWidth() const
{
    if (!isLoaded()) const_cast<ZQ_AGG_Graphic*>(this)->load();
    const ZQ_AGG_PixelMap* image = getPixelMap();
    return image ? float(image->width()) : ZQ_PngGraphic::getWidth();
}

float ZQ_AGG_Graphic::getHeight() const
{
    if (!isLoaded()) const_cast<ZQ_AGG_Graphic*>(this)->load();
    const ZQ_AGG_PixelMap* image = getPixelMap();
    return image ? float(image->height()) : ZQ_PngGraphic::getHeight();
}

bool ZQ_AGG_Graphic::reload(bool withSiblings)
{
    if (!isLoaded())
    {
        // Its next need tries the file once more.
        loadFailed = false;
        return ZQ_PngGraphic::reload(withSiblings);
    }
    releaseImage();
    // Copies scaled from the old pixels would keep showing them.
    for (std::shared_ptr<ZQ_Context>& copy : scaledCopies)
        copy.reset();
    loadFailed = loadImage("", getScreenGamma());
    broadcastGraphicChanged(*this, int32_t(flagControl), this);
    const bool others = ZQ_PngGraphic::reload(withSiblings);
    return hasLoadFailed() || others;
}

void ZQ_AGG_Graphic::draw(ZQ_Context& context, const ZQ_Rect& rectangle, float value, float angle, float opacity,
                          const ZQ_Colour*, const ZQ_Colour*)
{
    if (!isLoaded()) load();
    if (opacity == 1.0f && angle == 0.0f)
        drawSimple(context, rectangle, value);
    else if (auto* target = dynamic_cast<ZQ_AGG_Context*>(&context))
        target->drawGraphicScaled(this, rectangle, angle, opacity);
}

void ZQ_AGG_Graphic::drawSimple(ZQ_Context& context, const ZQ_Rect& rectangle, float)
{
    if (!isLoaded()) load();
    auto* target = dynamic_cast<ZQ_AGG_Context*>(&context);
    // A failed image draws nothing and leaves no copies behind.
    if (!target || !isLoaded()) return;
    const auto deviceWidth = int32_t(std::ceil(context.getScale() * rectangle.w));
    if (deviceWidth == int32_t(getWidth()))
    {
        target->drawGraphic(this, rectangle);
        return;
    }
    ZQ_Context* copy = scaledCopy(deviceWidth);
    if (!copy)
    {
        ZQ_STD::logPrintf("no cache for %s", getName());
        target->drawGraphic(this, rectangle);
        return;
    }
    copy->drawInto(&context, rectangle, 0);
}

ZQ_Context* ZQ_AGG_Graphic::scaledCopy(int32_t deviceWidth)
{
    for (std::shared_ptr<ZQ_Context>& slot : scaledCopies)
    {
        if (slot)
        {
            if (slot->getDeviceWidth() == deviceWidth) return slot.get();
            continue;
        }
        // Another graphic of the image, in this editor or an earlier one, may have drawn it already.
        const ZQ_AGG_PixelMap* image = getPixelMap();
        slot = ZQ_AGG_PixelMapCache::findScaledCopy(image, deviceWidth, hasAlpha());
        if (slot) return slot.get();
        const float imageWidth = getWidth();
        const auto deviceHeight = int32_t(std::ceil(getHeight() * float(deviceWidth) / imageWidth));
        if (!owner || deviceWidth <= 0 || deviceHeight <= 0) return nullptr;
        std::unique_ptr<ZQ_Context> made(owner->createContext(deviceWidth, deviceHeight));
        auto* copy = dynamic_cast<ZQ_AGG_Context*>(made.get());
        if (!copy) return nullptr;
        copy->drawGraphic(this, {0.0f, 0.0f, float(deviceWidth), float(deviceHeight)});
        slot = std::move(made);
        ZQ_AGG_PixelMapCache::keepScaledCopy(image, deviceWidth, hasAlpha(), slot);
        return slot.get();
    }
    return nullptr;
}

void ZQ_AGG_Graphic::releaseImage()
{
    std::lock_guard<std::mutex> lock(ZQ_AGG_PixelMapCache::imageLoadMutex());
    ZQ_AGG_PixelMapCache::release(pixelMap.exchange(nullptr, std::memory_order_acq_rel));
}

double ZQ_AGG_Graphic::getScreenGamma() const
{
    const int32_t index = owner ? owner->getGraphicsGamma() : -1;
    return index >= 0 && index < int32_t(std::size(screenGammas)) ? screenGammas[index] : neutralScreenGamma;
}

void ZQ_AGG_Graphic::applyAdjustments(ZQ_AGG_PixelMap& image)
{
    uint8_t* bytes = image.buf();
    const int32_t count = image.width() * image.height();
    // The preparation takes premultiplied colours where there is alpha; the map keeps them straight.
    const bool transparent = anyTransparent(image);
    if (transparent)
        for (int32_t i = 0; i < count; ++i)
            for (int32_t c = 0; c < 3; ++c)
                bytes[i * 4 + c] = uint8_t((bytes[i * 4 + c] * bytes[i * 4 + 3] + 127) >> 8);
    preparePixels(bytes, count, 1.0f);
    if (!transparent) return;
    const ZQ_UnpremultiplyTable& table = unpremultiplyTable();
    for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < 3; ++c)
        {
            const uint8_t a = bytes[i * 4 + 3];
            bytes[i * 4 + c] = table.values[table.rowOffsets[a] + std::min(bytes[i * 4 + c], a)];
        }
}

bool ZQ_AGG_Graphic::loadImage(const char* label, double screenGamma)
{
    std::lock_guard<std::mutex> lock(ZQ_AGG_PixelMapCache::imageLoadMutex());
    const LoadCount counted(label);
    if (isLoaded()) return false;
    // An adjusted image is this graphic's own: its entry is never shared.
    const bool adjusted = isAdjusted(*this);
    const std::string name =
        adjusted ? std::string(getFileName()) + "\n" + std::to_string(uintptr_t(this)) : getFileName();
    const ZQ_AGG_PixelMapCache::Key key = ZQ_AGG_PixelMapCache::keyOf(fullPath, name, screenGamma);
    const ZQ_AGG_PixelMap* image = adjusted ? nullptr : ZQ_AGG_PixelMapCache::acquire(key);
    if (!image)
    {
        std::unique_ptr<ZQ_AGG_PixelMap> decoded = ZQ_AGG_PngReader::read(fullPath, screenGamma);
        if (!decoded) return true;
        if (adjusted) applyAdjustments(*decoded);
        image = ZQ_AGG_PixelMapCache::insert(key, std::move(decoded), adjusted);
    }
    setWidth(float(image->width()));
    setHeight(float(image->height()));
    alpha = anyTransparent(*image);
    if (!alpha && owner && owner->isEditMode())
    {
        alpha = true;
        ZQ_STD::logPrintf("overriding Alpha - %s\n", getFileName());
    }
    pixelMap.store(image, std::memory_order_release);
    return false;
}
