#pragma once
// Temporary stand-in; replaced by the real control.
#include <QListWidget>

namespace reelvane {
class TFileListBox;
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    QString Directory() const { return dir_; }
    void SetDirectory(const QString& d) { dir_ = d; }
    void SetFileList(TFileListBox*) {}

private:
    QString dir_;
};
} // namespace reelvane
