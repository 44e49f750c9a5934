// The browser's commands: play the highlighted, next or previous video of the file list.
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "browser/VideoPath.h"
#include "shell/Rvdeck.h"

namespace reelvane {

QString TFormLauncher::SelectedVideoPath() const {
    // Reading the item throws the list-index error when nothing is highlighted.
    return JoinVideoPath(DirectoryListBox1->Directory(),
                         ListBoxVideos->Item(ListBoxVideos->ItemIndex()));
}

void TFormLauncher::ListBoxVideosChange() {
    ButtonPlaySelected->setEnabled(true);
}

void TFormLauncher::ButtonPlaySelectedClick() {
    OpenAndPresentSelected();
}

void TFormLauncher::ListBoxVideosDblClick() {
    ButtonPlaySelectedClick();
}

void TFormLauncher::ButtonPlayNextClick() {
    try {
        ListBoxVideos->SetItemIndex(ListBoxVideos->ItemIndex() + 1);
        ButtonPlaySelectedClick();
    } catch (const std::exception&) {
        // At the end of an empty list there is nothing to play, and nothing to say.
    }
}

void TFormLauncher::Button14Click() {
    try {
        if (ListBoxVideos->ItemIndex() > 0) {
            ListBoxVideos->SetItemIndex(ListBoxVideos->ItemIndex() - 1);
        }
        ButtonPlaySelectedClick();
    } catch (const std::exception&) {
        // With nothing highlighted there is nothing to play, and nothing to say.
    }
}

} // namespace reelvane
