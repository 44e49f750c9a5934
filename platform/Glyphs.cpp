#include "platform/Glyphs.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

namespace reelvane {

namespace {

class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(QSize design, GlyphDrawing drawing)
        : design_(design), drawing_(std::move(drawing)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return design_.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const QSize pixels = design_.scaled(size, Qt::KeepAspectRatio);
        QPixmap pixmap = Draw(pixels, mode);
        if (pixmap.isNull()) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, Draw(pixels, QIcon::Normal),
                                                                &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        QRect target(QPoint(0, 0), picture.deviceIndependentSize().toSize());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, picture);
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(design_, drawing_); }
    QString key() const override { return QStringLiteral("reelvane-drawn"); }

private:
    // The glyph at `pixels`, or a null pixmap when the drawing has no picture for `mode`.
    QPixmap Draw(QSize pixels, QIcon::Mode mode) const {
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The design's units onto the pixels asked for. No antialiasing: at a scale of 1 the
        // shapes fall on whole pixels as the classic pictures do, and at other scales edges stay
        // sharp rather than blurred.
        painter.scale(double(pixels.width()) / design_.width(),
                      double(pixels.height()) / design_.height());
        painter.setPen(Qt::NoPen);
        return drawing_(painter, mode == QIcon::Active ? QIcon::Normal : mode) ? pixmap : QPixmap();
    }

    QSize design_;
    GlyphDrawing drawing_;
};

// The closed folder's outline and face; the open folder adds a flap over it.
void DrawFolderBack(QPainter& painter) {
    const QColor yellow(255, 255, 0);
    painter.fillRect(QRectF(2, 2, 5, 1), Qt::black);   // top of the tab
    painter.fillRect(QRectF(1, 3, 1, 11), Qt::black);  // left
    painter.fillRect(QRectF(7, 3, 8, 1), Qt::black);   // top of the body
    painter.fillRect(QRectF(14, 3, 1, 11), Qt::black); // right
    painter.fillRect(QRectF(1, 13, 14, 1), Qt::black); // bottom
    painter.fillRect(QRectF(2, 3, 5, 1), yellow);
    painter.fillRect(QRectF(2, 4, 12, 9), yellow);
}

} // namespace

QIcon DrawnIcon(QSize design, GlyphDrawing drawing) {
    return QIcon(new DrawnIconEngine(design, std::move(drawing)));
}

QIcon FolderGlyph(bool open) {
    return DrawnIcon(QSize(16, 16), [open](QPainter& painter, QIcon::Mode mode) {
        if (mode != QIcon::Normal) {
            return false;
        }
        DrawFolderBack(painter);
        if (open) {
            painter.setBrush(Qt::black);
            painter.drawPolygon(QPolygonF({{4, 7}, {16, 7}, {13, 14}, {1, 14}}));
            painter.setBrush(QColor(255, 255, 160));
            painter.drawPolygon(QPolygonF({{5, 8}, {14.5, 8}, {12.3, 13}, {2.5, 13}}));
        }
        return true;
    });
}

} // namespace reelvane
