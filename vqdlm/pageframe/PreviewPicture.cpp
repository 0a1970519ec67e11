/*
 * Turns lists of shape records into pixel images and registers them as bitmap resources.
 * RegisterPreview supplies the fixed preview size to RegisterPicture, which registers the image
 * DrawPicture returns. DrawPicture fills a new image with the background and hands the shapes in
 * turn to a canvas that writes straight into it, so a later shape covers an earlier one. Pixel
 * writes by the shapes go through a single bounds check, so a shape may reach past the edges.
 */
#include "vqdlm/pageframe/PreviewPicture.h"

#include <cmath>
#include <cstdlib>

namespace PageFrame {

namespace {

// Holds a reference to the image, which must therefore outlive the canvas.
class CPictureCanvas {
public:
    explicit CPictureCanvas(platform::ImageData& image) : m_image(image) {}

    void Put(int x, int y, uint32_t colour)
    {
        // Pixels lie row by row: in a picture 188 wide, (10, 2) is entry 2 * 188 + 10 = 386.
        if (x >= 0 && y >= 0 && x < m_image.width && y < m_image.height)
            m_image.pixels[static_cast<size_t>(y) * static_cast<size_t>(m_image.width) + static_cast<size_t>(x)] =
                colour;
    }

    void Draw(const CPictureShape& shape)
    {
        switch (shape.kind) {
        case CPictureShape::Kind::Box:
            for (int y = shape.y0; y < shape.y1; ++y) {
                for (int x = shape.x0; x < shape.x1; ++x)
                    Put(x, y, shape.colour);
            }
            break;
        case CPictureShape::Kind::Rows:
            for (int y = shape.y0; y < shape.y1; ++y) {
                // Counted from the shape's own top, so period 4 and thickness 1 from row 10 paint
                // rows 10, 14 and 18. The period must not be 0.
                if ((y - shape.y0) % shape.p0 >= shape.p1)
                    continue;
                for (int x = shape.x0; x < shape.x1; ++x)
                    Put(x, y, shape.colour);
            }
            break;
        case CPictureShape::Kind::Sawtooth:
            // The curve depends on the picture's column, not on the distance from x0, so moving
            // the left edge cuts the curve instead of shifting it. With base 100, rise -1,
            // multiplier 3, divisor 2 and period 20, column 15 gives 45 / 2 = 22, 22 % 20 = 2 and
            // row 98. Divisor and period must not be 0.
            for (int x = shape.x0; x < shape.x1; ++x)
                Put(x, shape.y1 + shape.p0 * ((x * shape.p1 / shape.p2) % shape.p3), shape.colour);
            break;
        case CPictureShape::Kind::Spiral:
            // The angle advances by adding, as the pictures were first drawn, so that the same
            // pixels are hit.
            for (double t = 0; t < static_cast<double>(shape.p1); t += 0.01)
                Put(shape.x0 + static_cast<int>(shape.p0 * t * std::cos(t)),
                    shape.y0 - static_cast<int>(shape.p0 * t * std::sin(t)), shape.colour);
            break;
        case CPictureShape::Kind::Disc:
            for (int y = 0; y < m_image.height; ++y) {
                for (int x = 0; x < m_image.width; ++x) {
                    // Comparing squares avoids a root, and both limits count: with 81 and 100, the
                    // pixels 9 and 10 to the right of the centre are painted, the one 11 away
                    // (121) is not.
                    const int squared = (x - shape.x0) * (x - shape.x0) + (y - shape.y0) * (y - shape.y0);
                    if (squared >= shape.p0 && squared <= shape.p1)
                        Put(x, y, shape.colour);
                }
            }
            break;
        case CPictureShape::Kind::Arrow:
            for (int y = 0; y < m_image.height; ++y) {
                for (int x = 0; x < m_image.width; ++x) {
                    if (OnArrow(shape, x, y))
                        Put(x, y, shape.colour);
                }
            }
            break;
        case CPictureShape::Kind::Line:
            for (int i = 0; i < shape.p0; ++i)
                Put(shape.x0 + i * shape.p1, shape.y0 + i * shape.p2, shape.colour);
            break;
        }
    }

private:
    static bool OnArrow(const CPictureShape& shape, int x, int y)
    {
        const int start = shape.x0;
        const int centre = shape.y0;
        const int length = shape.p0;
        const int shaft = shape.p1;
        const int direction = shape.p2;
        // Reduces the directions to one case: the distance from the base towards the tip. For kUp
        // with start 20 and length 10, row 29 gives 0 and row 20 gives 9. Any value other than
        // kRight and kUp counts as down.
        const int along = direction == Picture::kRight ? x - start
                          : direction == Picture::kUp  ? start + length - 1 - y
                                                       : y - start;
        const int across = direction == Picture::kRight ? std::abs(y - centre) : std::abs(x - centre);
        if (shaft < 0)
            return along >= 0 && along <= length && across <= (length - along) / 2;
        // With length 10 and shaft 2 the half-width is 2 for distances 0 to 4, jumps to 5 at
        // distance 5 and shrinks by one per pixel from there.
        const bool head = along >= length / 2 && along <= length && across <= length - along;
        const bool body = along >= 0 && along < length / 2 && across <= shaft;
        return head || body;
    }

    platform::ImageData& m_image;
};

}  // namespace

platform::ImageData DrawPicture(int width, int height, uint32_t background, std::span<const CPictureShape> shapes)
{
    platform::ImageData image;
    image.width = width;
    image.height = height;
    // The casts come before the multiplication, so the count is formed in size_t. Neither size may
    // be negative, since it would convert to a huge count.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
    CPictureCanvas canvas(image);
    for (const CPictureShape& shape : shapes)
        canvas.Draw(shape);
    return image;
}

void RegisterPicture(UINT bitmapId, int width, int height, uint32_t background, std::span<const CPictureShape> shapes)
{
    platform::RegisterBitmapResource(bitmapId, DrawPicture(width, height, background, shapes));
}

void RegisterPreview(UINT bitmapId, std::span<const CPictureShape> shapes, uint32_t background)
{
    RegisterPicture(bitmapId, kPreviewWidth, kPreviewHeight, background, shapes);
}

}  // namespace PageFrame
