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
    if (engine_ && hasVideo_) {
        ShowPictureAtItsSize();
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
    for (gst::VideoSurface* surface : {surface_.data(), stillSurface_.data()}) {
        if (surface) {
            surface->setGeometry(displayRect_);
        }
    }
    ShowPictureAtItsSize();
}

void TMediaPlayer::ShowPictureAtItsSize() {
    // Only a picture in a display widget is wanted at another size; the driver's window
    // scales the natural picture to wherever it presents it.
    QSize size;
    if (surface_ && display_) {
        size = (QSizeF(displayRect_.size()) * surface_->devicePixelRatioF()).toSize();
    }
    engine_->SetPictureSize(size);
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
    if (!engine_ || !hasVideo_) {
        return QImage();
    }
    return lastNatural_ ? lastNatural_() : lastFrame_;
}

QWidget* TMediaPlayer::DriverWindowShown() const {
    return driverWindow_ && driverWindow_->isVisible() ? driverWindow_.get() : nullptr;
}

QImage TMediaPlayer::PaintedPicture() const {
    if (!engine_ || !hasVideo_ || !surface_ || surface_->isHidden()) {
        return {};
    }
    QImage image(surface_->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Without QWidget::DrawChildren: what the picture itself paints, not what lies over it.
    surface_->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void TMediaPlayer::AttachSurface() {
    if (surface_ && surface_->parentWidget() != display_) {
        delete surface_.data();
    }
    if (!surface_) {
        surface_ = new gst::VideoSurface(display_);
    }
    inDisplay_ = true;
    delete stillSurface_.data();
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
    Present(std::move(*frame), position);
}

void TMediaPlayer::Present(gst::Frame frame, std::int32_t position) {
    lastFrame_ = std::move(frame.image);
    lastNatural_ = std::move(frame.natural);
    if (surface_) {
        surface_->Present(lastFrame_);
    } else if (inDisplay_) {
        // The display widget went away while open: keep the picture out of sight rather than
        // jumping into the driver's window.
        return;
    } else if (mode_ != Mode::Playing && StandsInFullScreen()) {
        ShowStill();
    } else if (!playedOut_) {
        PresentInDriverWindow(lastFrame_);
    }
    emit FramePresented(position);
}

void TMediaPlayer::PresentInDriverWindow(const QImage& frame) {
    const bool shown = driverWindow_ && driverWindow_->isVisible();
    if (!shown) {
        // The mode is read as the window is to appear, once for each play.
        if (!presentsWindowed_) {
            presentsWindowed_ = DriverWindowWindowed();
        }
        if (*presentsWindowed_ && stillDisplay_) {
            // A normal window of the picture's own would stand beside the program's, whose
            // picture place is empty: the picture plays in the still display instead, one
            // picture in one place. ("Window" chosen after the picture was placed for full
            // screen, before its first frame.)
            ShowStill();
            return;
        }
    }
    if (!driverWindow_) {
        driverWindow_ = std::make_unique<gst::DriverWindow>();
        connect(driverWindow_.get(), &gst::DriverWindow::StopRequested, this,
                &TMediaPlayer::OnDriverWindowStop);
    }
    // A shown window keeps its mode for this presentation.
    driverWindow_->Present(frame, !shown && *presentsWindowed_);
}

bool TMediaPlayer::DriverWindowWindowed() const {
    return driverWindowMode_ && driverWindowMode_();
}

bool TMediaPlayer::StandsInFullScreen() {
    if (!standsFullScreen_) {
        standsFullScreen_ = driverWindow_ && driverWindow_->isVisible()
                                ? driverWindow_->IsFullScreen()
                                : !DriverWindowWindowed();
    }
    return *standsFullScreen_;
}

void TMediaPlayer::StandStill() {
    // Only a full-screen picture gives way: a windowed driver's window covers nothing.
    if (surface_ || inDisplay_ || !driverWindow_ || !driverWindow_->isVisible() ||
        !driverWindow_->IsFullScreen()) {
        return;
    }
    standsFullScreen_ = true;
    ShowStill();
}

void TMediaPlayer::ShowStill() {
    if (driverWindow_) {
        driverWindow_->hide();
    }
    if (!stillDisplay_ || lastFrame_.isNull()) {
        return;
    }
    if (stillSurface_ && stillSurface_->parentWidget() != stillDisplay_) {
        delete stillSurface_.data();
    }
    if (!stillSurface_) {
        stillSurface_ = new gst::VideoSurface(stillDisplay_);
    }
    stillSurface_->setGeometry(displayRect_);
    stillSurface_->show();
    stillSurface_->Present(lastFrame_);
}

void TMediaPlayer::MoveAgain() {
    playedOut_ = false;
    standsFullScreen_.reset();
    presentsWindowed_.reset();
    // The still display shows nothing while the picture plays full screen.
    delete stillSurface_.data();
}

void TMediaPlayer::PlayEnded() {
    StandStill();
    playedOut_ = true;
    if (driverWindow_ && !surface_) {
        driverWindow_->hide();
    }
}

void TMediaPlayer::OnDriverWindowStop() {
    if (engine_) {
        Stop();
    }
    driverWindow_->hide();
}

} // namespace reelvane
