/*
 * Drives libmpv through its client and software render interfaces. Its update callback queues a
 * call to the GUI thread, where the frame is rendered into an image shared with a child widget,
 * painted at once and counted. Opening a file waits for that count to rise, and the end of a file
 * is learnt by draining mpv's event queue. The waits run the Qt event loop, without which no
 * queued frame would be painted.
 */
#include "bench/MpvPeer.h"

#include "bench/BenchTools.h"

#include <QMetaObject>
#include <QPainter>

#include <mpv/client.h>
#include <mpv/render.h>

namespace reelvane::bench {

namespace {

// Paints the peer's picture as it stands, as a plain program's widget would.
class PeerView : public QWidget {
public:
    PeerView(QWidget* display, const QImage& image) : QWidget(display), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    // A reference, so a frame rendered into the peer's image shows at the next paint; the image
    // must outlive this widget.
    const QImage& image_;
};

} // namespace

MpvPeer::MpvPeer(QSize size, QWidget& display, bool backward)
    : size_(size), image_(size, QImage::Format_RGB32),
      view_(std::make_unique<PeerView>(&display, image_)) {
    view_->setGeometry(3, 3, size.width(), size.height());
    view_->show();
    mpv_ = mpv_create();
    if (mpv_ == nullptr) {
        Fail("libmpv cannot be made");
    }
    // Software decoding and rendering, no sound, exact seeks, the file kept open at its end.
    for (const auto& [name, value] :
         {std::pair{"vo", "libmpv"}, std::pair{"hwdec", "no"}, std::pair{"ao", "null"},
          std::pair{"hr-seek", "yes"}, std::pair{"keep-open", "no"}, std::pair{"pause", "yes"},
          std::pair{"terminal", "no"}}) {
        mpv_set_option_string(mpv_, name, value);
    }
    if (backward) {
        mpv_set_option_string(mpv_, "play-dir", "backward");
        mpv_set_option_string(mpv_, "start", "100%");
    }
    if (mpv_initialize(mpv_) < 0) {
        Fail("libmpv does not start");
    }
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, mpv_, params) < 0) {
        Fail("libmpv's software renderer does not start");
    }
    // On one of mpv's threads: the frame is rendered and painted on the GUI thread.
    mpv_render_context_set_update_callback(
        render_,
        [](void* self) {
            auto* peer = static_cast<MpvPeer*>(self);
            // mpv forbids calls to its API from inside this callback, so it only queues one. With
            // the view as context, Qt drops calls still queued when the view is destroyed.
            QMetaObject::invokeMethod(
                peer->view_.get(), [peer] { peer->Render(); }, Qt::QueuedConnection);
        },
        this);
}

MpvPeer::~MpvPeer() {
    // The render context must be freed before the core it was made from.
    mpv_render_context_free(render_);
    mpv_terminate_destroy(mpv_);
}

void MpvPeer::Render() {
    // Not every update brings a frame; without the flag there is nothing new to paint or count.
    if ((mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) == 0) {
        return;
    }
    int size[2] = {size_.width(), size_.height()};
    std::size_t stride = std::size_t(image_.bytesPerLine());
    // QImage's RGB32 is B, G, R, X in memory.
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image_.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
    view_->repaint();
    ++painted_;
}

bool MpvPeer::Open(const QString& path) {
    const QByteArray file = path.toUtf8();
    const char* command[] = {"loadfile", file.constData(), nullptr};
    // Read before the command: with 12 frames painted so far, the wait ends at the 13th.
    const int before = painted_;
    mpv_command(mpv_, command);
    return Await([this, before] { return painted_ > before; });
}

void MpvPeer::Close() {
    const char* command[] = {"stop", nullptr};
    mpv_command(mpv_, command);
    // Cleared before the wait, so that an end already recorded does not satisfy it, and again
    // afterwards, so that the next file does not begin as ended.
    ended_ = false;
    Await([this] { return Ended(); }, 2000);
    ended_ = false;
}

void MpvPeer::Play() {
    mpv_set_property_string(mpv_, "pause", "no");
}

bool MpvPeer::Ended() {
    // With a timeout of 0 this never blocks; an empty queue gives MPV_EVENT_NONE, which ends the
    // loop.
    while (const mpv_event* event = mpv_wait_event(mpv_, 0)) {
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        if (event->event_id == MPV_EVENT_END_FILE) {
            ended_ = true;
        }
    }
    return ended_;
}

} // namespace reelvane::bench
