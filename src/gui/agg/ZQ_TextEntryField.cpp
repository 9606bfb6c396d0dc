// Editing, measuring and drawing of the editor's own text field.
#include "gui/agg/ZQ_TextEntryField.h"

#include "gui/agg/ZQ_AGG_TextCopy.h"
#include "gui/graphics/ZQ_AGG_Context.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float padding = 2.0f;
// A line's height in font sizes.
constexpr float lineFactor = 1.2f;
// The context centres a text's em square, below which the face's descenders reach further than its
// accents above it: the text is drawn this many font sizes higher, its ink centred in the line.
constexpr float inkLift = 0.15f;
constexpr char placeholder[] = "...";

bool isContinuation(char byte)
{
    return (uint8_t(byte) & 0xC0) == 0x80;
}

// Black ink and a light selection on a light background, white ink and a deep one on a dark background.
struct Inks
{
    float ink;
    float selection[3];
};
Inks inksOn(const ZQ_TextEntryField::Look& look)
{
    const bool dark = 0.299f * look.red + 0.587f * look.green + 0.114f * look.blue < 0.5f;
    return dark ? Inks{1.0f, {0.2f, 0.35f, 0.65f}} : Inks{0.0f, {0.6f, 0.75f, 1.0f}};
}

// The context measures in device pixels; the field works in GUI units.
float textWidth(ZQ_AGG_Context& context, const std::string& text)
{
    return context.getTextWidth(text.c_str()) / context.getScale();
}
} // namespace

std::string normaliseLineEnds(std::string_view text, bool severalLines)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c != '\r' && c != '\n')
        {
            out += c;
            continue;
        }
        if (!severalLines) break;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += '\n';
    }
    return out;
}

ZQ_TextEntryField::ZQ_TextEntryField(bool severalLines, const ZQ_Rect& bounds)
    : severalLines(severalLines), bounds(bounds)
{
}

std::string ZQ_TextEntryField::fitting(std::string_view typed, size_t room) const
{
    // A line end shrinks by a byte at most, so twice the room holds all that can fit: a paste of
    // megabytes costs no more than one of the room.
    const std::string piece = normaliseLineEnds(typed.substr(0, std::min(typed.size(), 2 * room + 2)), severalLines);
    return piece.substr(0, utf8PrefixLength(piece, room));
}

void ZQ_TextEntryField::setText(std::string_view newText)
{
    text = fitting(newText, maxBytes);
    caret = anchor = text.size();
    scrollX = scrollY = 0.0f;
}

size_t ZQ_TextEntryField::nextBoundary(const std::string& text, size_t offset)
{
    if (offset >= text.size()) return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(text[offset])) ++offset;
    return offset;
}

size_t ZQ_TextEntryField::previousBoundary(const std::string& text, size_t offset)
{
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && isContinuation(text[offset])) --offset;
    return offset;
}

ZQ_TextEntryField::Span ZQ_TextEntryField::selection() const
{
    return {std::min(caret, anchor), std::max(caret, anchor)};
}

ZQ_TextEntryField::Span ZQ_TextEntryField::lineAt(size_t offset) const
{
    const size_t before = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    const size_t end = std::min(text.find('\n', offset), text.size());
    return {begin, end};
}

void ZQ_TextEntryField::wrapLine(ZQ_AGG_Context& context, Span line, std::vector<Span>& lines) const
{
    const float width = std::max(1.0f, bounds.w - 2.0f * padding);
    const auto fits = [&](size_t begin, size_t end) { return textWidth(context, text.substr(begin, end - begin)) <= width; };
    size_t begin = line.begin;
    while (!fits(begin, line.end))
    {
        // After the last blank the words before which fit; else as many characters as fit, one at least.
        size_t cut = begin;
        for (size_t blank = text.find(' ', begin); blank < line.end && fits(begin, blank);
             blank = text.find(' ', blank + 1))
            cut = blank + 1;
        if (cut == begin)
        {
            cut = nextBoundary(text, begin);
            for (size_t next = nextBoundary(text, cut); cut < line.end && fits(begin, next); next = nextBoundary(text, cut))
                cut = next;
        }
        lines.push_back({begin, cut});
        begin = cut;
    }
    lines.push_back({begin, line.end});
}

std::vector<ZQ_TextEntryField::Span> ZQ_TextEntryField::drawnLines(ZQ_AGG_Context& context) const
{
    if (!severalLines) return {{0, text.size()}};
    std::vector<Span> lines;
    for (size_t begin = 0;;)
    {
        const size_t end = std::min(text.find('\n', begin), text.size());
        wrapLine(context, {begin, end}, lines);
        if (end == text.size()) return lines;
        begin = end + 1;
    }
}

size_t ZQ_TextEntryField::drawnLineOf(const std::vector<Span>& lines, size_t offset)
{
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), offset, [](size_t at, const Span& line) { return at < line.begin; });
    return size_t(std::max<std::ptrdiff_t>(after - lines.begin() - 1, 0));
}

std::string ZQ_TextEntryField::getSelectedText() const
{
    const Span s = selection();
    return text.substr(s.begin, s.end - s.begin);
}

void ZQ_TextEntryField::selectAll()
{
    anchor = 0;
    caret = text.size();
}

void ZQ_TextEntryField::move(Move where, bool extend)
{
    const Span s = selection();
    size_t to = caret;
    switch (where)
    {
    case Move::Left:
        to = hasSelection() && !extend ? s.begin : previousBoundary(text, caret);
        break;
    case Move::Right:
        to = hasSelection() && !extend ? s.end : nextBoundary(text, caret);
        break;
    case Move::Home:
        to = lineAt(caret).begin;
        break;
    case Move::End:
        to = lineAt(caret).end;
        break;
    }
    caret = to;
    if (!extend) anchor = caret;
}

void ZQ_TextEntryField::insert(std::string_view typed)
{
    const Span s = selection();
    const size_t kept = text.size() - (s.end - s.begin);
    const std::string piece = fitting(typed, maxBytes > kept ? maxBytes - kept : 0);
    text.replace(s.begin, s.end - s.begin, piece);
    caret = anchor = s.begin + piece.size();
}

void ZQ_TextEntryField::erase(bool backwards)
{
    Span s = selection();
    if (s.begin == s.end)
    {
        if (backwards)
            s.begin = previousBoundary(text, caret);
        else
            s.end = nextBoundary(text, caret);
    }
    text.erase(s.begin, s.end - s.begin);
    caret = anchor = s.begin;
}

float ZQ_TextEntryField::lineHeight(const Look& look) const
{
    return std::ceil(look.fontSize * lineFactor);
}

float ZQ_TextEntryField::fontSizeForLineHeight(float height)
{
    // Rounded down, so that the line height rounded up is not above the height.
    return std::floor(height / lineFactor * 100.0f) / 100.0f;
}

ZQ_Point ZQ_TextEntryField::lineOrigin(const Look& look, size_t line) const
{
    const float height = lineHeight(look);
    const float top = severalLines ? bounds.y + padding : bounds.y + (bounds.h - height) / 2.0f;
    return {bounds.x + padding - scrollX, top + float(line) * height - scrollY};
}

void ZQ_TextEntryField::keepCaretVisible(ZQ_AGG_Context& context, const Look& look, const std::vector<Span>& lines)
{
    const size_t index = drawnLineOf(lines, caret);
    const Span line = lines[index];
    const float caretX = textWidth(context, text.substr(line.begin, caret - line.begin));
    const float width = std::max(1.0f, bounds.w - 2.0f * padding);
    if (caretX - scrollX > width) scrollX = caretX - width;
    if (caretX < scrollX) scrollX = caretX;
    if (!severalLines) return;
    const float height = lineHeight(look);
    const float caretTop = float(index) * height;
    const float visible = std::max(height, bounds.h - 2.0f * padding);
    if (caretTop + height - scrollY > visible) scrollY = caretTop + height - visible;
    if (caretTop < scrollY) scrollY = caretTop;
}

void ZQ_TextEntryField::placeCaret(ZQ_AGG_Context& context, const Look& look, ZQ_Point point, bool extend)
{
    context.setFont(look.font);
    context.setFontSize(look.fontSize);
    const std::vector<Span> lines = drawnLines(context);
    const ZQ_Point origin = lineOrigin(look, 0);
    const float row = severalLines ? std::floor((point.y - origin.y) / lineHeight(look)) : 0.0f;
    const size_t wanted = size_t(std::clamp(row, 0.0f, float(lines.size() - 1)));
    const Span line = lines[wanted];
    // A wrapped line's end is the next line's start: the caret stays before its last character.
    const bool wrapped = wanted + 1 < lines.size() && lines[wanted + 1].begin == line.end;
    const size_t last = wrapped ? std::max(line.begin, previousBoundary(text, line.end)) : line.end;
    // The edge whose distance to the point is least.
    size_t best = line.begin;
    float bestDistance = std::fabs(point.x - origin.x);
    for (size_t at = line.begin; at < last;)
    {
        at = nextBoundary(text, at);
        const float x = origin.x + textWidth(context, text.substr(line.begin, at - line.begin));
        if (std::fabs(point.x - x) < bestDistance)
        {
            best = at;
            bestDistance = std::fabs(point.x - x);
        }
    }
    caret = best;
    if (!extend) anchor = caret;
}

void ZQ_TextEntryField::draw(ZQ_AGG_Context& context, const Look& look)
{
    context.setColour(look.red, look.green, look.blue, 1.0f);
    context.fillRect(bounds);
    context.pushClip();
    context.clipTo(bounds);
    context.setFont(look.font);
    context.setFontSize(look.fontSize);
    const std::vector<Span> lines = drawnLines(context);
    keepCaretVisible(context, look, lines);
    const float height = lineHeight(look);
    if (text.empty())
    {
        const ZQ_Point origin = lineOrigin(look, 0);
        context.setColour(0.5f, 0.5f, 0.5f, 1.0f);
        context.drawText(placeholder, {origin.x, origin.y - inkLift * look.fontSize, bounds.w, height}, 0, 1);
    }
    const Span s = selection();
    const Inks inks = inksOn(look);
    for (size_t n = 0; !text.empty() && n < lines.size(); ++n)
    {
        const auto [begin, end] = lines[n];
        const ZQ_Point origin = lineOrigin(look, n);
        const size_t from = std::clamp(s.begin, begin, end), to = std::clamp(s.end, begin, end);
        if (from < to || (s.begin < begin && s.end > end))
        {
            const float left = textWidth(context, text.substr(begin, from - begin));
            const float right = textWidth(context, text.substr(begin, to - begin));
            context.setColour(inks.selection[0], inks.selection[1], inks.selection[2], 1.0f);
            context.fillRect({origin.x + left, origin.y, std::max(right - left, 3.0f), height});
        }
        context.setColour(inks.ink, inks.ink, inks.ink, 1.0f);
        context.drawText(text.substr(begin, end - begin).c_str(),
                         {origin.x, origin.y - inkLift * look.fontSize, bounds.w + scrollX, height}, 0, 1);
    }
    if (look.focused && !hasSelection())
    {
        const size_t index = drawnLineOf(lines, caret);
        const ZQ_Point origin = lineOrigin(look, index);
        const float x = origin.x + textWidth(context, text.substr(lines[index].begin, caret - lines[index].begin));
        context.setColour(inks.ink, inks.ink, inks.ink, 1.0f);
        context.fillRect({std::floor(x), origin.y + 1.0f, 1.0f, height - 2.0f});
    }
    context.popClip();
}
