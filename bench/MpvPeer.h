#pragma once
// libmpv as the measuring peer of the play-cost and sound benchmarks: a general-purpose player
// playing a file with its software renderer into a picture of a given size, each frame
// rendered and painted on the GUI thread when mpv says one is ready. Only the benchmarks use
// it, and only where libmpv is installed (a test package).

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace reelvane::bench {

class MpvPeer {
public:
    // Renders at `size` into a widget of its own at (3,3) in `display`; backwards from the
    // end when `backward`.
    MpvPeer(QSize size, QWidget& display, bool backward);
    ~MpvPeer();
    MpvPeer(const MpvPeer&) = delete;
    MpvPeer& operator=(const MpvPeer&) = delete;

    // Loads `path` paused; true once its first frame is painted.
    bool Open(const QString& path);
    // Unloads the file.
    void Close();
    void Play();
    // Whether the play has reached its end, looking at mpv's events.
    bool Ended();
    int FramesPainted() const { return painted_; }

private:
    void Render();

    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    QSize size_;
    QImage image_;
    std::unique_ptr<QWidget> view_; // paints image_
    int painted_ = 0;
    bool ended_ = false;
};

} // namespace reelvane::bench
