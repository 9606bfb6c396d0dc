// The wavetable selector's two lines: where the wavetable comes from above, its name below, each cut at
// the end to the control's width.
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/presets/TextCut.h"
#include "gui/presets/ZQ_View_WavetableSelector.h"

#include <boost/filesystem/operations.hpp>

namespace
{
// Shorter than this, the current path names no file: it stands for the "Factory" folder.
constexpr size_t shortPath = 5;

// Cuts the last UTF-8 character off while the text is wider than the width (device pixels).
void shortenToFit(ZQ_Context& context, std::string& text, float width)
{
    while (!text.empty() && context.getTextWidth(text.c_str()) > width)
    {
        size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.erase(end);
    }
}
} // namespace

void ZQ_View_WavetableSelector::updateDisplayTexts()
{
    if (record.kind == ZQ_WavetableFileRecord::kindFormula)
    {
        nameLine = cutAtCharacter(cutAtCharacter(record.getText(), formulaShown) + "...", lineLimit);
        infoLine = "<formula>";
        return;
    }
    if (record.kind == ZQ_WavetableFileRecord::kindNothing)
    {
        infoLine = "Click here to";
        nameLine = "Browse Wavetables";
        return;
    }
    updateFileLines();
}

void ZQ_View_WavetableSelector::updateFileLines()
{
    if (refusedText)
    {
        // Nothing below the Wavetables folder is named: the record is shown, never looked up.
        nameLine = cutAtCharacter(Path(record.getText()).filename().string(), lineLimit);
        infoLine = "File Not Found";
        return;
    }
    if (currentPath.size() < shortPath)
        if (const std::optional<Path> folder = findWavetablesFolder())
            setCurrentPath((*folder / "Factory").string());
    const Path current(currentPath);
    nameLine = cutAtCharacter(current.filename().string(), lineLimit);
    switch (record.source)
    {
    case ZQ_WavetableFileRecord::sourceEmbedded:
        infoLine = "Embedded in Preset";
        return;
    case ZQ_WavetableFileRecord::sourceNotFound:
        infoLine = "File Not Found";
        return;
    case ZQ_WavetableFileRecord::sourcePresetFolder:
        infoLine = "Preset Diretcory";
        return;
    default:
        break;
    }
    boost::system::error_code error;
    infoLine = boost::filesystem::is_regular_file(current, error)
                   ? cutAtCharacter(current.parent_path().filename().string(), lineLimit)
                   : "<empty>";
}

void ZQ_View_WavetableSelector::draw(ZQ_Context* context)
{
    if (!context) return;
    context->setFont(font);
    context->setFontSize(fontSize);
    ZQ_Rect area = bounds;
    if (ZQ_Graphic* background = graphics[graphicBackground]) background->drawSimple(*context, area, 0.0f);
    if (ZQ_Colour* fill = colours[colourBackground])
    {
        context->setPaintColour(fill);
        context->fillRect(area);
    }
    if (ZQ_Colour* border = colours[colourBorder])
    {
        context->setPaintColour(border);
        context->strokeRect({area.x + 0.5f, area.y + 0.5f, area.w - 1.0f, area.h - 1.0f}, 1.0f);
    }
    ZQ_Colour* text = colours[colourText];
    if (!text) return;
    context->setPaintColour(text);
    area.y += fontVOffset;
    area.h /= 2.0f;
    updateDisplayTexts();
    drawLine(*context, browsing ? browsedName : infoLine, area);
    area.y += area.h;
    drawLine(*context, nameLine, area);
}

void ZQ_View_WavetableSelector::drawLine(ZQ_Context& context, std::string text, const ZQ_Rect& area)
{
    shortenToFit(context, text, context.getScale() * area.w);
    context.drawText(text.c_str(), area, fontAlignment, fontVAlignment);
}
