/*
 * Paints a label's caption three times at shifted positions, with the last pass on top.
 */
#include "platform/Label3D.h"

#include <QPainter>

namespace reelvane {

void TRzLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    const Qt::Alignment align = alignment();
    // This drawText call would show the accelerator mark as a character, so it is taken out of the
    // copy that is drawn.
    const QString caption = text().remove(QLatin1Char('&'));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), int(align), caption);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(area.translated(-1, -1), int(align), caption);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, int(align), caption);
}

} // namespace reelvane
