#pragma once
// The slider's preview: while the pointer rests over Slider1 without dragging, a small picture
// of the frame under the pointer, and its position, stand by the slider (above it, or below
// its readout when the window is at the top of the screen). The position is the one whose
// thumb would stand under the pointer (TSlider::ValueAt), five device units a slider unit.
// The picture appears after the tooltip's usual delay; the nearest keyframe's picture comes
// first, and the exact frame's replaces it as soon as it is decoded, while the pointer stays
// on that place. A press takes it down: while dragging the panel itself shows the frame.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace reelvane {

class TSlider;
class TMediaPlayer;
class TPreviewTip;
class TFormLauncher;

class TSliderPreview : public QObject {
    Q_OBJECT
public:
    TSliderPreview(TSlider* slider, TMediaPlayer* device);
    ~TSliderPreview() override;

    // The preview on show, or nullptr when none is.
    const TPreviewTip* Shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointAt(QPoint pointer);
    void Appear();
    void Vanish();
    void OnReady(std::int32_t position);
    void Show();

    QPointer<TSlider> slider_;
    TMediaPlayer* device_;
    TPreviewTip* tip_;
    QTimer wakeUp_; // the tooltip's delay before the preview appears
    QPoint pointer_;
    std::optional<std::int32_t> position_; // under the pointer, while it is over the slider
    bool pressed_ = false;
};

// Gives the main window's Slider1 its preview of MediaPlayer1's file.
void AttachSliderPreview(TFormLauncher& form);

} // namespace reelvane
