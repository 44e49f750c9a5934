#pragma once
// The file list: the names of the files of one folder that match a mask, with a single
// highlighted item. Item index, item access and change notification behave as the program's
// handlers expect of the classic file list control. A view over a model that holds only the
// names, so that folders of any size list, scroll and page at once.
#include "browser/NameList.h"

#include <QListView>
#include <cstdint>
#include <functional>

namespace reelvane {

class TFileNameModel;

class TFileListBox : public QListView {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The folder listed. Setting it refills the list (also when it is the same folder), except
    // before the list was first shown: the folder is then kept and listed at the first show.
    QString Directory() const { return directory_; }
    void SetDirectory(const QString& directory);

    static constexpr const char* kDefaultMask = "*.avi;*.mov";
    // Patterns separated by ";", matched without regard to case. Default kDefaultMask.
    QString Mask() const { return mask_; }

    // Position of the highlighted item, or -1. Setting a position past the last item (or below
    // -1) is refused; -1 removes the highlight. Setting it raises no notification.
    int ItemIndex() const;
    void SetItemIndex(int index);

    int Count() const;
    // The name at `index`, its bytes kept exactly (a name that is not UTF-8 still names its
    // file); the list shows it as it reads. Outside the list (-1 included) throws
    // EStringListError.
    QString Item(int index) const;

    // Raised after every refill, and after a user's mouse or key action that leaves a different
    // item highlighted than at the last notification. Handlers must not throw.
    std::function<void(TFileListBox*)> OnChange;
    std::function<void(TFileListBox*)> OnDblClick;

    static constexpr int ItemHeight = 16;

    // A folder whose directory file is larger than this is read in the background: the list
    // stands empty until its names arrive, then fills and notifies as any refill does.
    void SetLargeFolderLimit(std::uint64_t bytes) { largeFolderBytes_ = bytes; }
    // True while a large folder's names are on their way.
    bool IsReading() const { return reading_; }
    // Runs `then` once the list holds its folder's names: at once when it does, else when
    // they arrive (after the notification of that refill). A later refill before then, of
    // this folder or another, drops it: the names it waited for will not come.
    void WhenFilled(std::function<void()> then);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void Refill();
    void ShowNames(TNameList names);
    void Notify();
    void NotifyIfUserChanged();

    TFileNameModel* names_;
    QString directory_;
    QString mask_;
    bool filled_ = false; // the list was filled at least once (first show or later)
    int notifiedIndex_ = -1;
    std::uint64_t largeFolderBytes_;
    // Counts refills, so the names of a folder read in the background are dropped when a
    // later refill came first.
    std::uint64_t fillCount_ = 0;
    bool reading_ = false;
    // What waits for the names of refill `awaitedFill_` (0: the list's first fill).
    std::function<void()> whenFilled_;
    std::uint64_t awaitedFill_ = 0;
};

} // namespace reelvane
