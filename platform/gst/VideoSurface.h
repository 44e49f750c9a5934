#pragma once
// The picture inside a display widget: a child widget at the display rectangle that paints
// the current frame, so a grab of the window holds the frame.
#include <QImage>
#include <QWidget>

namespace reelvane::gst {

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget* display);
    // Shows `frame` now (a synchronous repaint).
    void Present(const QImage& frame);
    const QImage& Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

} // namespace reelvane::gst
