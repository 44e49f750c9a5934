#pragma once
// The driver's own window: where a picture goes when no display widget is set. Full screen
// (black around the picture, scaled to fit with its aspect kept) or a normal window of the
// picture's natural size. Esc or a click in it asks to stop.
#include <QImage>
#include <QWidget>

namespace reelvane::gst {

class DriverWindow : public QWidget {
    Q_OBJECT
public:
    DriverWindow();
    // Shows `frame`; a hidden window appears first, windowed or full screen.
    void Present(const QImage& frame, bool windowed);
    // Hides the window and lets go of its frame, so no buffer of a closed file stays mapped.
    void Release();
    bool IsFullScreen() const { return fullScreen_; }
    const QImage& Frame() const { return frame_; }

signals:
    void StopRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Appear(const QSize& naturalSize, bool windowed);

    QImage frame_;
    bool fullScreen_ = false;
};

} // namespace reelvane::gst
