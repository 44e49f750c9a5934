#include "browser/FileListBox.h"

#include "browser/BrowserItemDelegate.h"
#include "browser/FolderScan.h"
#include "platform/Errors.h"

#include <QDir>
#include <QMouseEvent>

namespace reelvane {

TFileListBox::TFileListBox(QWidget* parent)
    : QListWidget(parent), directory_(QDir::currentPath()), mask_(QStringLiteral("*.avi;*.mov")) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new TBrowserItemDelegate(ItemHeight, 0, this));
}

void TFileListBox::SetDirectory(const QString& directory) {
    directory_ = directory;
    if (filled_)
        Refill();
}

void TFileListBox::SetMask(const QString& mask) {
    mask_ = mask;
    if (filled_)
        Refill();
}

int TFileListBox::ItemIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TFileListBox::SetItemIndex(int index) {
    if (index < -1 || index >= count() || index == ItemIndex())
        return;
    if (index == -1) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex target = model()->index(index, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

QString TFileListBox::Item(int index) const {
    if (index < 0 || index >= count())
        throw EStringListError();
    return item(index)->text();
}

void TFileListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    if (!filled_)
        Refill();
}

void TFileListBox::Refill() {
    filled_ = true;
    const QStringList names = ListMatchingFiles(directory_, TFileMask(mask_));
    setUpdatesEnabled(false);
    clear();
    addItems(names); // one model insertion for the whole folder
    setUpdatesEnabled(true);
    Notify();
}

void TFileListBox::Notify() {
    notifiedIndex_ = ItemIndex();
    if (OnChange)
        OnChange(this);
}

void TFileListBox::NotifyIfUserChanged() {
    if (ItemIndex() != notifiedIndex_)
        Notify();
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
    QListWidget::mouseMoveEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    NotifyIfUserChanged();
    // Anywhere in the list, as the classic control does; the handler plays the highlight.
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TFileListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // The view puts its cursor on the first row when it gains focus; with nothing highlighted
    // that would make the first Down key skip the first item.
    if (ItemIndex() == -1)
        selectionModel()->clearCurrentIndex();
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    NotifyIfUserChanged();
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // Like the classic list box: the highlight always follows the item the user moves to, a
    // click on the empty area below the items keeps it, and Ctrl+click does not remove it.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    if (event && event->type() == QEvent::MouseMove &&
        !(static_cast<const QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

} // namespace reelvane
