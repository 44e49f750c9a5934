// Videos handed over from outside the window: named on the command line or dropped on it from
// a file manager. Either goes through the browser, as if the user had picked the file there.
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "platform/FileNames.h"
#include "platform/MessageBoxes.h"
#include "shell/ExternalOpen.h"
#include "shell/Rvdeck.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <system_error>

namespace reelvane {

namespace {

bool IsFolder(const QString& path) {
    std::error_code error;
    return std::filesystem::is_directory(FsPath(path), error);
}

// A name that is there, whatever it names (a file, a pipe, a device, a link to nothing).
bool IsThere(const QString& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

int IndexOfName(const TFileListBox& list, const QString& name) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Item(i) == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

void TFormLauncher::OpenFromOutside(const QString& path) {
    if (IsFolder(path)) {
        DirectoryListBox1->SetDirectory(path);
        return;
    }
    DirectoryListBox1->SetDirectory(FolderOf(path));
    if (!NotARegularFile(path).isEmpty()) {
        // Not a file the browser could list: straight to the device, which refuses it with
        // what it is, and the two boxes of a failed open say so.
        OpenAndPresentStored(path);
        return;
    }
    PlayListedFromOutside(path, true);
}

void TFormLauncher::PlayListedFromOutside(const QString& path, bool mayReadAgain) {
    // A large folder's names are read in the background: the file is looked for once they
    // are in.
    const QPointer<TFormLauncher> self(this);
    ListBoxVideos->WhenFilled([self, path, mayReadAgain] {
        Guarded(self, [&] {
            if (!self) {
                return;
            }
            const int index = IndexOfName(*self->ListBoxVideos, NameOf(path));
            if (index < 0 && mayReadAgain) {
                // The folder was already listed, before the file came there: read it again.
                self->DirectoryListBox1->Update();
                self->PlayListedFromOutside(path, false);
                return;
            }
            if (index < 0) {
                // A kind the browser does not list (an .mp4, a .mkv): opening it is what was
                // asked. Nothing stays highlighted, so Store has no file to store.
                self->ListBoxVideos->SetItemIndex(-1);
                self->OpenAndPresentUnlisted(path);
                return;
            }
            self->ListBoxVideos->SetItemIndex(index);
            self->ListBoxVideosChange(); // as the user's own highlight raises it
            self->ButtonPlaySelectedClick();
        });
    });
}

void TFormLauncher::dragEnterEvent(QDragEnterEvent* event) {
    // A folder, or any other name: whether the engine can play it is found out by opening it,
    // and a name that is no file is refused with what it is.
    const std::optional<QString> path = DroppedFile(event->mimeData()->urls());
    if (path && (IsFolder(*path) || IsThere(*path))) {
        event->acceptProposedAction();
    }
}

void TFormLauncher::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedFile(event->mimeData()->urls());
    if (!path) {
        return;
    }
    event->acceptProposedAction();
    // After the drop has been answered, so the file manager is not kept waiting on the open.
    QTimer::singleShot(
        0, this, [this, file = *path] { Guarded(this, [this, &file] { OpenFromOutside(file); }); });
}

} // namespace reelvane
