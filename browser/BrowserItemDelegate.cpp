/*
 * Shifts each row right by the depth stored in its item before the stock delegate paints it, and
 * widens the size hint by the same amount.
 */
#include "browser/BrowserItemDelegate.h"

namespace reelvane {

TBrowserItemDelegate::TBrowserItemDelegate(int itemHeight, int indent, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), indent_(indent) {}

void TBrowserItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem indented = option;
    // Only the left edge moves: with an indent of 8, a row at depth 3 starts 24 pixels in and is
    // 24 narrower.
    indented.rect.setLeft(option.rect.left() + indent_ * index.data(DepthRole).toInt());
    QStyledItemDelegate::paint(painter, indented, index);
}

QSize TBrowserItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {natural.width() + indent_ * index.data(DepthRole).toInt(), itemHeight_};
}

} // namespace reelvane
