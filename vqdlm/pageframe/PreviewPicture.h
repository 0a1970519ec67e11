// The pictures of a page library (the add-view wizard's preview of the page, tool-button images,
// other small bitmaps) drawn from a short description: a size, a background and a list of
// shapes painted in order, each clipped to the picture. A page writes its preview as data:
//
//   using namespace PageFrame::Picture;
//   const PageFrame::CPictureShape kPreview[] = {Box(10, 10, 178, 40, 0x000080u), ...};
//   PageFrame::RegisterPreview(kPreviewBitmap, kPreview);
//
// Colours are 0xRRGGBB, coordinates pixels from the top left; right and bottom edges are
// exclusive. Thread: drawing only computes (any thread); registering a resource belongs to the
// library's start on the user-interface thread. The caller owns the pictures it gets.
#pragma once

#include "platform/ui/UiServices.h"

#include <cstdint>
#include <span>

namespace PageFrame {

// The size of the view wizard's preview pictures and the page background most of them show.
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;
constexpr uint32_t kPreviewBackground = 0xECE9D8u;

// One shape; made by the functions of PageFrame::Picture, which say what the numbers mean.
struct CPictureShape {
    enum class Kind { Box, Rows, Sawtooth, Spiral, Disc, Line, Arrow };
    Kind kind;
    int x0, y0, x1, y1;  // corners, columns, centre or start, by kind
    int p0, p1, p2, p3;  // the kind's own numbers
    uint32_t colour;
};

namespace Picture {

// Every pixel of [left, right) x [top, bottom).
constexpr CPictureShape Box(int left, int top, int right, int bottom, uint32_t colour)
{
    return {CPictureShape::Kind::Box, left, top, right, bottom, 0, 0, 0, 0, colour};
}

// Lines of text or a ruled table: within [left, right) x [top, bottom), the first `thickness`
// rows of every `period` rows counted from `top`.
constexpr CPictureShape Rows(int left, int top, int right, int bottom, int period, int thickness, uint32_t colour)
{
    return {CPictureShape::Kind::Rows, left, top, right, bottom, period, thickness, 0, 0, colour};
}

// A curve of one pixel per column x in [left, right) at
// y = base + rise * ((x * multiplier / divisor) % period); rise +1 runs down, -1 up.
constexpr CPictureShape Sawtooth(int left, int right, int base, int rise, int multiplier, int divisor, int period,
                                 uint32_t colour)
{
    return {CPictureShape::Kind::Sawtooth, left, 0, right, base, rise, multiplier, divisor, period, colour};
}

// An Archimedean spiral around (x, y): the points (x + growth t cos t, y - growth t sin t) for
// t from 0 to `end` radians in steps of 0.01.
constexpr CPictureShape Spiral(int x, int y, int growth, int end, uint32_t colour)
{
    return {CPictureShape::Kind::Spiral, x, y, 0, 0, growth, end, 0, 0, colour};
}

// The pixels whose squared distance from (x, y) lies in [innerSquared, outerSquared]: a disc
// with innerSquared 0, a ring above it.
constexpr CPictureShape Disc(int x, int y, int innerSquared, int outerSquared, uint32_t colour)
{
    return {CPictureShape::Kind::Disc, x, y, 0, 0, innerSquared, outerSquared, 0, 0, colour};
}

// `length` pixels from (x, y), each the step (stepX, stepY) from the one before.
constexpr CPictureShape Line(int x, int y, int length, int stepX, int stepY, uint32_t colour)
{
    return {CPictureShape::Kind::Line, x, y, 0, 0, length, stepX, stepY, 0, colour};
}

// Directions of an arrow.
constexpr int kRight = 0;
constexpr int kUp = 1;
constexpr int kDown = 2;

// An arrow `length` pixels long pointing in `direction` (kRight, kUp, kDown): its base at
// column `start` (kRight), row `start` (kDown) or row start + length - 1 (kUp), its axis on
// row or column `centre`. With a shaft half-width below 0 it is a narrow wedge (half-width
// (length - a) / 2 at a pixels from the base); else a shaft of that half-width over the first half
// and a head of half-width length - a over the second.
constexpr CPictureShape Arrow(int start, int centre, int length, int shaftHalfWidth, int direction, uint32_t colour)
{
    return {CPictureShape::Kind::Arrow, start, centre, 0, 0, length, shaftHalfWidth, direction, 0, colour};
}

// The narrow wedge of Arrow.
constexpr CPictureShape Wedge(int start, int centre, int length, int direction, uint32_t colour)
{
    return Arrow(start, centre, length, -1, direction, colour);
}

}  // namespace Picture

// The picture of the given size: the background, then the shapes in order.
platform::ImageData DrawPicture(int width, int height, uint32_t background, std::span<const CPictureShape> shapes);

// Draws the picture and registers it as the bitmap resource `bitmapId`.
void RegisterPicture(UINT bitmapId, int width, int height, uint32_t background, std::span<const CPictureShape> shapes);

// The view wizard's preview: 188 x 189 pixels on the given background.
void RegisterPreview(UINT bitmapId, std::span<const CPictureShape> shapes, uint32_t background = kPreviewBackground);

}  // namespace PageFrame
