// "Save BMP" on the real window: the frame the window paints goes into the file, pixel for
// pixel.
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "platform/gst/VideoSurface.h"
#include "playback/PictureCaption.h"
#include "support/FrameCode.h"
#include "support/LauncherFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QtEndian>

namespace reelvane::test {
namespace {

// Reads straight from the byte array, which works at unaligned places such as offset 2 of a BMP
// header. There is no range check: at + 4 must not exceed the array's size.
std::uint32_t U32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
std::uint16_t U16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Types a name into the open save dialog's name box, as the user would.
void TypeFileName(QFileDialog* dialog, const QString& path) {
    // This is the object name Qt gives the name box in its own file dialog; a native dialog would
    // have no such child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
}

// Adds a stopped clip and ready-made dialog answers to the launcher fixture. The answers are
// queued before the click that opens the dialogs and have been used up when that click returns, so
// Done() can be checked right after it.
class CaptureTest : public LauncherTest {
protected:
    // A 160 x 120 AVI stopped on a frame in the panel.
    TFormLauncher& StoppedClip() {
        TFormLauncher& launcher = MakeForm();
        Click(launcher.ButtonWindow);
        launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
        // AVI positions count frames, so this waits until playback has reached at least frame 5.
        EXPECT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 5; }));
        Click(launcher.ButtonStopVideo);
        // Stopping draws the current frame once more; the pause gives that time to happen before a
        // test looks at the picture.
        QTest::qWait(100);
        return launcher;
    }
    // The answer runs later, when the dialog is open. The path is therefore captured by value, and
    // the string behind `offered` has to live until the click has returned.
    static DialogAnswerer::Answer SaveAs(const QString& path, QString* offered = nullptr) {
        return [path, offered](QWidget* dialog) {
            auto* save = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(save, nullptr);
            if (offered) {
                *offered = save->selectedFiles().value(0);
            }
            TypeFileName(save, path);
            // QFileDialog makes accept() protected while QDialog has it public. The call through
            // the base is virtual, so the file dialog's own checks, the overwrite question among
            // them, still run.
            static_cast<QDialog*>(save)->accept();
        };
    }
    // Clicks "Save BMP", saves as `name` in the videos folder and reads the file back.
    QImage SaveAndRead(TFormLauncher& launcher, const QString& name) {
        const QString path = VideosPath(name);
        DialogAnswerer answerer;
        answerer.Then(SaveAs(path));
        Click(launcher.BitBtnSaveAsBMP);
        EXPECT_TRUE(answerer.Done());
        // Comparing two QImages also compares their formats, hence the conversion to the RGB32
        // that the expected frames use.
        return QImage::fromData(ReadFile(path), "BMP").convertToFormat(QImage::Format_RGB32);
    }
    static DialogAnswerer::Answer Press(QMessageBox::ButtonRole role) {
        return [role](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            // The button is found by its role, so its wording and language do not matter.
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == role) {
                    button->click();
                    // Leaving here keeps the loop from touching a box that the click may have
                    // closed, and skips the failure below.
                    return;
                }
            }
            ADD_FAILURE() << "no such button";
        };
    }
};

TEST_F(CaptureTest, TheSavedFileHoldsExactlyTheDecodedFrameColumnZeroIncluded) {
    TFormLauncher& launcher = StoppedClip();
    // The panel is 7 pixels larger than the 160 x 120 picture in both directions, so the clip is
    // shown unscaled.
    ASSERT_EQ(launcher.PanelVideo->size(), QSize(167, 127));
    ASSERT_EQ(ClientLeft(launcher.PanelVideo), 96);
    const std::int32_t position = launcher.MediaPlayer1->Position();
    // What the engine decoded and handed to the panel for the frame the video stands on.
    auto* surface = launcher.PanelVideo->findChild<gst::VideoSurface*>();
    ASSERT_NE(surface, nullptr);
    // Taken before the save, because saving draws the frame again; the file is compared with what
    // stood there at the click.
    const QImage frame = surface->Frame().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(160, 120));
    // The picture's first column is on screen at client x 228 (both single borders and the
    // 3-pixel margin): 127 + 1 + 96 + 1 + 3.
    EXPECT_EQ(launcher.PanelVideo->mapTo(launcher.Client, surface->geometry().topLeft()),
              QPoint(228, 154));
    ASSERT_GE(launcher.screen()->depth(), 16);

    const QString path = VideosPath(QStringLiteral("frame.bmp"));
    DialogAnswerer answerer;
    answerer.Then(SaveAs(path));
    Click(launcher.BitBtnSaveAsBMP);
    ASSERT_TRUE(answerer.Done());
    const QByteArray file = ReadFile(path);
    // 54 bytes of headers are followed by 120 rows of 160 x 3 = 480 bytes. As 480 is a multiple of
    // 4, the rows need no padding.
    ASSERT_EQ(file.size(), 54 + 480 * 120);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(file, 2), std::uint32_t(file.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header, whose own size
    // stands at offset 14.
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 160u);
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(U32(file, 22), 120u);
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), 24u);
    // The plane count, which the format fixes at 1; the next checks ask for 24 bits per pixel and
    // compression 0, plain uncompressed pixels.
    EXPECT_EQ(U32(file, 30), 0u);
    EXPECT_EQ(U32(file, 34), 480u * 120u);
    QImage saved(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y) {
        // The top row is the last one in the file: y = 0 starts at 54 + 119 * 480 = 57174. Within
        // a pixel the order is blue, green, red, so red is read from x * 3 + 2.
        const char* row = file.constData() + 54 + (119 - y) * 480;
        for (int x = 0; x < 160; ++x) {
            saved.setPixel(
                x, y, qRgb(quint8(row[x * 3 + 2]), quint8(row[x * 3 + 1]), quint8(row[x * 3])));
        }
    }
    // The differences are summed up, so a shifted picture gives one number and not up to 19200
    // separate failures.
    int mismatches = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            mismatches += saved.pixel(x, y) != frame.pixel(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Column 0 lies in the clip's always-white code cell; a copy one column off would start
    // with the second column and end in the panel's grey bevel.
    EXPECT_GT(qGray(saved.pixel(0, 10)), 200);
    // The clip's pictures carry their frame number, and AVI positions count frames, so the two can
    // be compared directly.
    EXPECT_EQ(FrameNumberOf(saved), position);
    // The frame is drawn again and the video stays where it stood.
    EXPECT_EQ(launcher.MediaPlayer1->Position(), position);
    EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
}

TEST_F(CaptureTest, TheSoundLevelsCaptionOverThePictureIsNeverSaved) {
    TFormLauncher& launcher = StoppedClip();
    auto* surface = launcher.PanelVideo->findChild<gst::VideoSurface*>();
    ASSERT_NE(surface, nullptr);
    const QImage frame = surface->Frame().convertToFormat(QImage::Format_RGB32);
    // The key is sent to a check box and not to the picture, and the caption has to appear all the
    // same.
    launcher.CheckBoxReverse->setFocus();
    QTest::keyClick(launcher.CheckBoxReverse, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(launcher.PictureCaption->isVisible());
    // The caption stands over the picture.
    const QRect picture(surface->mapTo(launcher.PanelBottom, QPoint(0, 0)), surface->size());
    // geometry() is relative to the caption's parent, so the picture was mapped into PanelBottom's
    // coordinates to make the two comparable.
    ASSERT_TRUE(picture.contains(launcher.PictureCaption->geometry().center()));
    QTest::qWait(50);
    // A copy taken from the screen would contain the caption; equality with the decoded frame
    // rules that out.
    EXPECT_EQ(SaveAndRead(launcher, QStringLiteral("captioned.bmp")), frame);
    EXPECT_TRUE(launcher.PictureCaption->isVisible()) << "the caption stays up meanwhile";
}

TEST_F(CaptureTest, WhatLiesOverThePictureIsNeverSaved) {
    // A caption shown over the picture for a moment, wherever in the window it hangs, and
    // covering all of the picture: the file still holds the frame alone.
    enum class Over { PictureItself, PanelVideo, ClientArea };
    // Each parent puts the label at a different depth of the window: inside the picture, beside it
    // in the panel, or above the whole client area.
    for (const Over over : {Over::PictureItself, Over::PanelVideo, Over::ClientArea}) {
        SCOPED_TRACE(int(over));
        TFormLauncher& launcher = StoppedClip();
        auto* surface = launcher.PanelVideo->findChild<gst::VideoSurface*>();
        ASSERT_NE(surface, nullptr);
        const QImage frame = surface->Frame().convertToFormat(QImage::Format_RGB32);
        QWidget* parent = over == Over::PictureItself ? static_cast<QWidget*>(surface)
                          : over == Over::PanelVideo  ? launcher.PanelVideo
                                                      : launcher.Client;
        // The label is opaque and covers exactly the picture, so pixels copied from the screen
        // would show its colours instead of the frame. Its parent owns it, so it goes away with
        // the window.
        auto* caption = new QLabel(QStringLiteral("Volume 80 %"), parent);
        caption->setAutoFillBackground(true);
        caption->setStyleSheet(QStringLiteral("background: #ff00ff; color: #00ff00"));
        // The picture's corner is mapped into the chosen parent, since a child's geometry counts
        // from its parent; for the picture itself that is (0, 0).
        caption->setGeometry(QRect(surface->mapTo(parent, QPoint(0, 0)), surface->size()));
        caption->show();
        caption->raise();
        QTest::qWait(50);

        EXPECT_EQ(SaveAndRead(launcher, QStringLiteral("covered.bmp")), frame);
        EXPECT_TRUE(caption->isVisible()) << "the caption stays up";
        // The next pass saves under the same name, and SaveAndRead has no answer ready for an
        // overwrite question.
        QFile::remove(VideosPath(QStringLiteral("covered.bmp")));
        // The window is destroyed so that the next pass starts with a new one; `launcher`,
        // `surface` and `caption` must not be used after this.
        delete form.data();
    }
}

TEST_F(CaptureTest, TheSaveDialogIsMadeAtTheFirstSaveAsTheProgramsOwn) {
    TFormLauncher& launcher = StoppedClip();
    EXPECT_EQ(launcher.findChild<QFileDialog*>(), nullptr) << "no dialog before the first save";
    DialogAnswerer answerer;
    answerer.Then([](QWidget* dialog) {
        auto* save = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->windowTitle(), QStringLiteral("Enter file to save BMP as"));
        EXPECT_EQ(save->nameFilters(), QStringList(QStringLiteral("BMP (*.BMP *.bmp)")));
        EXPECT_EQ(save->defaultSuffix(), QStringLiteral("bmp"));
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        // The other tests depend on this option, because TypeFileName looks for a child that
        // exists only in Qt's own dialog.
        EXPECT_TRUE(save->testOption(QFileDialog::DontUseNativeDialog));
        // With this option off the dialog itself asks before it replaces a file, which the
        // overwrite test answers with No.
        EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(save->directory().absolutePath(), QDir::homePath());
        static_cast<QDialog*>(save)->reject();
    });
    Click(launcher.BitBtnSaveAsBMP);
    EXPECT_TRUE(answerer.Done());
    // Cancelling does not destroy the dialog: it remains the window's single file dialog.
    EXPECT_EQ(launcher.findChildren<QFileDialog*>().size(), 1);
}

TEST_F(CaptureTest, CancelWritesNothingOverwriteAsksAndTheLastNameIsOfferedAgain) {
    TFormLauncher& launcher = StoppedClip();
    const QString path = VideosPath(QStringLiteral("again.bmp"));
    {
        // The block ends this answerer's life before the next one is set up.
        DialogAnswerer answerer;
        answerer.Then([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        Click(launcher.BitBtnSaveAsBMP);
        EXPECT_TRUE(answerer.Done());
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        DialogAnswerer answerer;
        answerer.Then(SaveAs(path));
        Click(launcher.BitBtnSaveAsBMP);
        EXPECT_TRUE(answerer.Done());
        ASSERT_TRUE(QFile::exists(path));
    }
    // Known content makes an untouched file distinguishable from one written again with the same
    // picture.
    WriteFile(path, "old");
    QString offered;
    DialogAnswerer answerer;
    // Declining the overwrite leaves the old file, and the dialog stays up until cancelled.
    answerer.Then(SaveAs(path, &offered))
        .Then(Press(QMessageBox::NoRole))
        .Then([](QWidget* dialog) {
            EXPECT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
            qobject_cast<QDialog*>(dialog)->reject();
        });
    Click(launcher.BitBtnSaveAsBMP);
    ASSERT_TRUE(answerer.Done());
    // SaveAs notes the selected file before it types anything, so this is the name left over from
    // the save before.
    EXPECT_EQ(offered, path);
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
}

TEST_F(CaptureTest, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
    TFormLauncher& launcher = StoppedClip();
    // /proc takes no new files from any user, root included, so creating this one fails on
    // whatever account the test runs.
    const QString path = QStringLiteral("/proc/reelvane-frame.bmp");
    DialogAnswerer answerer;
    answerer
        .Then([path](QWidget* dialog) {
            auto* save = qobject_cast<QFileDialog*>(dialog);
            TypeFileName(save, path);
            static_cast<QDialog*>(save)->done(
                QDialog::Accepted); // past the dialog's own checks, as a typed name
        })
        .AcceptMessageBox();
    Click(launcher.BitBtnSaveAsBMP);
    ASSERT_TRUE(answerer.Done());
    // The texts are kept in the order of the dialogs: index 0 belongs to the file dialog, index 1
    // to the error box.
    EXPECT_EQ(answerer.Texts().value(1), QStringLiteral("Cannot create file ") + path + ".");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CaptureTest, WithNoPictureOpenTheUserIsToldInsteadOfGettingAnEmptyFile) {
    TFormLauncher& launcher = MakeForm();
    // A disabled button ignores clicks, so it is enabled by hand to reach the handler while no
    // video is open.
    launcher.BitBtnSaveAsBMP->setEnabled(true);
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    Click(launcher.BitBtnSaveAsBMP);
    ASSERT_TRUE(answerer.Done());
    EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Information")));
    EXPECT_TRUE(
        answerer.Texts().value(0).startsWith(QStringLiteral("There is no picture to save")));
}

TEST_F(CaptureTest, AScaledPictureIsSavedAsTheDecodedFrameAtItsNaturalSize) {
    struct Case {
        const char* clip;
        bool fullScreen;
        QSize natural;
        int unitsPerFrame; // AVI positions count frames; others milliseconds
    };
    // The sizes are those of the decoded frame and not of the picture on screen, which is shrunk
    // for vga.avi and enlarged for mjpeg.avi.
    const Case cases[] = {
        {"vga.avi", false, {640, 480}, 1},  // fitted into the panel
        {"mjpeg.avi", true, {160, 120}, 1}, // enlarged in the driver's full-screen window
        // Stored on its side, fitted into the panel upright: saved upright.
        {"portrait.mov", false, {320, 568}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        TFormLauncher& launcher = MakeForm();
        Click(c.fullScreen ? launcher.ButtonFullScreen : launcher.ButtonWindow);
        launcher.OpenAndPresentStored(ClipPath(QString::fromLatin1(c.clip)));
        // Waits for frame 5 in the clip's own unit: position 5 for the AVI files, 5 * 40 = 200
        // milliseconds for portrait.mov.
        ASSERT_TRUE(
            WaitFor([&] { return launcher.MediaPlayer1->Position() >= 5 * c.unitsPerFrame; }));
        Click(launcher.ButtonStopVideo);
        // Stopping draws the frame the video stands on again: wait for it, however slow the
        // machine.
        TMediaPlayer* player = launcher.MediaPlayer1;
        ASSERT_TRUE(WaitFor([&] {
            // Integer division turns a time within a frame into the frame's number, for example
            // 210 / 40 = 5.
            return FrameNumberOf(player->FrameOnScreen()) == player->Position() / c.unitsPerFrame;
        }));
        const QImage decoded = player->FrameOnScreen().convertToFormat(QImage::Format_RGB32);
        // Confirms that the reference itself is unscaled and, for portrait.mov, upright; otherwise
        // an equally scaled file would pass the comparison below.
        ASSERT_EQ(decoded.size(), c.natural);

        const QImage saved = SaveAndRead(launcher, QString::fromLatin1(c.clip) + ".bmp");
        EXPECT_EQ(saved, decoded);
        // This holds the file against the player's position as well, so it also shows that saving
        // did not move the video to another frame.
        EXPECT_EQ(FrameNumberOf(saved), launcher.MediaPlayer1->Position() / c.unitsPerFrame);
        // As above, the next clip gets a window of its own, with no mode or dialog left over from
        // this one.
        delete form.data();
    }
}

} // namespace
} // namespace reelvane::test
