#pragma once
// Temporary stand-in; replaced by the real control.
#include "platform/Errors.h"

#include <QListWidget>
#include <functional>

namespace reelvane {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    void SetDirectory(const QString& d) { dir_ = d; }
    QString Directory() const { return dir_; }
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int i) {
        if (i < count())
            setCurrentRow(i);
    }
    int Count() const { return count(); }
    QString Item(int i) const {
        if (i < 0 || i >= count())
            throw EStringListError();
        return item(i)->text();
    }
    std::function<void(TFileListBox*)> OnChange;
    std::function<void(TFileListBox*)> OnDblClick;

private:
    QString dir_;
};

} // namespace reelvane
