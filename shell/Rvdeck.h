#pragma once
#include <QMainWindow>

namespace reelvane {

class TFormLauncher : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormLauncher(QWidget* parent = nullptr);
    void Start();
};

} // namespace reelvane
