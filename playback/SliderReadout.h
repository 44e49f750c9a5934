#pragma once
// The slider's position readout: a tooltip with the position and the length, shown while the
// pointer is over Slider1 or drags its thumb, and kept up to date as the video moves. The
// same words are the slider's value for a screen reader.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace reelvane {

class TSlider;
class TFormLauncher;

class TSliderReadout : public QObject {
    Q_OBJECT
public:
    // `readout` gives the text to show, empty when there is nothing to read out.
    TSliderReadout(TSlider* slider, std::function<QString()> readout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the current readout near the pointer while it is wanted, else takes it down.
    void Update();

    QPointer<TSlider> slider_;
    std::function<QString()> readout_;
    QTimer refresh_;
    QPoint pointer_; // the pointer's last place over the slider, in slider coordinates
    bool over_ = false;
    bool showing_ = false;
};

// Gives the main window's Slider1 its readout of MediaPlayer1's position.
void AttachPositionReadout(TFormLauncher& form);

} // namespace reelvane
