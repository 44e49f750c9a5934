/*
 * Keeps the latest picture and draws it centred on black. Present stores the frame before the
 * window appears, so any paint that showing it sets off already finds the picture; Release hides
 * the window first, then empties the frame.
 */
#include "platform/gst/DriverWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace reelvane::gst {

DriverWindow::DriverWindow() : QWidget(nullptr, Qt::Window) {
    // Qt no longer clears the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QApplication::applicationName());
    setFocusPolicy(Qt::StrongFocus);
}

void DriverWindow::Present(const QImage& frame, bool windowed) {
    frame_ = frame;
    // The windowed choice counts only while hidden; a visible window keeps its mode until Release.
    if (!isVisible()) {
        Appear(frame.size(), windowed);
    }
    repaint();
}

void DriverWindow::Release() {
    hide();
    frame_ = QImage();
}

void DriverWindow::Appear(const QSize& naturalSize, bool windowed) {
    fullScreen_ = !windowed;
    if (windowed) {
        setWindowState(Qt::WindowNoState);
        resize(naturalSize);
        show();
    } else {
        // Full screen opens on the screen of the application's active window, else on the primary
        // one.
        QWidget* active = QApplication::activeWindow();
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        // Without a window manager (Xvfb) full screen keeps the old geometry unless set first.
        if (screen != nullptr) {
            setGeometry(screen->geometry());
        }
        showFullScreen();
    }
    raise();
    activateWindow();
}

void DriverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QSize scaled = frame_.size();
    if (fullScreen_ || scaled != size()) {
        // A 640 x 480 frame on 1920 x 1080 becomes 1440 x 1080, leaving black bands 240 wide left
        // and right.
        scaled = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    }
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(rect().center());
    const QRegion around = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& band : around) {
        painter.fillRect(band, Qt::black);
    }
    // Full screen a small picture is enlarged many times: smoothly, not in blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
}

void DriverWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit StopRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DriverWindow::mousePressEvent(QMouseEvent*) {
    emit StopRequested();
}

} // namespace reelvane::gst
