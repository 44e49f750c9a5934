#include "shell/FrameGlyphs.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace reelvane {

namespace {

QPixmap DrawFrameArrow(FrameGlyphDirection direction, const QColor& color) {
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (direction == FrameGlyphDirection::Forward) {
        painter.drawPolygon(QPolygon({QPoint(1, 0), QPoint(5, 4), QPoint(1, 8)}));
        painter.fillRect(QRect(6, 0, 2, 8), color);
    } else {
        painter.drawPolygon(QPolygon({QPoint(7, 0), QPoint(3, 4), QPoint(7, 8)}));
        painter.fillRect(QRect(0, 0, 2, 8), color);
    }
    return pixmap;
}

} // namespace

QIcon FrameGlyph(FrameGlyphDirection direction) {
    QIcon icon;
    icon.addPixmap(DrawFrameArrow(direction, Qt::black), QIcon::Normal);
    icon.addPixmap(DrawFrameArrow(direction, QColor(128, 128, 128)), QIcon::Disabled);
    return icon;
}

QIcon SaveGlyph() {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(1, 1, 12, 12), QColor(0, 0, 128));
    painter.fillRect(QRect(3, 1, 8, 5), Qt::white);
    painter.fillRect(QRect(4, 8, 6, 5), QColor(192, 192, 192));
    painter.fillRect(QRect(8, 2, 2, 3), QColor(0, 0, 128));
    return QIcon(pixmap);
}

QIcon ApplicationIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(2, 4, 28, 24), Qt::black);
    for (int x = 4; x < 30; x += 6) {
        painter.fillRect(QRect(x, 6, 3, 3), Qt::white);
        painter.fillRect(QRect(x, 23, 3, 3), Qt::white);
    }
    painter.fillRect(QRect(5, 11, 10, 10), QColor(255, 255, 0));
    painter.fillRect(QRect(17, 11, 10, 10), QColor(0, 0, 128));
    return QIcon(pixmap);
}

} // namespace reelvane
