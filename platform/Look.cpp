#include "platform/Look.h"

#include "platform/Colors.h"
#include "platform/Glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

namespace reelvane {

namespace {

// The "Windows" style, with the one standard icon the window asks for at start-up drawn
// rather than read: the menu bar's overflow button takes its icon when it is made, and the
// style's own picture is an image file whose reading loads every image format plugin before
// the window's first paint. The menu never overflows, so the button is never seen.
class ClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton) {
            const bool across = icon == SP_ToolBarHorizontalExtensionButton;
            return DrawnIcon(QSize(8, 8), [across](QPainter& painter, QIcon::Mode mode) {
                if (mode != QIcon::Normal) {
                    return false;
                }
                // Two chevrons pointing where the hidden entries are.
                painter.setPen(Qt::black);
                for (int at : {1, 4}) {
                    if (across) {
                        painter.drawPolyline(
                            QPolygon({QPoint(at, 1), QPoint(at + 3, 4), QPoint(at, 7)}));
                    } else {
                        painter.drawPolyline(
                            QPolygon({QPoint(1, at), QPoint(4, at + 3), QPoint(7, at)}));
                    }
                }
                return true;
            });
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

void ApplyClassicLook(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(new ClassicStyle(style));
    }
    app.setPalette(ClassicPalette());
}

} // namespace reelvane
