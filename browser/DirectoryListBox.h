#pragma once
// The directory list: the chain of folders from the volume's root down to the current folder,
// then the current folder's subfolders. Opening an entry (double-click or Enter) makes it the
// current folder; a linked file list follows every change. The process's own current
// directory is never changed.
#include "browser/NameList.h"
#include "browser/Volumes.h"

#include <QListWidget>
#include <QPointer>
#include <cstdint>
#include <vector>

namespace reelvane {

class TFileListBox;

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts in the process's current directory, on the system's volumes.
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Absolute, with "/" at the end only for "/" itself.
    QString Directory() const { return directory_; }
    // Goes to `directory` (made absolute and clean); a folder that does not exist (any more)
    // gives way to its nearest existing parent. Setting the current folder again does nothing.
    void SetDirectory(const QString& directory);
    // Reads the current folder again (moving up if it vanished), and refills the linked file
    // list.
    void Update();

    void SetFileList(TFileListBox* fileList);

    // The volumes whose mount points start the folder chain.
    void SetVolumes(std::vector<TVolume> volumes);
    const std::vector<TVolume>& Volumes() const { return volumes_; }

    // A folder whose directory file is larger than this has its subfolders read in the
    // background: the chain shows at once, the subfolders when they arrive.
    void SetLargeFolderLimit(std::uint64_t bytes) { largeFolderBytes_ = bytes; }

    // Full path of the folder an item stands for.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int ItemHeight = 16;

signals:
    void DirectoryChanged(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Open(const QListWidgetItem* item);
    void Go(const QString& wanted, bool reread);
    void Fill();
    void AddSubfolders(const TNameList& subfolders, int depth);

    QString directory_;
    std::vector<TVolume> volumes_;
    QPointer<TFileListBox> fileList_;
    std::uint64_t largeFolderBytes_;
    std::uint64_t fillCount_ = 0; // see Fill: a background read of an older fill is dropped
};

} // namespace reelvane
