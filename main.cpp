// Program entry: the application, its title, the main window, the message loop.
#include "platform/Look.h"
#include "shell/FrameGlyphs.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    reelvane::ApplyClassicLook(app);
    QApplication::setWindowIcon(reelvane::ApplicationIcon());
    QPointer<reelvane::TFormLauncher> form = new reelvane::TFormLauncher();
    if (!form->StartupComplete) {
        delete form;
        return 1;
    }
    form->Start();
    const int status = QApplication::exec();
    delete form; // closes the media device if the window is still there
    return status;
}
