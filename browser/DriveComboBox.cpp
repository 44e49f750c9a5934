/*
 * Keeps a combo box and a linked directory list in step in both directions. A user's pick runs
 * through Choose, which sends the list to a folder; the list's DirectoryChanged signal runs
 * through Follow, which moves the selection. Row numbers double as indexes into volumes_, so
 * replacing volumes_ is followed by Fill.
 */
#include "browser/DriveComboBox.h"

#include "browser/DirectoryListBox.h"
#include "browser/FolderScan.h"

#include <QSignalBlocker>

namespace reelvane {

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), volumes_(StartupVolumes()) {
    Fill();
    setCurrentIndex(VolumeOf(CurrentDirectoryPath(), volumes_));
    // The activated signal comes from the user's picks, not from setCurrentIndex, so Follow can
    // move the selection without starting another Choose.
    connect(this, &QComboBox::activated, this, &TDriveComboBox::Choose);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    if (dirList_) {
        disconnect(dirList_, nullptr, this, nullptr);
    }
    dirList_ = dirList;
    if (!dirList_) {
        return;
    }
    dirList_->SetVolumes(volumes_);
    connect(dirList_, &TDirectoryListBox::DirectoryChanged, this, &TDriveComboBox::Follow);
    Follow(dirList_->Directory());
}

void TDriveComboBox::SetVolumes(std::vector<TVolume> volumes) {
    systemVolumes_ = false;
    volumes_ = std::move(volumes);
    Fill();
    if (dirList_) {
        dirList_->SetVolumes(volumes_);
        Follow(dirList_->Directory());
    }
}

QString TDriveComboBox::Drive() const {
    const int index = currentIndex();
    return index >= 0 && size_t(index) < volumes_.size() ? volumes_[size_t(index)].MountPoint
                                                         : QString();
}

void TDriveComboBox::SetDrive(const QString& mountPoint) {
    for (size_t i = 0; i < volumes_.size(); ++i) {
        if (volumes_[i].MountPoint == mountPoint) {
            setCurrentIndex(int(i));
            Choose(int(i));
            return;
        }
    }
}

void TDriveComboBox::showPopup() {
    // Media come and go while the program runs: read the volumes again each time the list
    // opens, keeping the selected volume selected.
    if (systemVolumes_) {
        // Taken before volumes_ is replaced, since the current index refers to the old volumes.
        const QString selected = Drive();
        volumes_ = ReadVolumes();
        Fill();
        if (dirList_) {
            dirList_->SetVolumes(volumes_);
        }
        int index = -1;
        for (size_t i = 0; i < volumes_.size(); ++i) {
            if (volumes_[i].MountPoint == selected) {
                index = int(i);
            }
        }
        // A volume that went away leaves the selection on whatever now holds the folder.
        if (index < 0 && dirList_) {
            index = VolumeOf(dirList_->Directory(), volumes_);
        }
        setCurrentIndex(index);
    }
    QComboBox::showPopup();
}

void TDriveComboBox::Choose(int index) {
    if (index < 0 || size_t(index) >= volumes_.size() || !dirList_) {
        return;
    }
    const QString& mountPoint = volumes_[size_t(index)].MountPoint;
    // The mount point doubles as the default: after a visit to /media/usb/films, picking another
    // volume and then /media/usb returns to films, while a volume not yet visited opens at its
    // root.
    dirList_->SetDirectory(lastVisited_.value(mountPoint, mountPoint));
    // A folder that vanished may have led the list off the volume; show where it went.
    Follow(dirList_->Directory());
}

void TDriveComboBox::Follow(const QString& directory) {
    // A folder on no listed volume gives a negative index: nothing is remembered and no row stays
    // selected.
    const int index = VolumeOf(directory, volumes_);
    if (index >= 0) {
        lastVisited_.insert(volumes_[size_t(index)].MountPoint, directory);
    }
    setCurrentIndex(index);
}

void TDriveComboBox::Fill() {
    // Adding the first item to the emptied box makes row 0 current; the blocker keeps listeners
    // from seeing that passing selection.
    const QSignalBlocker blocker(this);
    clear();
    for (const TVolume& volume : volumes_) {
        addItem(VolumeCaption(volume));
    }
}

} // namespace reelvane
