#pragma once
// The drive list: the volumes a user would pick (see Volumes.h). Choosing one takes the linked
// directory list to the folder last visited on that volume during this run, or to its root.
// The selection follows the directory list, so it always shows the current folder's volume.
#include "browser/Volumes.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <vector>

namespace reelvane {

class TDirectoryListBox;

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    // Lists the system's volumes with the volume of the process's current directory selected.
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void SetDirList(TDirectoryListBox* dirList);

    // Lists these volumes instead of the system's (also handed to the directory list); the
    // list is then no longer read again when it opens.
    void SetVolumes(std::vector<TVolume> volumes);
    const std::vector<TVolume>& Volumes() const { return volumes_; }

    // Mount point of the selected volume, or an empty string.
    QString Drive() const;
    // Chooses the volume at `mountPoint` as the user would; unknown mount points do nothing.
    void SetDrive(const QString& mountPoint);

    void showPopup() override;

private:
    void Choose(int index);
    void Follow(const QString& directory);
    void Fill();

    std::vector<TVolume> volumes_;
    bool systemVolumes_ = true;
    QPointer<TDirectoryListBox> dirList_;
    QHash<QString, QString> lastVisited_; // mount point -> folder
};

} // namespace reelvane
