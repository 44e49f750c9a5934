#include "browser/DirectoryListBox.h"

#include "browser/BrowserItemDelegate.h"
#include "browser/FileListBox.h"
#include "browser/FolderReader.h"
#include "browser/FolderScan.h"
#include "browser/VideoPath.h"
#include "platform/FileNames.h"
#include "platform/Glyphs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <filesystem>
#include <system_error>

namespace reelvane {
namespace {

constexpr int kIndent = 8;

// Folder paths are worked on as the file system's bytes (std::filesystem), never through
// QDir or QFileInfo, which would lose a name that is not UTF-8.

// The nearest of `directory` and its parents that is a folder; "/" at the latest.
QString NearestExisting(const QString& directory) {
    std::filesystem::path path = FsPath(directory);
    std::error_code error;
    while (path.has_relative_path() && !std::filesystem::is_directory(path, error)) {
        path = path.parent_path();
    }
    return path.has_relative_path() ? PathFromFs(path) : QStringLiteral("/");
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), volumes_(StartupVolumes()), largeFolderBytes_(kLargeFolderBytes) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new TBrowserItemDelegate(ItemHeight, kIndent, this));
    SetDirectory(CurrentDirectoryPath());
}

void TDirectoryListBox::SetDirectory(const QString& directory) {
    if (!directory.isEmpty()) {
        Go(NormalFolderPath(directory), false);
    }
}

void TDirectoryListBox::Update() {
    Go(directory_, true);
}

void TDirectoryListBox::Go(const QString& wanted, bool reread) {
    const QString target = NearestExisting(wanted);
    const bool changed = target != directory_;
    // Going to the current folder does nothing, unless the entry asked for vanished since it
    // was listed: then the list shows the folder as it is now.
    if (!changed && !reread && wanted == target) {
        return;
    }
    directory_ = target;
    Fill();
    if (fileList_) {
        fileList_->SetDirectory(directory_);
    }
    if (changed) {
        emit DirectoryChanged(directory_);
    }
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
    fileList_ = fileList;
    if (fileList_) {
        fileList_->SetDirectory(directory_);
    }
}

void TDirectoryListBox::SetVolumes(std::vector<TVolume> volumes) {
    // The same volumes start the same chain: the folder is not read again (the drive list
    // hands over the volumes it read itself, which are those this list read at its start).
    if (volumes == volumes_) {
        return;
    }
    volumes_ = std::move(volumes);
    Fill();
}

void TDirectoryListBox::Fill() {
    // The chain starts at the mount point of the folder's volume, as a drive's list starts
    // at its root.
    const int volume = VolumeOf(directory_, volumes_);
    const QString root = volume >= 0 ? volumes_[size_t(volume)].MountPoint : QStringLiteral("/");
    QStringList chain = {root};
    const QString below = directory_.mid(root.size());
    for (const QString& name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain.append(name);
    }

    const QIcon openIcon = FolderGlyph(true);
    setUpdatesEnabled(false);
    clear();
    QString path;
    for (int depth = 0; depth < chain.size(); ++depth) {
        path = depth == 0 ? root : JoinVideoPath(path, chain[depth]);
        auto* item = new QListWidgetItem(openIcon, ReadableName(chain[depth]), this);
        item->setData(PathRole, path);
        item->setData(TBrowserItemDelegate::DepthRole, depth);
    }
    setCurrentItem(item(count() - 1));
    setUpdatesEnabled(true);

    // A large folder's subfolders are read in the background and follow the chain when they
    // arrive, unless the list has moved on by then.
    const std::uint64_t fill = ++fillCount_;
    const int depth = int(chain.size());
    if (std::optional<TNameList> readAhead = TakeSubfoldersReadAhead(directory_)) {
        AddSubfolders(*readAhead, depth);
        return;
    }
    if (!IsLargeFolder(directory_, largeFolderBytes_)) {
        AddSubfolders(ListSubdirectories(directory_), depth);
        return;
    }
    ReadInBackground<TNameList>(
        this, [directory = directory_] { return ListSubdirectories(directory); },
        [this, fill, depth](TNameList subfolders) {
            if (fill == fillCount_) {
                AddSubfolders(subfolders, depth);
            }
        });
}

void TDirectoryListBox::AddSubfolders(const TNameList& subfolders, int depth) {
    const QIcon closedIcon = FolderGlyph(false);
    setUpdatesEnabled(false);
    for (qsizetype i = 0; i < subfolders.Count(); ++i) {
        auto* item = new QListWidgetItem(closedIcon, subfolders.ReadableName(i), this);
        item->setData(PathRole, JoinVideoPath(directory_, subfolders.Name(i)));
        item->setData(TBrowserItemDelegate::DepthRole, depth);
    }
    setUpdatesEnabled(true);
}

void TDirectoryListBox::Open(const QListWidgetItem* item) {
    if (!item) {
        return;
    }
    const QString path = item->data(PathRole).toString();
    // Opening the current folder's own entry reads it again, a way to see new files.
    if (path == directory_) {
        Update();
    } else {
        SetDirectory(path);
    }
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        Open(itemAt(event->position().toPoint()));
    }
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace reelvane
