/*
 * Draws one scene of strokes, fills, arcs, curves and blitted images onto a grey 256 by 256 canvas
 * and compares the result with a stored picture. The current colour stays set until the next
 * setColour, so the order of the calls is part of the scene. The board and the blurred copy are
 * finished in contexts of their own before they are drawn in.
 */
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Geometry.h"

#include "support/PictureCheck.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// A 16 x 16 board of 4 x 4 squares, opaque red and half-transparent white.
void drawBoard(TestContext& board)
{
    board.setSize(16, 16);
    // Pixels are written straight into the buffer, so the white is stored already multiplied by
    // its alpha: 0x80 in all four bytes. The top left square is white, the one beside it red.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            board.getPixels()[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFFE02020u : 0x80808080u;
}
} // namespace

TEST(ShapePictureTest, SceneMatchesItsReference)
{
    TestContext context;
    context.setSize(256, 256);
    std::fill_n(context.getPixels(), 256 * 256, 0xFF808080u);

    context.setColour(0.85f, 0.85f, 0.9f, 1);
    context.strokeCircle({128, 128}, 100, 2);

    // A polyline with a mitred corner and a sharp bevel, and a closed square band.
    context.setColour(0.1f, 0.1f, 0.5f, 1);
    // The line turns through a corner of about 80 degrees at (60, 36) and one of about 28 degrees
    // at (88, 36).
    const std::vector<ZQ_Point> polyline{{40, 60}, {60, 36}, {80, 60}, {88, 36}, {92, 60}};
    context.strokePolyline(polyline.data(), int32_t(polyline.size()), 4, false);
    context.setColour(0.9f, 0.9f, 0.2f, 0.8f);
    context.strokeRect({104, 36, 28, 28}, 4);

    context.setColour(0.2f, 0.8f, 0.3f, 1);
    context.fillCircle({146, 44}, 3);
    context.strokeCircle({176, 52}, 20, 3);

    context.setColour(0.9f, 0.5f, 0.1f, 1);
    context.fillArc({70, 110}, 10, 28, 0, 90);
    context.fillArc({128, 110}, 8, 24, 45, 300);

    BezierPath curve;
    // The second segment starts where the first ends and returns to (164, 90), so the points alone
    // close the outline.
    curve.segments = {{{164, 90}, {200, 70}, {230, 110}, {200, 130}},
                      {{200, 130}, {180, 140}, {170, 120}, {164, 90}}};
    context.setColour(0.6f, 0.2f, 0.7f, 0.9f);
    context.fillBezierPath(curve);
    context.setColour(0.1f, 0.1f, 0.1f, 1);
    context.strokeBezierPath(curve, 1.5f, false);

    std::vector<ZQ_Point> hexagon;
    appendHexaRectOutline(hexagon, 20, {40, 140, 90, 26});
    context.setColour(0.3f, 0.6f, 0.9f, 1);
    context.fillPolygon(hexagon.data(), int32_t(hexagon.size()), nullptr);

    // A board blitted 1:1, scaled to 48 x 48, and in mode 2.
    TestContext board;
    drawBoard(board);
    board.drawInto(&context, {140, 146, 16, 16}, 1);
    board.drawInto(&context, {160, 146, 48, 48}, 1);
    board.drawInto(&context, {212, 146, 16, 16}, 2);

    // A copy blurred by radius 3 and hue-shifted.
    TestContext copy;
    copy.setSize(64, 48);
    copy.setColour(1, 0.2f, 0.2f, 1);
    copy.fillCircle({20, 24}, 14);
    copy.setColour(0.2f, 0.2f, 1, 1);
    copy.fillRect({30, 10, 26, 20});
    // Blur and hue shift change the copy's own pixels, so both must come before drawInto.
    copy.gaussianBlur(3);
    copy.shiftHSV(90, 0, 0);
    copy.drawInto(&context, {60, 196, 64, 48}, 1);

    EXPECT_TRUE(matchesPicture(context, "shape-scene", 2));
}
