// The drawing context's text services, on the back end's getTextWidth and drawText.
#include "gui/graphics/ZQ_Context.h"

#include "foundation/ZQ_Log.h"

#include <cmath>
#include <cstring>

float ZQ_Context::getFontPixelSize()
{
    return std::floor(getScale() * fontSize);
}

float ZQ_Context::getStringWidth(const std::string& text)
{
    return getTextWidth(text.c_str()) / getScale();
}

const char* ZQ_Context::fitText(const char* text, float fitWidth)
{
    // The buffer holds the first 255 characters; longer texts are fitted from those.
    std::memset(textBuffer, 0, sizeof textBuffer);
    std::strncpy(textBuffer, text ? text : "", sizeof textBuffer - 1);
    const float textWidth = getTextWidth(textBuffer);
    if (textWidth - 8.0f <= fitWidth) return textBuffer;
    const auto n = int32_t(std::strlen(textBuffer));
    const float share = float(n) * fitWidth / (textWidth - 8.0f);
    const int32_t pos = share < 1.0f ? 0 : share >= float(n) ? n : int32_t(share);
    if (pos >= n) return textBuffer;
    if (pos < 8)
    {
        std::memset(textBuffer + pos, 0, sizeof textBuffer - size_t(pos));
        return textBuffer;
    }
    // The middle gives way to "...": pos characters in all.
    const int32_t head = pos / 2;
    const int32_t tail = pos / 2 - 3 + pos % 2;
    char fitted[sizeof textBuffer] = {};
    std::memcpy(fitted, textBuffer, size_t(head));
    std::memcpy(fitted + head, "...", 3);
    std::memcpy(fitted + head + 3, textBuffer + n - tail, size_t(tail));
    std::memcpy(textBuffer, fitted, sizeof textBuffer);
    return textBuffer;
}

std::string ZQ_Context::fitTextString(const char* text, float fitWidth)
{
    std::string result = text ? text : "";
    std::string rest = result;
    while (fitWidth < getTextWidth(result.c_str()) - 8.0f && !rest.empty())
    {
        rest.erase(0, 1);
        result = "..." + rest;
    }
    return result;
}

void ZQ_Context::drawTextDirect(const char* text, const ZQ_Rect& rectangle, int32_t alignment)
{
    if (!pixels) drawText(text, rectangle, alignment, 0);
}

float ZQ_Context::drawTextBlock(const char* text, const ZQ_Rect& r, int32_t alignment, float lineHeight)
{
    constexpr int32_t maxLineLength = 127;
    constexpr int32_t maxLines = 2000;
    const float limit = r.y + r.h - lineHeight * 0.5f;
    pushClip();
    clipTo(r);
    float top = r.y;
    float total = 0.0f;
    const char* next = text ? text : "";
    int32_t lines = 0;
    while (*next)
    {
        if (++lines > maxLines)
        {
            ZQ_STD::logPrintf("lots of iterations...");
            break;
        }
        char line[maxLineLength + 1] = {};
        int32_t length = 0;
        int32_t breakAt = 0; // after the line's first character, where a space may end it
        const char* at = next;
        bool ended = false;
        while (length < maxLineLength)
        {
            const char c = *at;
            if (c == ' ' || c == '\r' || c == '\n' || c == '\0')
            {
                line[length] = '\0';
                if (getTextWidth(line) / getScale() > r.w)
                {
                    // Too wide: back to the last space, which starts the next line; without one the line
                    // ends before this character.
                    if (breakAt > 0)
                    {
                        at = next + breakAt;
                        length = breakAt;
                    }
                    break;
                }
            }
            if (c == '\r' || c == '\n')
            {
                ++at;
                if (*at == (c == '\r' ? '\n' : '\r')) ++at;
                break;
            }
            if (c == '\0')
            {
                ended = true;
                break;
            }
            if (c == ' ') breakAt = length;
            line[length++] = c;
            ++at;
        }
        if (at == next) break; // no character consumed
        line[length] = '\0';
        if (top < limit) drawText(line, {r.x, top, r.w, lineHeight}, alignment, 0);
        top += lineHeight;
        total += lineHeight;
        next = at;
        if (top > limit || ended || *next == '\0') break;
    }
    popClip();
    return total;
}
