/*
 * Filters the slider's events, turns the pointer's place into a device position, requests that
 * frame's picture and presents it in the tip. The link between these steps is position_: PointAt
 * sets it, OnReady compares arriving pictures with it, and Vanish clears it and cancels the
 * request. The first showing waits for wakeUp_; once the tip is visible, further moves update it
 * directly.
 */
#include "playback/SliderPreview.h"

#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "playback/PlaybackRules.h"
#include "playback/PositionReadout.h"
#include "playback/PreviewTip.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>

namespace reelvane {

namespace {

// Between the picture and the slider it stands over.
constexpr int kGap = 4;

} // namespace

// Both this object and the tip are children of the slider, so they are deleted with it. The device
// is held as a plain pointer and must stay alive as long as events can arrive.
TSliderPreview::TSliderPreview(TSlider* slider, TMediaPlayer* device)
    : QObject(slider), slider_(slider), device_(device), tip_(new TPreviewTip(slider)) {
    wakeUp_.setSingleShot(true);
    wakeUp_.setInterval(slider->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    connect(&wakeUp_, &QTimer::timeout, this, &TSliderPreview::Appear);
    connect(device, &TMediaPlayer::PreviewReady, this, &TSliderPreview::OnReady);
    slider->installEventFilter(this);
}

TSliderPreview::~TSliderPreview() = default;

const TPreviewTip* TSliderPreview::Shown() const {
    return tip_->isVisible() ? tip_ : nullptr;
}

bool TSliderPreview::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (!pressed_) {
            PointAt(static_cast<QEnterEvent*>(event)->position().toPoint());
        }
        break;
    case QEvent::MouseMove:
        if (!pressed_) {
            PointAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        break;
    case QEvent::MouseButtonPress:
        // Dragging (or pressing anywhere): the panel shows the frame, the readout the place.
        pressed_ = true;
        Vanish();
        break;
    case QEvent::MouseButtonRelease:
        // buttons() holds what is still down after this release, so with two buttons pressed the
        // preview stays off until the second one is let go.
        pressed_ = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        Vanish();
        break;
    default:
        break;
    }
    return false; // the slider and its readout see every event as before
}

void TSliderPreview::PointAt(QPoint pointer) {
    // Tested before ValueAt and Length are asked; failing any test also drops a pending delay and
    // request.
    if (!slider_ || !slider_->isEnabled() || !device_->HasVideo() ||
        !slider_->rect().contains(pointer)) {
        Vanish();
        return;
    }
    pointer_ = pointer;
    const std::int32_t position = std::min(
        SliderValueToPosition(slider_->ValueAt(pointer.x(), pointer.y())), device_->Length());
    // Neighbouring pixels can share a slider value. For these no new request is made, and a
    // running delay is not restarted.
    if (position_ == position) {
        if (tip_->isVisible()) {
            Show(); // follows the pointer along the pixels of one position
        }
        return;
    }
    position_ = position;
    // Asked for at once: the keyframe's picture is there when the preview appears.
    device_->RequestPreview(position);
    if (tip_->isVisible()) {
        Show();
    } else {
        // Starting a running timer restarts it, so the preview waits until the pointer has kept to
        // one position for the whole delay.
        wakeUp_.start();
    }
}

void TSliderPreview::Appear() {
    if (position_) {
        Show();
    }
}

void TSliderPreview::OnReady(std::int32_t position) {
    // A picture for a position the pointer has since left is ignored. One that arrives during the
    // delay is not shown here; Appear fetches it through Show.
    if (position_ == position && tip_->isVisible()) {
        Show();
    }
}

// Needs position_ to hold a value: PointAt sets it first, Appear and OnReady check it. A missing
// picture is passed on as a null image, which the tip shows as a black box.
void TSliderPreview::Show() {
    const std::optional<TPreviewPicture> picture = device_->PreviewAt(*position_);
    const QString text =
        PositionReadout(IsAviFile(device_->FileName()), *position_, device_->Length());
    // Under the slider the readout stands; the picture goes under it.
    int below = slider_->mapToGlobal(QPoint(0, slider_->height())).y() + kGap;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // QTipLabel is Qt's internal tooltip widget, so it is recognised by class name. The + 1
        // steps past bottom(), which is the last row inside.
        if (window->inherits("QTipLabel") && window->isVisible()) {
            below = std::max(below, window->geometry().bottom() + 1 + kGap);
        }
    }
    tip_->Present(picture ? picture->image : QImage(), text,
                  slider_->mapToGlobal(QPoint(pointer_.x(), -kGap)),
                  QPoint(slider_->mapToGlobal(QPoint(pointer_.x(), 0)).x(), below));
}

// May be called repeatedly: the device is told to cancel only if a position was set. Clearing it
// also makes a return to the same spot request the picture again.
void TSliderPreview::Vanish() {
    wakeUp_.stop();
    tip_->hide();
    if (position_) {
        position_.reset();
        device_->CancelPreview();
    }
}

void AttachSliderPreview(TFormLauncher& form) {
    new TSliderPreview(form.Slider1, form.MediaPlayer1);
}

} // namespace reelvane
