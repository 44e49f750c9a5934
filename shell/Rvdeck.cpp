#include "shell/Rvdeck.h"

namespace reelvane {

TFormLauncher::TFormLauncher(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Corvath Reelvane"));
    resize(640, 480);
}

void TFormLauncher::Start() { showMaximized(); }

} // namespace reelvane
