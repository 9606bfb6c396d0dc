#include "gui/displays/ZQ_View_MultiDataGraph.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_PreferenceDescription.h"
#include "platform/ZQ_Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
using MDG = ZQ_View_MultiDataGraph;

constexpr int32_t multiBinaryTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t multiMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t multiFloatTypes[] = {ZQ_PARAM_FLOAT};

constexpr ZQ_PortDefinition multiDataGraphPorts[] = {
    {0, "RenderData", 1, multiBinaryTypes},
    {1, "RenderConfig", 1, multiBinaryTypes},
    {2, "DoUpdate", 1, multiMeterTypes},
    {3, "Blur", 1, multiFloatTypes},
};
constexpr char multiDataGraphColours[15][32] = {
    "Graph Colour 0", "Graph Colour 1", "Graph Colour 2", "Graph Colour 3", "Graph Colour 4",
    "Graph Colour 5", "Graph Colour 6", "Graph Colour 7", "Graph Colour 8", "Graph Colour 9",
    "Background",     "Border",         "Marks",          "Grid",           "Blur",
};
constexpr char multiDataGraphGraphics[2][32] = {"DataGraphBackground", "DataGraphAlphaMask"};

constexpr int32_t headerSize = 68;
constexpr int32_t recordHeaderSize = 36;
constexpr int32_t rangesOffset = 32;
constexpr int32_t configSize = 24;

template <class T> T readAt(const uint8_t* data, int64_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

MDG::Ranges rangesAt(const uint8_t* data)
{
    MDG::Ranges r;
    r.ymin = readAt<float>(data, 0);
    r.ymax = readAt<float>(data, 4);
    r.xmin = readAt<float>(data, 8);
    r.xmax = readAt<float>(data, 12);
    r.xLog = readAt<int32_t>(data, 16) != 0;
    r.yLog = readAt<int32_t>(data, 20) != 0;
    return r;
}

// value's place 0..1 in the range, in decades when logarithmic; zero ends start at 1e-13.
double place(double value, double lo, double hi, bool logarithmic)
{
    if (!logarithmic)
    {
        const double span = hi - lo;
        return (value - lo) / (span != 0.0 ? span : 1e-13);
    }
    const double bottom = lo == 0.0 || hi == 0.0 ? 1e-13 : lo;
    double span = std::log10(hi) - std::log10(bottom);
    if (span == 0.0 || !std::isfinite(span)) span = 1e-13;
    return (std::log10(value + 1e-13) - std::log10(bottom)) / span;
}

// Lives for the process: graphs and view managers keep pointing at it.
const ZQ_PreferenceDescription& multiGraphModeDescription(bool withData)
{
    static const ZQ_PreferenceDescription record =
        GraphAfterGlow::makeDescription("MultiDataGraph", withData ? GraphAfterGlow::modeCount : 3);
    return record;
}
} // namespace

int32_t ZQ_View_MultiDataGraph::graphMode = GraphAfterGlow::fast;

const ZQ_PropertyRow ZQ_View_MultiDataGraph::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_MultiDataGraph::lineWidthNormal>("Line Width Normal", 0.5f, 5.0f, 1.0f, 0.1f),
    ZQ_Property::record<&ZQ_View_MultiDataGraph::lineWidthThick>("Line Width Thick", 0.5f, 5.0f, 1.0f, 0.1f),
};

const ZQ_ControlDescription ZQ_View_MultiDataGraph::description =
    ZQ_ControlDescription("MultiDataGraph", 128, 128, 0x1700)
        .withPorts(multiDataGraphPorts)
        .withColours(multiDataGraphColours)
        .withGraphics(multiDataGraphGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_MultiDataGraph::ZQ_View_MultiDataGraph(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds), lastDrawTime(ZQ_Clock::getNanoseconds())
{
    boundsChanged();
}

ZQ_View_MultiDataGraph::~ZQ_View_MultiDataGraph()
{
    delete offscreen;
    delete background;
    delete graphicImage;
}

void ZQ_View_MultiDataGraph::boundsChanged()
{
    ZQ_KitControl::boundsChanged();
    if (!viewMan) return;
    const float scale = viewMan->getGUIScale();
    for (ZQ_Context* context : {offscreen, background})
        if (context)
        {
            context->setSize(int32_t(bounds.w * scale), int32_t(bounds.h * scale));
            context->setScale(scale, bounds.w * scale, bounds.h * scale);
        }
    if (ZQ_Graphic* graphic = getGraphic(graphicBackground); graphic && graphicImage)
    {
        graphicImage->setSize(int32_t(graphic->getWidth() * scale), int32_t(graphic->getHeight() * scale));
        graphicImage->setScale(scale, graphic->getWidth() * scale, graphic->getHeight() * scale);
    }
    if (offscreen) renderOffscreen();
    redraw();
}

const uint8_t* ZQ_View_MultiDataGraph::block(int32_t port, int32_t& size) const
{
    const ZQ_ParameterInfo* info = const_cast<MDG*>(this)->getParamInfo(port);
    size = info ? std::max(0, int32_t(info->maxValue)) : 0;
    return info ? static_cast<const uint8_t*>(const_cast<MDG*>(this)->getParameterValuePtr(port)) : nullptr;
}

std::vector<ZQ_View_MultiDataGraph::Record> ZQ_View_MultiDataGraph::readRecords() const
{
    std::vector<Record> records;
    int32_t size = 0;
    const uint8_t* data = block(portRenderData, size);
    if (!data || size < headerSize) return records;
    const int64_t count = readAt<uint32_t>(data, 8);
    const int64_t first = readAt<int64_t>(data, 16);
    const int64_t stride = readAt<int64_t>(data, 24);
    for (int64_t i = 0; i < count; ++i)
    {
        const int64_t at = first + i * stride;
        if (at < 0 || at > size - recordHeaderSize || (stride <= 0 && i > 0)) break;
        const int64_t pointsAt = at + readAt<int64_t>(data, at + 8);
        Record record;
        record.count = readAt<uint32_t>(data, at + 20);
        record.enabled = data[at + 24] != 0;
        record.colour = readAt<uint32_t>(data, at + 28);
        record.style = readAt<int32_t>(data, at + 32);
        if (pointsAt < 0 || pointsAt > size || int64_t(record.count) > (size - pointsAt) / 8) continue;
        record.points = data + pointsAt;
        records.push_back(record);
    }
    return records;
}

ZQ_View_MultiDataGraph::Ranges ZQ_View_MultiDataGraph::ranges() const
{
    int32_t size = 0;
    if (const uint8_t* config = block(portRenderConfig, size); config && size >= configSize)
        return rangesAt(config);
    const uint8_t* data = block(portRenderData, size);
    if (data && size >= headerSize && data[56] != 0) return rangesAt(data + rangesOffset);
    return Ranges{};
}

int32_t ZQ_View_MultiDataGraph::mapRecordPoints(const Record& record, std::vector<ZQ_Point>& out) const
{
    const Ranges r = ranges();
    const double w = bounds.w - 4.0;
    const double h = bounds.h - 4.0;
    const double top = std::trunc(bounds.h - 2.0);
    out.resize(record.count + 1);
    for (uint32_t k = 0; k < record.count; ++k)
    {
        const double x = readAt<float>(record.points, 8 * int64_t(k));
        const double y = readAt<float>(record.points, 8 * int64_t(k) + 4);
        out[k] = {float(place(x, r.xmin, r.xmax, r.xLog) * w + 2.0),
                  float(top - place(y, r.ymin, r.ymax, r.yLog) * h)};
    }
    return int32_t(record.count);
}

void ZQ_View_MultiDataGraph::timer()
{
    bool plain = false;
    if (redrawCountdown-- < 0)
    {
        redrawCountdown = redrawPeriod;
        plain = true;
    }
    if (!isVisible()) return;
    if (getParamInfo(portDoUpdate))
    {
        if (getValue(portDoUpdate) != 0.0f)
        {
            renderOffscreen();
            redraw();
            return;
        }
    }
    else if (--updateCountdown < 0)
    {
        updateCountdown = graphMode == GraphAfterGlow::eco ? 2 : 1;
        renderOffscreen();
        redraw();
        return;
    }
    if (plain) redraw();
}

void ZQ_View_MultiDataGraph::readGraphModePreference()
{
    if (!viewMan) return;
    const int32_t mode = GraphAfterGlow::modeIndex(viewMan->getPreference("MultiDataGraph", "Graph Mode", 1));
    if (mode >= 0) graphMode = mode;
}

void ZQ_View_MultiDataGraph::afterGlow()
{
    if (!GraphAfterGlow::keepsTrace(graphMode))
    {
        offscreen->clear();
        return;
    }
    std::array<float, 4> tint{};
    if (const ZQ_Colour* blur = getColour(colourBlur))
        tint = {2.0f * blur->getRed(), 2.0f * blur->getGreen(), 2.0f * blur->getBlue(), blur->getAlpha()};
    auto faded = [tint](uint32_t pixel)
    {
        const float a = float((pixel >> 24) & 0xffu) * tint[3];
        auto limited = [a](uint32_t c, float factor) { return uint32_t(std::min(float(c) * factor, a)); };
        return uint32_t(a) << 24 | limited((pixel >> 16) & 0xffu, tint[0]) << 16 |
               limited((pixel >> 8) & 0xffu, tint[1]) << 8 | limited(pixel & 0xffu, tint[2]);
    };
    GraphAfterGlow::rewritePixels(*offscreen, graphMode, -2, faded);
    GraphAfterGlow::smearForMode(*offscreen, graphMode);
}

void ZQ_View_MultiDataGraph::renderOffscreen()
{
    if (!getParamInfo(portRenderData) || !viewMan) return;
    const std::vector<Record> records = readRecords();
    const bool anyEnabled =
        std::any_of(records.begin(), records.end(), [](const Record& r) { return r.enabled; });
    if (!offscreen) offscreen = GraphAfterGlow::createImage(viewMan, bounds.w, bounds.h);
    if (!offscreen) return;
    if (!anyEnabled)
    {
        offscreen->clear();
        return;
    }
    offscreen->setClipRect({0.0f, 0.0f, bounds.w, bounds.h});
    readGraphModePreference();
    afterGlow();
    offscreen->setOrigin(0.0f, 0.0f);
    drawRecords(offscreen);
    mask.apply(viewMan, *offscreen, getGraphic(graphicAlphaMask));
}

bool ZQ_View_MultiDataGraph::drawRecords(ZQ_Context* context)
{
    int32_t size = 0;
    const uint8_t* data = block(portRenderData, size);
    if (!context || !data || size < headerSize) return false;
    const bool frameValid = data[60] != 0;
    const int32_t frame = readAt<int32_t>(data, 64);
    if (frameValid && lastFrameValid && frame == lastFrame) return true;
    lastFrame = frame;
    lastFrameValid = frameValid;
    lastDrawTime = ZQ_Clock::getNanoseconds();
    context->clear();
    for (const Record& record : readRecords())
    {
        if (!record.enabled) continue;
        const int32_t n = mapRecordPoints(record, mapped);
        ZQ_Colour* colour = record.colour <= 10 ? getColour(int32_t(record.colour)) : nullptr;
        if (n <= 0 || !colour) continue;
        context->setPaintColour(colour);
        switch (record.style)
        {
        case 0:
            context->strokePolyline(mapped.data(), n, lineWidthNormal, false);
            break;
        case 1:
            context->strokePolyline(mapped.data(), n, lineWidthNormal, true);
            break;
        case 2:
            context->fillPolygon(mapped.data(), n, nullptr);
            context->strokePolyline(mapped.data(), n, lineWidthNormal, false);
            break;
        case 3:
            for (int32_t k = 0; k < n; ++k)
                context->drawLine({mapped[size_t(k)].x, bounds.h + 2.0f}, mapped[size_t(k)], lineWidthNormal);
            break;
        case 4:
            for (int32_t k = 0; k < n; ++k)
                context->drawLine({0.0f, mapped[size_t(k)].y}, mapped[size_t(k)], lineWidthNormal);
            break;
        default:
            break;
        }
    }
    return true;
}

void ZQ_View_MultiDataGraph::drawBackgroundImage(ZQ_Context* context)
{
    if (!viewMan) return;
    const float scale = viewMan->getGUIScale();
    if (!background) background = GraphAfterGlow::createImage(viewMan, bounds.w, bounds.h);
    if (!background) return;
    background->setClipRect({0.0f, 0.0f, bounds.w, bounds.h});
    background->clear();
    if (ZQ_Colour* colour = getColour(colourBackground))
    {
        background->setPaintColour(colour);
        background->fillRect({0.0f, 0.0f, bounds.w, bounds.h});
    }
    if (ZQ_Graphic* graphic = getGraphic(graphicBackground))
    {
        const float blur = getParamInfo(portBlur) ? getValue(portBlur) * 0.1f : 0.0f;
        const float gw = graphic->getWidth();
        const float gh = graphic->getHeight();
        if (!graphicImage)
        {
            graphicImage = viewMan->createContext(int32_t(gw * scale), int32_t(gh * scale));
            if (graphicImage) graphicImage->setScale(scale, gw * scale, gh * scale);
        }
        if (graphicImage)
        {
            graphicImage->setClipRect({0.0f, 0.0f, gw, gh});
            graphicImage->clear();
            graphic->drawSimple(*graphicImage, {0.0f, 0.0f, gw, gh}, 1.0f);
            if (blur > 0.0f) graphicImage->gaussianBlur(blur);
            graphicImage->drawInto(background, {0.0f, 0.0f, bounds.w * scale, bounds.h * scale}, 1);
        }
    }
    background->drawInto(context, bounds, 0);
}

void ZQ_View_MultiDataGraph::draw(ZQ_Context* context)
{
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    if (!offscreen) renderOffscreen();
    ZQ_Context* target = offscreen ? offscreen : context;
    const ZQ_Rect local = offscreen ? ZQ_Rect{0.0f, 0.0f, bounds.w, bounds.h} : bounds;
    ZQ_Colour* colour = getColour(colourBackground);
    ZQ_Graphic* graphic = getGraphic(graphicBackground);
    if (colour || graphic)
    {
        if (offscreen)
            drawBackgroundImage(context);
        else
        {
            if (colour)
            {
                context->setPaintColour(colour);
                context->fillRect(bounds);
            }
            if (graphic) graphic->drawSimple(*context, bounds, 1.0f);
        }
    }
    if (ZQ_Colour* border = getColour(colourBorder))
    {
        target->setPaintColour(border);
        target->strokeRect({local.x + 0.5f, local.y + 0.5f, local.w - 1.0f, local.h - 1.0f}, 1.0f);
    }
    if (offscreen) offscreen->drawInto(context, bounds, 0);
}

bool ZQ_View_MultiDataGraph::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!(modifiers & 2) || !viewMan)
    {
        redraw();
        return false;
    }
    return GraphAfterGlow::showModeMenu(viewMan, this, point, modifiers, offeredModes(), graphMode,
                                        [this](int32_t mode) { chooseGraphMode(mode); });
}

int32_t ZQ_View_MultiDataGraph::offeredModes()
{
    return getParamInfo(portRenderData) ? GraphAfterGlow::modeCount : 3;
}

void ZQ_View_MultiDataGraph::addGraphModeItems(ZQ_Menu::Menu& menu)
{
    GraphAfterGlow::addModeItems(menu, offeredModes(), graphMode,
                                 [this](int32_t mode) { chooseGraphMode(mode); });
}

void ZQ_View_MultiDataGraph::chooseGraphMode(int32_t mode)
{
    if (mode < 0 || mode >= GraphAfterGlow::modeCount) return;
    graphMode = mode;
    GraphAfterGlow::storeMode(viewMan, "MultiDataGraph", mode);
}

void ZQ_View_MultiDataGraph::getPreferenceDescriptions(Descriptions& list)
{
    list.push_back(&multiGraphModeDescription(getParamInfo(portRenderData) != nullptr));
}

void ZQ_View_MultiDataGraph::notifyPreferenceChanged(const char* key, const char* value)
{
    ZQ_STD::logPrintf("notifyPreferenceChanged %s, %s", key ? key : "", value ? value : "");
}
