// The label's drawing: one cut line, a wrapped block, the lines of the multi-line mode, and the preset
// information panel with its growth.
#include "gui/controls/ZQ_View_Label.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t authorLimit = 126;
constexpr size_t metaTextLimit = 510;
// Stays below metaCapacity, so the zeroed longText keeps a terminator after the longest panel
// text.
constexpr size_t panelLimit = 4094;

// Removes the UTF-8 character that ends at end.
void eraseCharacterBefore(std::string& text, size_t end)
{
    if (end == 0) return;
    size_t start = end - 1;
    // Continuation bytes have the form 10xxxxxx, so the loop steps back over them to the lead
    // byte. For the two bytes C3 A9 it moves from A9 to C3 and erases both, never leaving half a
    // character.
    while (start > 0 && (uint8_t(text[start]) & 0xC0) == 0x80)
        --start;
    text.erase(start, end - start);
}

struct LineBreak
{
    size_t position;
    size_t skip; // 1: the character at the position (a blank) is dropped
};

std::vector<LineBreak> breaksOf(const std::string& piece)
{
    // A blank is dropped at a line break, while punctuation stays at the end of its line. "a, b"
    // gives position 1 with skip 0, position 2 with skip 1, and the end, position 4 with skip 1.
    std::vector<LineBreak> breaks;
    for (size_t i = 0; i < piece.size(); ++i)
        if (piece[i] == ' ')
            breaks.push_back({i, 1});
        else if (std::strchr(",-.:;", piece[i]))
            breaks.push_back({i, 0});
    // The end of the piece counts as a break unless the last character already is one. A piece
    // without any break keeps an empty list, which wrapLines takes as unbreakable.
    if (!breaks.empty() && breaks.back().position != piece.size() - 1) breaks.push_back({piece.size(), 1});
    return breaks;
}

// The characters from start up to and including last (none when last lies before start).
std::string span(const std::string& piece, size_t start, size_t position, size_t skip)
{
    // The positions are unsigned, so a blank at position 0 has to be caught before the subtraction
    // wraps. For "a, b", start 0 with position 2 and skip 1 gives "a,".
    if (position < skip || position - skip + 1 <= start) return {};
    return piece.substr(start, position - skip + 1 - start);
}

// One meta text of "PCore" by parameter index, cut and unescaped; a missing value is logged and empty.
std::string metaText(ZQ_View_Interface& bridge, int32_t index, size_t limit, const char* missing)
{
    const auto* value = static_cast<const char*>(bridge.getParameterValuePtr(index));
    if (!value)
    {
        ZQ_STD::logPrintf("%s Param is not available", missing);
        return {};
    }
    // The spare zero byte terminates a text that fills the limit. The cut comes before the
    // unescaping, so the limit counts escaped bytes.
    std::vector<char> copy(limit + 1, 0);
    std::memcpy(copy.data(), value, strnlen(value, limit));
    if (copy[0]) ZQ_STD::unescapeInPlace(copy.data());
    return copy.data();
}
} // namespace

void ZQ_View_Label::draw(ZQ_Context* context)
{
    using namespace ZQ_TextControlEdits;
    // Font and size must be set before shownText or wrapLines measure any width.
    context->setFont(font);
    context->setFontSize(fontSize);
    drawBackground(*context, bounds, graphics[slotBackground], colours[slotBackground]);
    setTextColour(*context, colours[slotText]);
    ZQ_Rect textRect = bounds;
    ZQ_Rect clip = bounds;
    // The clip reaches half a height below the bounds, so text moved down by fontVOffset is not
    // cut at once: a height of 20 clips at 30.
    clip.h *= 1.5f;
    if (multiLine)
    {
        drawLines(context, textRect, clip);
        return;
    }
    // Nine tenths of the width in scaled units: a width of 100 at scale 2 gives 180. The wrapping
    // in wrapLines compares with the unscaled width instead.
    const float limit = context->getScale() * bounds.w * 0.9f;
    const std::string shown = shownText(context, limit);
    textRect.y += fontVOffset;
    context->pushClip();
    context->clipTo(clip);
    // Cut to a whole number: font size 13 gives 19.5 and so an advance of 19.
    const auto blockLineHeight = float(int32_t(fontSize * 1.5f));
    if (textCapacity > shortTextCapacity)
    {
        contentHeight =
            context->drawTextBlock(getDisplayedText(), textRect, fontAlignment, blockLineHeight) + 10.0f;
        context->popClip();
        // The height is known only after drawing, so the resize is left to timer, which acts for a
        // meta display.
        if (bounds.h != contentHeight) setTimerActive(true);
        return;
    }
    if (fitTextToRect)
        contentHeight =
            context->drawTextBlock(shown.c_str(), textRect, fontAlignment, blockLineHeight) + 10.0f;
    else
        context->drawText(shown.c_str(), textRect, fontAlignment, fontVAlignment);
    context->popClip();
}

void ZQ_View_Label::drawLines(ZQ_Context* context, ZQ_Rect textRect, const ZQ_Rect& clip)
{
    wrapLines(context);
    textRect.y += fontVOffset;
    // Each line gets a rectangle one advance high, so the vertical alignment works within the line
    // and not over the whole label.
    textRect.h = lineHeight;
    context->pushClip();
    context->clipTo(clip);
    for (const std::string& line : wrappedLines)
    {
        context->drawText(line.c_str(), textRect, fontAlignment, fontVAlignment);
        textRect.y += lineHeight;
    }
    context->popClip();
}

std::string ZQ_View_Label::shownText(ZQ_Context* context, float limit)
{
    // A caption is returned as it is, without truncation or dots.
    if (!caption.empty()) return caption;
    if (textTruncation != 0 && truncatedText.empty()) truncatedText = context->fitTextString(text, limit);
    std::string shown = truncatedText.empty() ? std::string(text) : truncatedText;
    if (!hasTextParameter() || context->getTextWidth(text) <= limit) return shown;
    // Three characters make room for the three dots: "Resonance" becomes "Resona...", and if that
    // is still too wide, "Reson...".
    for (int32_t i = 0; i < 3; ++i)
        eraseCharacterBefore(shown, shown.size());
    shown += "...";
    // Characters before the dots go first; when only the dots are left, as many of them as fit stay.
    while (!shown.empty() && context->getTextWidth(shown.c_str()) > limit)
        if (shown.size() > 3)
            eraseCharacterBefore(shown, shown.size() - 3);
        else
            shown.pop_back();
    return shown;
}

void ZQ_View_Label::wrapLines(ZQ_Context* context)
{
    // Lines already built are kept until clearCaches or setMultiLine empties them, so calling this
    // for sizing before a draw costs no second wrap.
    if (!multiLine || !wrappedLines.empty()) return;
    context->setFontSize(fontSize);
    for (const std::string& piece : ZQ_STD::splitString(text, "[\n\r]+"))
    {
        const std::vector<LineBreak> breaks = breaksOf(piece);
        // A piece without breaks stays on one line even when it is wider than the label.
        if (context->getStringWidth(piece) < bounds.w || breaks.empty())
        {
            wrappedLines.push_back(piece);
            continue;
        }
        size_t start = 0;
        size_t previous = 0;
        std::string line;
        for (size_t k = 0; k < breaks.size(); ++k)
        {
            const LineBreak& at = breaks[k];
            // When the text up to this break is too wide, the line up to the previous break is
            // stored and the next starts behind it. With room for nine equal characters, "one two
            // three" stores "one two" and then "three". An empty line means that nothing fitted
            // before, so an overlong first word is kept whole.
            if (context->getStringWidth(span(piece, start, at.position, at.skip)) > bounds.w && !line.empty())
            {
                wrappedLines.push_back(line);
                start = previous + 1;
            }
            line = span(piece, start, at.position, at.skip);
            previous = at.position;
            if (k + 1 == breaks.size()) wrappedLines.push_back(line);
        }
    }
}

void ZQ_View_Label::updateMetaDisplay()
{
    reserveLongText(metaCapacity);
    // The raised capacity makes draw and getDisplayedText use longText, even without a text
    // parameter.
    textCapacity = metaCapacity;
    std::memset(longText, 0, size_t(longTextSize));
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ParameterInfo* author = bridge ? bridge->findParameter("PCore", "MetaA") : nullptr;
    const ZQ_ParameterInfo* category = bridge ? bridge->findParameter("PCore", "MetaCat") : nullptr;
    // The buffer is already cleared here, so without these parameters the panel is empty and does
    // not show noInformation.
    if (!author || !category) return;
    // The other texts are read at the two indices after each of these, so the engine must keep
    // each group of three consecutive and in this order.
    const int32_t a = author->ParamID;
    const int32_t c = category->ParamID;
    const std::string texts[] = {
        metaText(*bridge, a, authorLimit, "Author"),
        metaText(*bridge, a + 1, metaTextLimit, "Description"),
        metaText(*bridge, a + 2, metaTextLimit, "Usage"),
        metaText(*bridge, c, metaTextLimit, "Category"),
        metaText(*bridge, c + 1, metaTextLimit, "Features"),
        metaText(*bridge, c + 2, metaTextLimit, "Character"),
    };
    // Description and usage come before the author.
    std::string panel;
    for (const size_t i : {1, 2, 0, 3, 4, 5})
    {
        // Empty texts are skipped before the separator is added, so no double gaps appear.
        if (texts[i].empty()) continue;
        if (!panel.empty()) panel += "\n\n";
        panel += texts[i];
    }
    if (panel.empty()) panel = noInformation;
    panel.resize(std::min(panel.size(), panelLimit));
    std::memcpy(longText, panel.c_str(), panel.size());
    redraw();
}

void ZQ_View_Label::timer()
{
    if (!metaDisplay) return;
    float difference = contentHeight - bounds.h;
    if (difference == 0.0f) return;
    // A content height of 250 in a label of 200 grows by 16, 16, 16 and then 2; the last step,
    // being within the limit, also stops the timer.
    if (difference > maxGrowthStep)
        difference = maxGrowthStep;
    else if (difference < -maxGrowthStep)
        difference = -maxGrowthStep;
    else
        setTimerActive(false);
    ZQ_ViewControl* parent = getParentControl();
    // The parent is redrawn before and after the change, so both the old and the new area are
    // repainted.
    if (parent) parent->redraw();
    bounds.h += difference;
    if (!parent) return;
    // The parent grows or shrinks by the same amount, which keeps the space around the label
    // unchanged.
    ZQ_Rect grown = parent->getBounds();
    grown.h += difference;
    parent->setBounds(grown);
    parent->redraw();
}
