#include "platform/gst/VideoSurface.h"

#include <QPainter>

namespace reelvane::gst {

VideoSurface::VideoSurface(QWidget* display) : QWidget(display) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks and keys belong to the display widget, as if the picture were painted on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VideoSurface::Present(const QImage& frame) {
    frame_ = frame;
    repaint();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else if (frame_.size() == size() && devicePixelRatioF() == 1.0) {
        painter.drawImage(0, 0, frame_); // pixel for pixel
    } else {
        // A picture fitted to the panel, or enlarged on a scaled screen, is scaled smoothly,
        // not by repeating pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame_);
    }
}

} // namespace reelvane::gst
