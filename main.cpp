// Program entry: the application, its title, the main window, the message loop.
#include "shell/Rvdeck.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    auto* form = new reelvane::TFormLauncher();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Start();
    return QApplication::exec();
}
