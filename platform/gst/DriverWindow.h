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
