#pragma once
// The few drawing operations the track bar needs, done straight on the pixels of an RGB32
// image so that every pixel lands exactly where the classic drawing calls put it:
// - a rectangle (x1, y1, x2, y2) outlines columns x1..x2-1 and rows y1..y2-1 with the pen and
//   fills the inside with the brush;
// - a line from one point to the next leaves out its end point;
// - a fill covers columns x1..x2-1 and rows y1..y2-1.
// Pens are one pixel wide and solid, brushes solid. Everything is clipped to the image.
#include <QImage>
#include <QRgb>

namespace reelvane::slider_drawing {

void FillRect(QImage& image, int x1, int y1, int x2, int y2, QRgb brush);
void Rectangle(QImage& image, int x1, int y1, int x2, int y2, QRgb pen, QRgb brush);

// Draws from (x1, y1) towards (x2, y2), leaving out (x2, y2).
void Line(QImage& image, int x1, int y1, int x2, int y2, QRgb pen);

// Plain copy of a width x height block from `source` at (sx, sy) to `target` at (tx, ty);
// pixels falling outside either image are skipped.
void CopyBlock(const QImage& source, int sx, int sy, QImage& target, int tx, int ty, int width,
               int height);

} // namespace reelvane::slider_drawing
