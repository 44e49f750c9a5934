#pragma once
// Glyphs drawn from shapes at the size they are asked for, so they stay sharp at any screen
// scale: at a scale of 1 they are the classic pixel pictures, at 1.5 or 2 the same shapes
// drawn with the screen's own pixels instead of enlarged ones.
#include <QIcon>
#include <QSize>
#include <functional>

class QPainter;

namespace reelvane {

// Draws a glyph in `design` units (its size in pixels at a scale of 1) for `mode`. Returns
// false for a mode it has no picture of its own for; the style then makes one from the
// normal picture, as it does for any icon.
using GlyphDrawing = std::function<bool(QPainter& painter, QIcon::Mode mode)>;

QIcon DrawnIcon(QSize design, GlyphDrawing drawing);

// The directory list's folders: the open one for the chain down to the current folder, the
// closed one for its subfolders. 16 x 16 at a scale of 1.
QIcon FolderGlyph(bool open);

} // namespace reelvane
