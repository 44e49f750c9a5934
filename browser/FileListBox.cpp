#include "browser/FileListBox.h"

#include "browser/BrowserItemDelegate.h"
#include "browser/FileNameModel.h"
#include "browser/FolderReader.h"
#include "browser/FolderScan.h"
#include "platform/Errors.h"

#include <QMouseEvent>

namespace reelvane {

TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent), names_(new TFileNameModel(this)), directory_(CurrentDirectoryPath()),
      mask_(QLatin1String(kDefaultMask)), largeFolderBytes_(kLargeFolderBytes) {
    setModel(names_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new TBrowserItemDelegate(ItemHeight, 0, this));
}

void TFileListBox::SetDirectory(const QString& directory) {
    directory_ = directory;
    if (filled_) {
        Refill();
    }
}

int TFileListBox::ItemIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TFileListBox::SetItemIndex(int index) {
    if (index < -1 || index >= Count() || index == ItemIndex()) {
        return;
    }
    if (index == -1) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex target = model()->index(index, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

int TFileListBox::Count() const {
    return names_->rowCount();
}

QString TFileListBox::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw EStringListError();
    }
    return names_->Names().Name(index);
}

void TFileListBox::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    if (!filled_) {
        Refill();
    }
}

void TFileListBox::WhenFilled(std::function<void()> then) {
    if (filled_ && !reading_) {
        then();
        return;
    }
    whenFilled_ = std::move(then);
    awaitedFill_ = filled_ ? fillCount_ : fillCount_ + 1;
}

void TFileListBox::Refill() {
    filled_ = true;
    const std::uint64_t fill = ++fillCount_;
    if (whenFilled_ && fill != awaitedFill_) {
        whenFilled_ = nullptr; // waited for names this refill replaces
    }
    if (std::optional<TNameList> readAhead = TakeFilesReadAhead(directory_, mask_)) {
        ShowNames(std::move(*readAhead));
        return;
    }
    if (!IsLargeFolder(directory_, largeFolderBytes_)) {
        ShowNames(ListMatchingFiles(directory_, TFileMask(mask_)));
        return;
    }
    // The old folder's names go at once; the new ones come when the pool thread has read them.
    names_->SetNames({});
    reading_ = true;
    viewport()->setCursor(Qt::BusyCursor);
    ReadInBackground<TNameList>(
        this,
        [directory = directory_, mask = mask_] {
            return ListMatchingFiles(directory, TFileMask(mask));
        },
        [this, fill](TNameList names) {
            if (fill == fillCount_) {
                ShowNames(std::move(names));
            }
        });
}

void TFileListBox::ShowNames(TNameList names) {
    reading_ = false;
    viewport()->unsetCursor();
    names_->SetNames(std::move(names));
    Notify();
    if (std::function<void()> then = std::move(whenFilled_)) {
        whenFilled_ = nullptr;
        then();
    }
}

void TFileListBox::Notify() {
    notifiedIndex_ = ItemIndex();
    if (OnChange) {
        OnChange(this);
    }
}

void TFileListBox::NotifyIfUserChanged() {
    if (ItemIndex() != notifiedIndex_) {
        Notify();
    }
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    NotifyIfUserChanged();
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    NotifyIfUserChanged();
    // Anywhere in the list, as the classic control does; the handler plays the highlight.
    if (event->button() == Qt::LeftButton && OnDblClick) {
        OnDblClick(this);
    }
}

void TFileListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // The view puts its cursor on the first row when it gains focus; with nothing highlighted
    // that would make the first Down key skip the first item.
    if (ItemIndex() == -1) {
        selectionModel()->clearCurrentIndex();
    }
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    QListView::keyPressEvent(event);
    NotifyIfUserChanged();
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // Like the classic list box: the highlight always follows the item the user moves to, a
    // click on the empty area below the items keeps it, and Ctrl+click does not remove it.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    if (event && event->type() == QEvent::MouseMove &&
        !(static_cast<const QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        return QItemSelectionModel::NoUpdate;
    }
    return QItemSelectionModel::ClearAndSelect;
}

} // namespace reelvane
