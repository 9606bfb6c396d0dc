#pragma once
// A drawing context that measures every character (UTF-8 code point) as charWidth device pixels and
// records the texts drawn, as one-line texts and as blocks, with the names of the colours of texts and
// fills ("plain" for a colour set by value); a block answers the height blockHeight.
#include "gui/graphics/ZQ_Context.h"

#include <cstring>
#include <string>
#include <vector>

class TextRecordingContext : public ZQ_Context
{
  public:
    explicit TextRecordingContext(float charWidth = 6.0f, float blockHeight = 20.0f)
        : charWidth(charWidth), blockHeight(blockHeight)
    {
    }
    bool isDrawable() override { return true; }
    float getTextWidth(const char* text) override
    {
        float width = 0.0f;
        for (const char* at = text; at && *at; ++at)
            if ((static_cast<unsigned char>(*at) & 0xC0) != 0x80) width += charWidth;
        return width;
    }
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t, int32_t centred) override
    {
        lines.emplace_back(text);
        lineRects.push_back(rectangle);
        lineCentred.push_back(centred);
        lineColours.push_back(paintName());
    }
    void fillRect(const ZQ_Rect&) override { fills.push_back(paintName()); }
    float drawTextBlock(const char* text, const ZQ_Rect&, int32_t, float) override
    {
        blocks.emplace_back(text);
        return blockHeight;
    }

    std::vector<std::string> lines;
    std::vector<ZQ_Rect> lineRects;
    std::vector<int32_t> lineCentred;
    std::vector<std::string> lineColours;
    std::vector<std::string> blocks;
    std::vector<std::string> fills;

  private:
    std::string paintName()
    {
        const ZQ_Colour* colour = getPaintColour();
        return !colour || colour == &getPlainColour() ? "plain" : colour->getName();
    }

    float charWidth;
    float blockHeight;
};
