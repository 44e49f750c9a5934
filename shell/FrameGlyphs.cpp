/*
 * Paints the program's small icons from rectangles and polygons in code, so no image files are
 * loaded. Each function hands DrawnIcon a size and a callback that paints one icon mode, or
 * returns false before painting when it has no picture for that mode. Later shapes cover earlier
 * ones, so the order of the calls matters.
 */
#include "shell/FrameGlyphs.h"

#include "platform/Glyphs.h"

#include <QPainter>
#include <QPolygon>

namespace reelvane {

QIcon FrameGlyph(FrameGlyphDirection direction) {
    // A two-image glyph: black when the button can be used, grey when it cannot.
    return DrawnIcon(QSize(8, 8), [direction](QPainter& painter, QIcon::Mode mode) {
        if (mode != QIcon::Normal && mode != QIcon::Disabled) {
            return false;
        }
        const QColor color = mode == QIcon::Disabled ? QColor(128, 128, 128) : QColor(Qt::black);
        painter.setBrush(color);
        if (direction == FrameGlyphDirection::Forward) {
            painter.drawPolygon(QPolygon({QPoint(1, 0), QPoint(5, 4), QPoint(1, 8)}));
            painter.fillRect(QRect(6, 0, 2, 8), color);
        } else {
            // The Back arrow mirrors the Forward one about x = 4: x becomes 8 - x, so 1 turns into
            // 7 and 5 into 3, and the bar moves from columns 6-7 to 0-1.
            painter.drawPolygon(QPolygon({QPoint(7, 0), QPoint(3, 4), QPoint(7, 8)}));
            painter.fillRect(QRect(0, 0, 2, 8), color);
        }
        return true;
    });
}

QIcon SaveGlyph() {
    return DrawnIcon(QSize(14, 14), [](QPainter& painter, QIcon::Mode mode) {
        if (mode != QIcon::Normal) {
            return false;
        }
        painter.fillRect(QRect(1, 1, 12, 12), QColor(0, 0, 128));
        painter.fillRect(QRect(3, 1, 8, 5), Qt::white);
        painter.fillRect(QRect(4, 8, 6, 5), QColor(192, 192, 192));
        // Lies inside the white area, so it has to be painted after it.
        painter.fillRect(QRect(8, 2, 2, 3), QColor(0, 0, 128));
        return true;
    });
}

QIcon ApplicationIcon() {
    // The same picture as the installed reelvane.svg.
    return DrawnIcon(QSize(32, 32), [](QPainter& painter, QIcon::Mode mode) {
        if (mode != QIcon::Normal) {
            return false;
        }
        painter.fillRect(QRect(2, 4, 28, 24), Qt::black);
        // x takes the values 5, 11, 17 and 23; the last hole covers columns 23 to 25, inside the
        // black strip that ends at column 29.
        for (int x = 5; x < 27; x += 6) { // four holes above and below, evenly spaced
            painter.fillRect(QRect(x, 6, 3, 3), Qt::white);
            painter.fillRect(QRect(x, 23, 3, 3), Qt::white);
        }
        painter.fillRect(QRect(5, 11, 10, 10), QColor(255, 255, 0));
        painter.fillRect(QRect(17, 11, 10, 10), QColor(0, 0, 128));
        return true;
    });
}

} // namespace reelvane
