/*
 * Clips each operation to the image, so callers may pass shapes that hang over an edge or miss it
 * altogether. Rectangle is composed of FillRect calls, Line tests each pixel through SetPixel, and
 * CopyBlock moves whole row spans. Pixels are addressed as QRgb, so the images must hold 32 bits
 * per pixel.
 */
#include "controls/SliderDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace reelvane::slider_drawing {

namespace {

void SetPixel(QImage& image, int x, int y, QRgb color) {
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color;
    }
}

} // namespace

void FillRect(QImage& image, int x1, int y1, int x2, int y2, QRgb brush) {
    const int left = std::max(x1, 0);
    const int right = std::min(x2, image.width());
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, image.height());
    for (int y = top; y < bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The inner max keeps the span from running backwards when the rectangle lies off to one
        // side: columns 12 to 15 on an image 10 wide give left 12 and right 10, so nothing is
        // filled.
        std::fill(row + left, row + std::max(left, right), brush);
    }
}

void Rectangle(QImage& image, int x1, int y1, int x2, int y2, QRgb pen, QRgb brush) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    FillRect(image, x1 + 1, y1 + 1, x2 - 1, y2 - 1, brush);
    FillRect(image, x1, y1, x2, y1 + 1, pen);
    FillRect(image, x1, y2 - 1, x2, y2, pen);
    FillRect(image, x1, y1, x1 + 1, y2, pen);
    FillRect(image, x2 - 1, y1, x2, y2, pen);
}

void Line(QImage& image, int x1, int y1, int x2, int y2, QRgb pen) {
    // Bresenham, stopping one step short of the end point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        SetPixel(image, x, y, pen);
        // Both tests use the error from before this step, so one pass can move diagonally. From
        // (0, 0) to (3, 1) this plots (0, 0), (1, 0) and (2, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void CopyBlock(const QImage& source, int sx, int sy, QImage& target, int tx, int ty, int width,
               int height) {
    // Clip the block against both images, moving both corners together.
    int skipX = std::max({0, -sx, -tx});
    int skipY = std::max({0, -sy, -ty});
    // From here width and height are end offsets from the unclipped corner, no longer sizes: tx =
    // -2 with width 5 copies offsets 2 to 4.
    width = std::min({width, source.width() - sx, target.width() - tx});
    height = std::min({height, source.height() - sy, target.height() - ty});
    if (width <= skipX || height <= skipY) {
        return;
    }
    const std::size_t bytes = std::size_t(width - skipX) * sizeof(QRgb);
    for (int row = skipY; row < height; ++row) {
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy + row));
        QRgb* to = reinterpret_cast<QRgb*>(target.scanLine(ty + row));
        std::memcpy(to + tx + skipX, from + sx + skipX, bytes);
    }
}

} // namespace reelvane::slider_drawing
