#include "playback/SliderReadout.h"

#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "playback/PlaybackRules.h"
#include "playback/PositionReadout.h"
#include "shell/Rvdeck.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace reelvane {

namespace {

// Often enough that the readout follows play, rarely enough to cost nothing.
constexpr int kRefreshMs = 100;
// The tooltip's own timeout would take it down while the pointer rests on the slider.
constexpr int kShowForMs = 60 * 60 * 1000;

} // namespace

TSliderReadout::TSliderReadout(TSlider* slider, std::function<QString()> readout)
    : QObject(slider), slider_(slider), readout_(std::move(readout)) {
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &TSliderReadout::Update);
    slider->installEventFilter(this);
}

bool TSliderReadout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        over_ = true;
        pointer_ = static_cast<QEnterEvent*>(event)->position().toPoint();
        refresh_.start();
        Update();
        break;
    case QEvent::Leave:
        over_ = false;
        Update();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        over_ = slider_->rect().contains(pointer_);
        // The tooltip takes itself down at a press or release; the slider has seen the event
        // once this returns, so the readout is put back with the new value after it.
        QTimer::singleShot(0, this, &TSliderReadout::Update);
        break;
    }
    case QEvent::ToolTip:
        Update();
        return true; // the readout is the slider's tooltip
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TSliderReadout::Update() {
    const bool wanted = slider_ && (over_ || slider_->Dragging());
    const QString text = wanted ? readout_() : QString();
    if (text.isEmpty()) {
        if (showing_) {
            QToolTip::hideText();
            showing_ = false;
        }
        if (!wanted) {
            refresh_.stop();
        }
        return;
    }
    // Below the pointer, clear of the thumb it drags.
    const QPoint at = slider_->mapToGlobal(QPoint(pointer_.x(), slider_->height() + 4));
    if (!showing_ || !QToolTip::isVisible() || QToolTip::text() != text) {
        QToolTip::showText(at, text, slider_, QRect(), kShowForMs);
    }
    showing_ = true;
    refresh_.start();
}

void AttachPositionReadout(TFormLauncher& form) {
    TMediaPlayer* device = form.MediaPlayer1;
    const auto readout = [device]() -> QString {
        if (!device->IsOpen()) {
            return {};
        }
        return PositionReadout(IsAviFile(device->FileName()), device->Position(), device->Length());
    };
    new TSliderReadout(form.Slider1, readout);
    // A screen reader hears the same words as the value.
    form.Slider1->AccessibleValueText = readout;
}

} // namespace reelvane
