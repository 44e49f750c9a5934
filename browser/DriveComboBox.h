#pragma once
// Temporary stand-in; replaced by the real control.
#include <QComboBox>

namespace reelvane {
class TDirectoryListBox;
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void SetDirList(TDirectoryListBox*) {}
};
} // namespace reelvane
