// "Save BMP": the picture area is copied from the screen before the save dialog opens, so
// the dialog never covers what is copied; the frame is drawn again afterwards.
#include "capture/BmpWriter.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "shell/Rvdeck.h"

#include <QFileDialog>
#include <QScreen>

namespace reelvane {

QImage CaptureClientArea(TFormLauncher& form, const QRect& area) {
    const QPoint origin = form.Client->mapTo(&form, area.topLeft());
    QScreen* screen = form.screen();
    return screen->grabWindow(form.winId(), origin.x(), origin.y(), area.width(), area.height())
        .toImage();
}

void TFormLauncher::BitBtnSaveAsBMPClick() {
    const std::optional<QRect> picture = MediaPlayer1->DisplayRect();
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
        // Nothing is open, or the open file has no picture: there is no frame to save, and a
        // file of no pixels would only mislead.
        ShowInformation(this, QStringLiteral("There is no picture to save. Open a video and "
                                             "stop it on a frame first."));
        return;
    }
    // The rectangle the device draws the picture in, inside PanelVideo, taken to the client
    // area: the copy is the frame on screen, its first column and row included, whatever
    // borders and margins lie around it.
    const QRect area(PanelVideo->mapTo(Client, picture->topLeft()), picture->size());
    const QImage image = CaptureClientArea(*this, area);
    const int bits = BmpBitsForDepth(screen()->depth());

    if (!SaveDialog1FileName.isEmpty()) {
        SaveDialog1->selectFile(SaveDialog1FileName);
    }
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
        SaveDialog1FileName = SaveDialog1->selectedFiles().first();
        WriteBmpFile(SaveDialog1FileName, EncodeBmp(image, bits));
    }
    RefreshFrame();
}

} // namespace reelvane
