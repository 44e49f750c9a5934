// Program entry: the application, its title, the main window, the message loop. One argument
// may name a video to start on (or a folder to start in).
#include "browser/FileListBox.h"
#include "browser/FolderReader.h"
#include "browser/FolderScan.h"
#include "browser/Volumes.h"
#include "platform/Allocator.h"
#include "platform/FileNames.h"
#include "platform/Look.h"
#include "platform/MessageBoxes.h"
#include "platform/SessionBus.h"
#include "platform/StartAhead.h"
#include "shell/ExternalOpen.h"
#include "shell/FrameGlyphs.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    reelvane::TuneAllocator(); // before any thread
    // Before the application exists: it may connect to the session bus as it starts. Before
    // the threads below too, since a bus is kept from the run through the environment.
    if (reelvane::KeepOffUnusableSessionBus(reelvane::kSessionBusWait) ==
        reelvane::SessionBusState::Silent) {
        std::fprintf(stderr, "reelvane: the desktop's session bus does not answer; this run goes "
                             "on without it (no accessibility bridge, no input method over it)\n");
    }
    if (argc == 1) {
        // Started without arguments the browser opens the current folder: it is read while the
        // application connects to the display and the window is built.
        reelvane::ReadFolderAhead(reelvane::CurrentDirectoryPath(),
                                  QLatin1String(reelvane::TFileListBox::kDefaultMask));
    }
    reelvane::ReadVolumesAhead(); // for the drive and the directory lists
    // Fonts and the media engine are made ready on threads while the window is built.
    reelvane::TStartAhead ahead;
    QApplication app(argc, argv);
    ahead.ApplicationMade();
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    reelvane::ApplyClassicLook(app);
    QApplication::setWindowIcon(reelvane::ApplicationIcon());

    // QApplication has taken its own options out of argv; the rest are ours, as raw bytes so
    // a file name that is not UTF-8 still names its file.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    std::error_code noCurrentDir;
    const reelvane::TStartRequest request = reelvane::StartRequestFor(
        arguments, reelvane::PathFromFs(std::filesystem::current_path(noCurrentDir)));
    if (!request.problem.isEmpty()) {
        std::fprintf(stderr, "reelvane: %s\n", qUtf8Printable(request.problem));
    }
    reelvane::TLauncherPlaces places;
    places.startDirectory = request.folder;

    QPointer<reelvane::TFormLauncher> form = new reelvane::TFormLauncher(places);
    if (!form->StartupComplete) {
        delete form;
        return 1;
    }
    form->Start();
    ahead.PrepareEngineAfterPaint(form);
    if (request.video) {
        // Once the window is up, as if the user had picked the file in the browser.
        QTimer::singleShot(0, form, [form, video = *request.video] {
            reelvane::Guarded(form, [&] { form->OpenFromOutside(video); });
        });
    }
    const int status = QApplication::exec();
    delete form; // closes the media device if the window is still there
    return status;
}
