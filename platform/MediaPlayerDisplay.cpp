// TMediaPlayer's picture: the display widget and its rectangle, the frames arriving from the
// engine, and the driver's own window when no display is set.
#include "platform/MediaPlayer.h"

#include "platform/MediaUnits.h"
#include "platform/gst/DriverWindow.h"
#include "platform/gst/Engine.h"
#include "platform/gst/VideoSurface.h"

#include <algorithm>

namespace reelvane {

void TMediaPlayer::SetDisplay(QWidget* display) {
    display_ = display;
    // Clearing the display only matters to the next open: the picture stays where it is.
    if (engine_ && hasVideo_ && display != nullptr) {
        AttachSurface();
    }
}

QWidget* TMediaPlayer::Display() const {
    return display_.data();
}

void TMediaPlayer::SetDisplayRect(const QRect& rect) {
    if (!engine_ || !hasVideo_) {
        return;
    }
    const QSize size = rect.width() == 0 || rect.height() == 0 ? naturalSize_ : rect.size();
    displayRect_ = QRect(rect.topLeft(), size);
    if (surface_) {
        surface_->setGeometry(displayRect_);
    }
}

std::optional<QRect> TMediaPlayer::DisplayRect() const {
    if (!engine_ || !hasVideo_) {
        return std::nullopt;
    }
    return displayRect_;
}

bool TMediaPlayer::HasVideo() const {
    return engine_ && hasVideo_;
}

QSize TMediaPlayer::NaturalSize() const {
    return engine_ ? naturalSize_ : QSize();
}

QImage TMediaPlayer::FrameOnScreen() const {
    return engine_ && hasVideo_ ? lastFrame_ : QImage();
}

void TMediaPlayer::AttachSurface() {
    if (surface_ && surface_->parentWidget() != display_) {
        delete surface_.data();
    }
    if (!surface_) {
        surface_ = new gst::VideoSurface(display_);
    }
    inDisplay_ = true;
    surface_->setGeometry(displayRect_);
    surface_->show();
    if (driverWindow_) {
        driverWindow_->hide();
    }
    if (!lastFrame_.isNull()) {
        surface_->Present(lastFrame_);
    }
}

void TMediaPlayer::OnFrameReady() {
    std::optional<gst::Frame> frame = engine_->TakeFrame();
    if (!frame || frame->flushEpoch < minFlushEpoch_) {
        return; // nothing, or a picture from before the newest seek
    }
    if (holdPicture_) {
        return; // stopped or paused: the picture stays on the frame the position names
    }
    const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
    const std::int32_t position = std::clamp(units.FromNs(frame->streamTimeNs), 0, length_);
    if (awaitedRequestId_ == 0 && positionFollowsFrames_) {
        position_ = position;
    }
    Present(frame->image, position);
}

void TMediaPlayer::Present(const QImage& frame, std::int32_t position) {
    lastFrame_ = frame;
    if (surface_) {
        surface_->Present(frame);
    } else if (inDisplay_) {
        // The display widget went away while open: keep the picture out of sight rather than
        // jumping into the driver's window.
        return;
    } else {
        if (!driverWindow_) {
            driverWindow_ = std::make_unique<gst::DriverWindow>();
            connect(driverWindow_.get(), &gst::DriverWindow::StopRequested, this,
                    &TMediaPlayer::OnDriverWindowStop);
        }
        driverWindow_->Present(frame, driverWindowMode_ && driverWindowMode_());
    }
    emit FramePresented(position);
}

void TMediaPlayer::OnDriverWindowStop() {
    if (engine_) {
        Stop();
    }
    driverWindow_->hide();
}

} // namespace reelvane
