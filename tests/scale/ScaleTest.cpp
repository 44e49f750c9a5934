// The window on a scaled screen (this binary runs at scale factors 1, 1.5 and 2): the layout
// stays at its design places, the glyphs are drawn with the screen's own pixels rather than
// enlarged, and "Save BMP" saves the pixels of the video, not of the screen.
#include "browser/DirectoryListBox.h"
#include "controls/Slider.h"
#include "platform/Glyphs.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "shell/FrameGlyphs.h"
#include "support/FrameCode.h"
#include "support/LauncherFixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <set>

namespace reelvane::test {
namespace {

// The scale the binary was started at, as the environment gives it.
qreal ExpectedScale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor != nullptr ? std::atof(factor) : 1.0;
}

// Rows of `image` that differ from each other: an enlarged picture has no more of them than
// its original, a picture drawn at the finer resolution has more.
int DistinctRows(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::set<QByteArray> rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.insert(
            QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
    }
    return int(rows.size());
}

class ScaleTest : public LauncherTest {};

TEST_F(ScaleTest, TheLayoutStaysAtItsDesignPlaces) {
    TFormLauncher& launcher = MakeForm();
    ASSERT_DOUBLE_EQ(launcher.devicePixelRatioF(), ExpectedScale());
    EXPECT_EQ(launcher.menuBar()->height(), 21);
    EXPECT_EQ(launcher.Client->geometry(), QRect(0, 21, 640, 459));
    struct Place {
        QWidget* widget;
        QRect place; // in the parent's client area
    };
    const Place places[] = {
        {launcher.Panel2, {0, 0, 129, 434}},
        {launcher.LabelVideo[9], {6, 206, 117, 16}},
        {launcher.Panel4, {127, 0, 360, 67}},
        {launcher.ButtonStore[9], {329, 23, 13, 13}},
        {launcher.ButtonPlayStored[0], {145, 39, 13, 13}},
        {launcher.Panel5, {127, 66, 360, 79}},
        {launcher.ButtonFullScreen, {8, 6, 99, 12}},
        {launcher.Slider1, {4, 4, 181, 13}},
        {launcher.SpeedButtonFrameBack, {308, 33, 12, 12}},
        {launcher.SpeedButtonFrameForward, {326, 33, 12, 12}},
        {launcher.BitBtnSaveAsBMP, {7, 48, 95, 25}},
        {launcher.PanelBottom, {127, 144, 360, 290}},
        {launcher.Panel8, {45, 255, 269, 26}},
        {launcher.PanelDriveSelect, {486, 0, 146, 434}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        EXPECT_EQ(
            QRect(ClientLeft(p.widget), ClientTop(p.widget), p.widget->width(), p.widget->height()),
            p.place);
    }
    // A 160 x 120 picture keeps the design's panel and place.
    Click(launcher.ButtonWindow);
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    EXPECT_EQ(launcher.PanelVideo->size(), QSize(167, 127));
    EXPECT_EQ(ClientLeft(launcher.PanelVideo), 96);
    EXPECT_EQ(launcher.MediaPlayer1->DisplayRect(), QRect(4, 4, 160, 120));
}

TEST_F(ScaleTest, GlyphsAreDrawnWithTheScreensOwnPixels) {
    struct Glyph {
        const char* name;
        QIcon icon;
        QSize design;
        QIcon::Mode mode;
        bool hasSlopes; // a slope shows finer steps when drawn at a finer resolution
    };
    const Glyph glyphs[] = {
        {"frame back", FrameGlyph(FrameGlyphDirection::Back), {8, 8}, QIcon::Normal, true},
        {"frame forward", FrameGlyph(FrameGlyphDirection::Forward), {8, 8}, QIcon::Normal, true},
        {"frame forward, disabled",
         FrameGlyph(FrameGlyphDirection::Forward),
         {8, 8},
         QIcon::Disabled,
         true},
        {"save", SaveGlyph(), {14, 14}, QIcon::Normal, false},
        {"open folder", FolderGlyph(true), {16, 16}, QIcon::Normal, true},
        {"closed folder", FolderGlyph(false), {16, 16}, QIcon::Normal, false},
        {"program", ApplicationIcon(), {32, 32}, QIcon::Normal, false},
    };
    const qreal scale = ExpectedScale();
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.name);
        const QPixmap pixmap = g.icon.pixmap(g.design, scale, g.mode);
        EXPECT_EQ(pixmap.size(), QSize(std::lround(g.design.width() * scale),
                                       std::lround(g.design.height() * scale)));
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(g.design));
        // Sharp: every pixel is the glyph's or the background's, none a blend at an edge.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int blended = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                blended += alpha != 0 && alpha != 255;
            }
        }
        EXPECT_EQ(blended, 0);
        if (g.hasSlopes && scale > 1) {
            EXPECT_GT(DistinctRows(image), DistinctRows(g.icon.pixmap(g.design, 1.0).toImage()));
        }
    }
}

TEST_F(ScaleTest, TheButtonsAndFoldersShowTheGlyphsAtTheScreensPixels) {
    TFormLauncher& launcher = MakeForm();
    const qreal scale = ExpectedScale();
    // The frame button as painted on screen holds its glyph as drawn for this scale.
    const QImage button = launcher.SpeedButtonFrameForward->grab().toImage();
    EXPECT_EQ(button.size(), QSize(std::lround(12 * scale), std::lround(12 * scale)));
    const QImage glyph = FrameGlyph(FrameGlyphDirection::Forward).pixmap({8, 8}, scale).toImage();
    int black = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            black += qAlpha(glyph.pixel(x, y)) == 255;
        }
    }
    int blackOnScreen = 0;
    for (int y = 0; y < button.height(); ++y) {
        for (int x = 0; x < button.width(); ++x) {
            blackOnScreen += button.pixelColor(x, y) == Qt::black;
        }
    }
    // The button's own black frame lines come on top of the glyph's pixels.
    EXPECT_GE(blackOnScreen, black);
    EXPECT_LE(blackOnScreen, black + 2 * button.width() + 2 * button.height());

    // The directory list draws the folder glyphs.
    QListWidgetItem* folder = launcher.DirectoryListBox1->item(0);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->icon().pixmap({16, 16}, scale).toImage(),
              FolderGlyph(true).pixmap({16, 16}, scale).toImage());
}

TEST_F(ScaleTest, SaveBmpSavesTheVideosPixels) {
    TFormLauncher& launcher = MakeForm();
    Click(launcher.ButtonWindow);
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 5; }));
    Click(launcher.ButtonStopVideo);
    QTest::qWait(100);
    const QImage decoded =
        launcher.MediaPlayer1->FrameOnScreen().convertToFormat(QImage::Format_RGB32);

    const QString path = VideosPath(QStringLiteral("frame.bmp"));
    DialogAnswerer answerer;
    answerer.Then([path](QWidget* dialog) {
        auto* save = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(save, nullptr);
        save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(save)->accept();
    });
    Click(launcher.BitBtnSaveAsBMP);
    ASSERT_TRUE(answerer.Done());
    const QImage saved = QImage::fromData(ReadFile(path), "BMP");
    EXPECT_EQ(saved.size(), QSize(160, 120));
    EXPECT_EQ(FrameNumberOf(saved), launcher.MediaPlayer1->Position());
    // On an unscaled screen the file is the copy of the screen, which the capture tests hold
    // against the screen; on a scaled one it is the decoded frame itself.
    if (ExpectedScale() != 1.0) {
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), decoded);
    }
}

} // namespace
} // namespace reelvane::test
