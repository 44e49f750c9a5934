#pragma once
// Draws the rows of the browser lists at a fixed height, each indented by the depth stored in
// the item (the directory list's tree look; the file list leaves it at 0).
#include <QStyledItemDelegate>

namespace reelvane {

class TBrowserItemDelegate : public QStyledItemDelegate {
public:
    // Item data role that holds a row's depth (an int, 0 when unset).
    static constexpr int DepthRole = Qt::UserRole + 1;

    TBrowserItemDelegate(int itemHeight, int indent, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
    int indent_;
};

} // namespace reelvane
