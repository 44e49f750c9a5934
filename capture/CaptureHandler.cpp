// "Save BMP": the picture area is taken before the save dialog opens, from what the window
// itself paints there, not from the screen: a window covering the panel never ends up in the
// file, and a Wayland session, which lets no program read the screen, saves like X11. The
// frame is drawn again afterwards.
#include "capture/BmpWriter.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "shell/Rvdeck.h"

#include <QDir>
#include <QFileDialog>
#include <QScreen>

namespace reelvane {

namespace {

void ShowNoPicture(QWidget& form) {
    ShowInformation(&form, QStringLiteral("There is no picture to save. Open a video and stop "
                                          "it on a frame first."));
}

} // namespace

// The save dialog is made when it is first needed: its file model reads the folder it starts
// in, which the window has no use for before the first save.
QFileDialog* TFormLauncher::SaveDialog() {
    if (SaveDialog1 == nullptr) {
        // The home folder from the start: a dialog made without one starts reading the
        // current directory in the background, which in a folder of many thousand files costs
        // the window seconds of stalls and a hundred megabytes, though the dialog never shows
        // that folder.
        SaveDialog1 =
            new QFileDialog(this, QStringLiteral("Enter file to save BMP as"), QDir::homePath());
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        SaveDialog1->setNameFilter(QStringLiteral("BMP (*.BMP *.bmp)"));
        SaveDialog1->setDefaultSuffix(QStringLiteral("bmp"));
        SaveDialog1->setDirectory(QDir::homePath());
    }
    return SaveDialog1;
}

void TFormLauncher::BitBtnSaveAsBMPClick() {
    const std::optional<QRect> picture = MediaPlayer1->DisplayRect();
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
        // Nothing is open, or the open file has no picture: there is no frame to save, and a
        // file of no pixels would only mislead.
        ShowNoPicture(*this);
        return;
    }
    // The panel paints the frame pixel for pixel only where the picture stands in it at its
    // natural size, on a screen that is not scaled: that painting is saved, the picture's own
    // and nothing laid over it. A fitted picture, one in the driver's window or one on a
    // scaled screen is saved from the decoded frame, at its own size.
    const int border = PanelBottom->ClientOffset();
    const QRect room = PanelBottom->geometry().adjusted(border, border, -border, -border);
    const QRect onClient = picture->translated(PanelVideo->mapTo(Client, QPoint(0, 0)));
    const bool oneToOne =
        MediaPlayer1->Display() == PanelVideo && picture->size() == MediaPlayer1->NaturalSize() &&
        devicePixelRatioF() == 1.0 && room.contains(onClient) && Client->rect().contains(onClient);
    const QImage image =
        oneToOne ? MediaPlayer1->PaintedPicture()
                 : MediaPlayer1->FrameOnScreen().copy(); // not tied to the engine's buffer
    if (image.isNull()) {
        ShowNoPicture(*this);
        return;
    }
    const int bits = BmpBitsForDepth(screen()->depth());

    QFileDialog* dialog = SaveDialog();
    if (!SaveDialog1FileName.isEmpty()) {
        dialog->selectFile(SaveDialog1FileName);
    }
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        SaveDialog1FileName = dialog->selectedFiles().first();
        WriteBmpFile(SaveDialog1FileName, EncodeBmp(image, bits));
    }
    RefreshFrame();
}

} // namespace reelvane
