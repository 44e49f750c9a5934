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
#include <QTimer>
#include <filesystem>
#include <system_error>

namespace reelvane {

namespace {

bool IsFolder(const QString& path) {
    std::error_code error;
    return std::filesystem::is_directory(FsPath(path), error);
}

bool IsFile(const QString& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(FsPath(path), error);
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
    const QString name = NameOf(path);
    int index = IndexOfName(*ListBoxVideos, name);
    if (index < 0) {
        // The folder was already listed, before the file came there: read it again.
        DirectoryListBox1->Update();
        index = IndexOfName(*ListBoxVideos, name);
    }
    if (index < 0) {
        // A kind the browser does not list (an .mp4, a .mkv): opening it is what was asked.
        // Nothing stays highlighted, so Store has no file to store.
        ListBoxVideos->SetItemIndex(-1);
        OpenAndPresentUnlisted(path);
        return;
    }
    ListBoxVideos->SetItemIndex(index);
    ListBoxVideosChange(); // as the user's own highlight raises it
    ButtonPlaySelectedClick();
}

void TFormLauncher::dragEnterEvent(QDragEnterEvent* event) {
    // A folder, or a file: whether the engine can play it is found out by opening it.
    const std::optional<QString> path = DroppedFile(event->mimeData()->urls());
    if (path && (IsFolder(*path) || IsFile(*path))) {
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
