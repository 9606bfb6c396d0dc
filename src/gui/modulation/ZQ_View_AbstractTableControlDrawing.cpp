// The table's drawing: resolved colours, the header, the rows with their numbers, the cells' and the
// toolbar's boxes, and the scroll bar.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The scroll bar's proportions, in widths of the bar.
constexpr float trackStart = 1.2f;
// Gap between the track's frame and the handle: a bar 10 wide leaves 1.5 on each side.
constexpr float trackInset = 0.15f;

// A null colour leaves the paint colour set before in force, so the next stroke, fill or text is
// still drawn, in that earlier colour.
void paintWith(ZQ_Context* context, ZQ_Colour* colour)
{
    if (colour) context->setPaintColour(colour);
}

void drawGraphic(ZQ_Context* context, ZQ_Graphic* graphic, const ZQ_Rect& box)
{
    if (graphic) graphic->drawSimple(*context, box, 1.0f);
}
} // namespace

// The table's own slot wins over the named colour of the view manager. The result can still be
// null, so users of it have to allow for that.
ZQ_Colour* ZQ_View_AbstractTableControl::slotOr(int32_t slot, const char* fallback) const
{
    if (ZQ_Colour* colour = slotColour(slot)) return colour;
    return viewMan ? viewMan->findColour(fallback) : nullptr;
}

// The order matters: header text falls back to the resolved border and current-row text to the
// resolved text, so those two come first. The plain and inactive backgrounds have no named
// fallback and stay null when their slots are empty, which drawBox takes as no fill.
void ZQ_View_AbstractTableControl::resolveColours()
{
    resolved.border = slotOr(colourBorder, "black");
    resolved.text = slotOr(colourText, "white");
    resolved.background = slotColour(colourBackground);
    resolved.borderInactive = slotOr(colourBorderInactive, "black");
    resolved.textInactive = slotOr(colourTextInactive, "white");
    resolved.backgroundInactive = slotColour(colourBackgroundInactive);
    resolved.textHighlight = slotOr(colourTextHighLight, "red");
    resolved.headerText = slotColour(colourHeaderText) ? slotColour(colourHeaderText) : resolved.border;
    resolved.currentRowBackground =
        slotColour(colourCurrentRowBG) ? slotColour(colourCurrentRowBG) : slotOr(colourBackground, "blue");
    resolved.currentRowText =
        slotColour(colourCurrentRowText) ? slotColour(colourCurrentRowText) : resolved.text;
    resolved.toolbarInactiveBackground = slotColour(colourToolbarInactiveBG)
                                             ? slotColour(colourToolbarInactiveBG)
                                             : resolved.backgroundInactive;
    coloursResolved = true;
}

// Hands out the pointers cached by resolveColours; before the first resolve they are all null. A
// selected row differs from a plain one in text and background, not in its border.
ZQ_View_AbstractTableControl::RowColours ZQ_View_AbstractTableControl::getRowColours(int32_t state) const
{
    if (state == rowSelected)
        return {resolved.border, resolved.currentRowText, resolved.currentRowBackground};
    if (state == rowInactive)
        return {resolved.borderInactive, resolved.textInactive, resolved.backgroundInactive};
    return {resolved.border, resolved.text, resolved.background};
}

ZQ_View_AbstractTableControl::RowColours ZQ_View_AbstractTableControl::getToolbarColours(int32_t state) const
{
    if (state == rowInactive)
        return {resolved.borderInactive, resolved.textInactive, resolved.toolbarInactiveBackground};
    return getRowColours(state);
}

void ZQ_View_AbstractTableControl::draw(ZQ_Context* context)
{
    if (!context) return;
    const bool editing = (getEditFlags() & editMode) != 0;
    // Outside edit mode the colours are looked up once and then reused until coloursResolved is
    // cleared; in edit mode every draw looks them up again, so changed slots show at once.
    if (!coloursResolved || editing) resolveColours();
    // Only latched here: closing the pane does not reset it, so the flag outlasts the pane until
    // clearDeleteAllPaneSeenOpen.
    if (deleteAllPane && deleteAllPane->isVisible()) deleteAllPaneSeenOpen = true;
    context->setFont(font);
    context->setFontSize(fontSize);
    if (editing) layout();
    if (headerFontSize > 0.0f) drawHeader(context);
    // Comes before the rows and the scroll bar because both take their position from firstRow.
    clampFirstRow();
    drawRows(context);
    if (master) return;
    if (!slave) drawScrollBar(context);
    for (TableToolbarButton* button : buttonList)
        button->drawButton(context, TableToolbarButton::stateNormal, getRowHeight());
}

void ZQ_View_AbstractTableControl::drawHeader(ZQ_Context* context)
{
    context->pushClip();
    paintWith(context, resolved.headerText);
    context->setFontSize(headerFontSize);
    for (const AbstractTableColumn* column : columnList)
        context->drawText(column->getHeadline().c_str(),
                          {bounds.x + column->getPosX(), bounds.y + 1.0f, column->getWidth(), getRowHeight()},
                          column->getAlignment(), 1);
    // The rows drawn next rely on the table's own font size, so the header's size must not stay
    // set.
    context->setFontSize(fontSize);
    context->popClip();
}

void ZQ_View_AbstractTableControl::drawRows(ZQ_Context* context)
{
    const int32_t count = getVisibleRowCount();
    const int32_t numRows = getNumRows();
    const int32_t offset = masterOffset();
    for (int32_t i = 0; i < count; ++i)
    {
        // Absolute row: with a master offset of 15 and firstRow 0, the third line (i = 2) is row
        // 17 and is numbered 18.
        const int32_t row = i + firstRow + offset;
        int32_t state = row == selectedRow ? rowSelected : rowNormal;
        // Tested after the selection, so the add row keeps its inactive look even when it is
        // selected.
        if (row == numRows && addRowShown) state = rowInactive;
        drawRow(context, row, state, headerOffsetY + float(i) * rowPitch);
    }
}

void ZQ_View_AbstractTableControl::drawRow(ZQ_Context* context, int32_t row, int32_t state, float rowTop)
{
    const RowColours colours = getRowColours(state);
    const float rowHeight = getRowHeight();
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(row + 1));
    paintWith(context, resolved.headerText);
    context->drawText(number, {bounds.x, bounds.y + rowTop, 4.0f * fontSize, rowHeight}, 2, 1);
    for (AbstractTableColumn* column : columnList)
        column->drawCell(context, row, rowTop, rowHeight, colours.border, colours.text, colours.background);
}

void ZQ_View_AbstractTableControl::drawBox(ZQ_Context* context, const char* text, float x, float y,
                                           float width, const RowColours& colours, int32_t textAlignment,
                                           float textShift)
{
    const float rowHeight = getRowHeight();
    // The half-unit inset keeps the one-unit frame inside the cell: for a width of 50 the line is
    // centred on 0.5 and 49.5 and covers 0 to 50.
    const ZQ_Rect box{bounds.x + x + 0.5f, bounds.y + y + 0.5f, width - 1.0f, rowHeight - 1.0f};
    if (colours.background)
    {
        context->setPaintColour(colours.background);
        // Another half unit in, the fill ends at the inner edge of the frame.
        context->fillRect({box.x + 0.5f, box.y + 0.5f, box.w - 1.0f, box.h - 1.0f});
    }
    paintWith(context, colours.border);
    context->strokeRect(box, 1.0f);
    paintWith(context, colours.text);
    context->drawText(text, {bounds.x + x + textShift, bounds.y + y + fontVOffset, width, fontSize * 1.1f},
                      textAlignment, fontVAlignment);
}

void ZQ_View_AbstractTableControl::drawCellText(ZQ_Context* context, const char* text, float x, float rowTop,
                                                float width, ZQ_Colour* border, ZQ_Colour* textColour,
                                                ZQ_Colour* background, int32_t textAlignment)
{
    // Text with alignment 0 starts half a font size in from the frame, 5 at size 10; other
    // alignments are not shifted.
    drawBox(context, text, x, rowTop, width, {border, textColour, background}, textAlignment,
            textAlignment == 0 ? fontSize * 0.5f : 0.0f);
}

void ZQ_View_AbstractTableControl::drawToolbarBox(ZQ_Context* context, const char* text, float x, float y,
                                                  float width, ZQ_Colour* border, ZQ_Colour* textColour,
                                                  ZQ_Colour* background)
{
    drawBox(context, text, x, y, width, {border, textColour, background}, 1, 0.0f);
}

// Has to give the same value as inner.y in drawScrollBar, which also sets the trackTop used here.
float ZQ_View_AbstractTableControl::innerTrackTop() const
{
    return bounds.y + trackTop + 1.0f + trackInset * widthScrollbar;
}

float ZQ_View_AbstractTableControl::getCurrentScrolHandleOffsetY()
{
    return float(masterOffset() + firstRow) * rowStep + innerTrackTop();
}

void ZQ_View_AbstractTableControl::drawScrollBar(ZQ_Context* context)
{
    const float x = bounds.x + calculatedOffsetXScrollbar;
    const float y = headerOffsetY;
    const float w = widthScrollbar;
    paintWith(context, resolved.border);
    const ZQ_Rect up{x + 0.5f, bounds.y + y + 0.5f, w - 1.0f, w - 1.0f};
    context->strokeRect(up, 1.0f);
    drawGraphic(context, getGraphic(graphicScrollUp), up);

    // Stored before the handle is placed, since innerTrackTop reads it. With y = 10, w = 10 and a
    // rows area of 200, the track starts at 22 and is 176 long, leaving 2 between it and each
    // arrow box.
    trackTop = y + trackStart * w;
    trackLength = rowsAreaHeight - 2.0f * trackStart * w;
    const ZQ_Rect track{x + 1.0f, bounds.y + trackTop + 1.0f, w - 2.0f, trackLength - 2.0f};
    if (ZQ_Colour* fill = slotColour(colourScrollbarBG))
    {
        context->setPaintColour(fill);
        context->fillRect(track);
    }
    paintWith(context, resolved.border);
    context->strokeRect(track, 1.0f);

    const int32_t shown = getNumRows() + int32_t(addRowShown);
    const int32_t fitting = maxDisplayedRows;
    const float inset = trackInset * w;
    const ZQ_Rect inner{track.x + inset, track.y + inset, track.w - 2.0f * inset, track.h - 2.0f * inset};
    // The handle's share of the track equals the share of rows that fit, but is at least two bar
    // widths and at most the whole inner track. For an inner height of 171 with 15 of 60 rows
    // fitting it is 42.75; with 15 of 300 the minimum of 20 applies. No rows at all give a
    // full-length handle and avoid the division by zero.
    handleLength =
        shown > 0 ? std::min(std::max(float(fitting) * inner.h / float(shown), 2.0f * w), inner.h) : inner.h;
    // Handle travel per row: (171 - 42.75) / 45 = 2.85, so first row 45 puts the handle exactly at
    // the track's end. It is zero when everything fits, as the divisor would be zero or negative.
    rowStep = shown > fitting ? (inner.h - handleLength) / float(shown - fitting) : 0.0f;
    // Needs the rowStep just computed; when all rows fit, the handle rests at the top.
    scrollHandleOffsetY = fitting < shown ? getCurrentScrolHandleOffsetY() : inner.y;
    // With an empty handle slot the paint colour stays that of the track's frame.
    paintWith(context, slotColour(colourScrollbarHandle));
    context->fillRect({inner.x + 0.5f, scrollHandleOffsetY + 0.5f, inner.w - 1.0f, handleLength - 1.0f});

    // Relative to the top of the rows area, unlike trackTop, which already includes the header
    // offset; hence y is added below.
    downArrowTop = rowsAreaHeight - w;
    const ZQ_Rect down{x + 0.5f, bounds.y + y + downArrowTop + 0.5f, w - 1.0f, w - 1.0f};
    paintWith(context, resolved.border);
    context->strokeRect(down, 1.0f);
    drawGraphic(context, getGraphic(graphicScrollDown), down);
}
