/*
 * Paints the panel from the outside in, each step handing a smaller rectangle to the next, and the
 * caption is centred in what is left. The same single border that the painting leaves room for
 * also shifts the children. The placing functions below add or subtract that shift, so callers
 * work in client coordinates throughout.
 */
#include "platform/Panel.h"

#include <QPainter>

namespace reelvane {

namespace {

// Draws a bevel `width` pixels wide just inside `rect` and returns the rectangle inside it.
QRect DrawBevel(QPainter& painter, QRect rect, TBevel bevel, int width, const QPalette& palette) {
    if (bevel == TBevel::None) {
        return rect;
    }
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = bevel == TBevel::Raised ? light : dark;
    const QColor bottomRight = bevel == TBevel::Raised ? dark : light;
    // Stops early when a small panel has no room left for the full width.
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
        // Drawn after the light or dark top and left edges, so the top right and bottom left
        // corner pixels take this colour.
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

int ParentClientOffset(const QWidget* child) {
    // A parent that is no TPanel, or no parent at all, gives a null cast and so no offset.
    const auto* panel = qobject_cast<const TPanel*>(child->parentWidget());
    return panel ? panel->ClientOffset() : 0;
}

} // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the background first, so paintEvent must fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetStyle(const TPanelStyle& style) {
    // Children are not moved: when `singleBorder` changes, those already placed keep their
    // geometry and need placing again.
    style_ = style;
    update();
}

void TPanel::SetColor(TColor color) {
    color_ = color;
    update();
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, ToQColor(color_, palette()));
    if (style_.singleBorder) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    rect = DrawBevel(painter, rect, style_.outer, style_.bevelWidth, palette());
    // With a single border, bevels of 1 and a gap of 2, a 100 x 50 panel leaves 96 x 46 here, then
    // 92 x 42, and 90 x 40 for the caption.
    rect.adjust(style_.borderWidth, style_.borderWidth, -style_.borderWidth, -style_.borderWidth);
    rect = DrawBevel(painter, rect, style_.inner, style_.bevelWidth, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(fontColor_);
        painter.setFont(font());
        painter.drawText(rect, Qt::AlignCenter, caption_);
    }
}

void PlaceChild(QWidget* child, int left, int top, int width, int height) {
    const int offset = ParentClientOffset(child);
    child->setGeometry(left + offset, top + offset, width, height);
}

int ClientLeft(const QWidget* child) {
    return child->x() - ParentClientOffset(child);
}
int ClientTop(const QWidget* child) {
    return child->y() - ParentClientOffset(child);
}

void SetClientLeft(QWidget* child, int left) {
    child->move(left + ParentClientOffset(child), child->y());
}

} // namespace reelvane
